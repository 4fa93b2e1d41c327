// The floor of a one-hop remapper, for the latency bench: one process, one thread, reading a plain
// mouse's reports from its hidraw node and writing the chord its side button stands for (Alt+F4,
// as the bench's Korvane function) to a uinput device of its own, one write() per report. No
// real-time priority, no second thread: what any tool that reads and writes in one loop pays.
//
//   hidraw_forwarder /dev/hidrawN
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "uhid_plain_device.h"

namespace {

constexpr char ForwarderName[] = "Korvane bench forwarder";

input_event Event(unsigned type, unsigned code, int value) {
  input_event e{};
  e.type = static_cast<std::uint16_t>(type);
  e.code = static_cast<std::uint16_t>(code);
  e.value = value;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s /dev/hidrawN\n", argv[0]);
    return 2;
  }
  const int hidraw = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (hidraw < 0) {
    std::fprintf(stderr, "hidraw_forwarder: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  libevdev* description = libevdev_new();
  libevdev_set_name(description, ForwarderName);
  libevdev_enable_event_type(description, EV_KEY);
  libevdev_enable_event_code(description, EV_KEY, KEY_LEFTALT, nullptr);
  libevdev_enable_event_code(description, EV_KEY, KEY_F4, nullptr);
  libevdev_uinput* device = nullptr;
  if (const int rc = libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &device); rc < 0) {
    std::fprintf(stderr, "hidraw_forwarder: cannot create the uinput device: %s\n", std::strerror(-rc));
    return 1;
  }
  const int out = libevdev_uinput_get_fd(device);
  bool held = false;
  for (;;) {
    std::array<std::uint8_t, 64> report{};
    const ssize_t n = read(hidraw, report.data(), report.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "hidraw_forwarder: %s ended: %s\n", argv[1], n < 0 ? std::strerror(errno) : "no data");
      break;
    }
    const bool pressed = (report[0] & korvane::PlainMouseSideButton) != 0;
    if (pressed == held) continue;
    held = pressed;
    const std::array<input_event, 4> chord =
        pressed ? std::array{Event(EV_KEY, KEY_LEFTALT, 1), Event(EV_SYN, SYN_REPORT, 0), Event(EV_KEY, KEY_F4, 1),
                             Event(EV_SYN, SYN_REPORT, 0)}
                : std::array{Event(EV_KEY, KEY_F4, 0), Event(EV_SYN, SYN_REPORT, 0), Event(EV_KEY, KEY_LEFTALT, 0),
                             Event(EV_SYN, SYN_REPORT, 0)};
    if (write(out, chord.data(), sizeof chord) != static_cast<ssize_t>(sizeof chord)) {
      std::fprintf(stderr, "hidraw_forwarder: write to uinput failed: %s\n", std::strerror(errno));
      break;
    }
  }
  libevdev_uinput_destroy(device);
  libevdev_free(description);
  close(hidraw);
  return 1;
}
