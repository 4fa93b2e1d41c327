// The filter of the latency bench's interception-tools path, between `interception -g` and
// `uinput` as the tools' plugins sit: input events in on stdin, out on stdout. The plain mouse's
// side button becomes the chord the bench's Korvane function sends (Alt+F4), in one write; every
// other event passes as it came, one write each, as the plugins do.
#include <linux/input.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

input_event Event(unsigned type, unsigned code, int value) {
  input_event e{};
  e.type = static_cast<std::uint16_t>(type);
  e.code = static_cast<std::uint16_t>(code);
  e.value = value;
  return e;
}

bool WriteAll(const void* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data = static_cast<const char*>(data) + n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main() {
  for (;;) {
    input_event in{};
    std::size_t got = 0;
    while (got < sizeof in) {
      const ssize_t n = read(STDIN_FILENO, reinterpret_cast<char*>(&in) + got, sizeof in - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return 0;
      got += static_cast<std::size_t>(n);
    }
    bool ok = false;
    // A held side button repeats nothing (value 2 never comes from a mouse): press and release only.
    if (in.type == EV_KEY && in.code == BTN_SIDE && in.value == 1) {
      const std::array chord{Event(EV_KEY, KEY_LEFTALT, 1), Event(EV_SYN, SYN_REPORT, 0), Event(EV_KEY, KEY_F4, 1)};
      ok = WriteAll(chord.data(), sizeof chord);
    } else if (in.type == EV_KEY && in.code == BTN_SIDE && in.value == 0) {
      const std::array chord{Event(EV_KEY, KEY_F4, 0), Event(EV_SYN, SYN_REPORT, 0), Event(EV_KEY, KEY_LEFTALT, 0)};
      ok = WriteAll(chord.data(), sizeof chord);
    } else {
      ok = WriteAll(&in, sizeof in);
    }
    if (!ok) {
      std::fprintf(stderr, "interception_chord_filter: stdout closed: %s\n", std::strerror(errno));
      return 1;
    }
  }
}
