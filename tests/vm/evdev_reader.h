// Reading an input device back through its evdev node, as a desktop would: the node found by the
// device's name, and each event with its kernel timestamp on the steady clock. For the VM's tests
// and its latency benchmark.
#pragma once

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/eventually.h"

namespace korvane {

// The event node of the input device named name that has the key or button code (0: any);
// empty while the kernel has none.
inline std::filesystem::path EventNodeNamed(const std::string& name, unsigned code = 0) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input", ec)) {
    const std::string node = entry.path().filename().string();
    if (node.rfind("event", 0) != 0) continue;
    std::ifstream file(entry.path() / "device" / "name");
    std::string line;
    if (!std::getline(file, line) || line != name) continue;
    if (code != 0) {
      // The key bitmap in sysfs: hexadecimal words, the highest first.
      std::ifstream keys(entry.path() / "device" / "capabilities" / "key");
      std::string word;
      std::vector<std::string> words;
      while (keys >> word) words.push_back(word);
      const std::size_t bitsPerWord = sizeof(long) * 8, index = code / bitsPerWord;
      if (index >= words.size()) continue;
      const unsigned long bits = std::stoul(words[words.size() - 1 - index], nullptr, 16);
      if (!((bits >> (code % bitsPerWord)) & 1)) continue;
    }
    return std::filesystem::path("/dev/input") / node;
  }
  return {};
}

class EvdevReader {
 public:
  explicit EvdevReader(const std::filesystem::path& node) {
    // devtmpfs makes the node a moment after the kernel has the device.
    WaitUntil([&] { return (fd_ = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
    if (fd_ >= 0 && libevdev_new_from_fd(fd_, &device_) < 0) device_ = nullptr;
    // Event times on the steady clock (CLOCK_MONOTONIC), comparable with the sender's.
    if (device_) libevdev_set_clock_id(device_, CLOCK_MONOTONIC);
  }
  ~EvdevReader() {
    libevdev_free(device_);
    if (fd_ >= 0) close(fd_);
  }
  EvdevReader(const EvdevReader&) = delete;
  EvdevReader& operator=(const EvdevReader&) = delete;

  bool IsOpen() const { return device_ != nullptr; }
  bool Gone() const { return gone_; }
  // The state libevdev keeps from what it has read (and from the kernel's state at opening).
  int KeyValue(unsigned code) const { return libevdev_get_event_value(device_, EV_KEY, code); }

  // The next event; none once the device is gone, or after timeout without one (a bound for a
  // failing run, not a measure). Dropped events come back as SYN_DROPPED.
  std::optional<input_event> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    for (;;) {
      input_event event{};
      const int rc = libevdev_next_event(device_, LIBEVDEV_READ_FLAG_NORMAL, &event);
      if (rc == LIBEVDEV_READ_STATUS_SUCCESS) return event;
      if (rc == LIBEVDEV_READ_STATUS_SYNC) {
        input_event dropped{};
        dropped.type = EV_SYN;
        dropped.code = SYN_DROPPED;
        return dropped;
      }
      if (rc != -EAGAIN) {
        gone_ = true;
        return std::nullopt;
      }
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    }
  }

  // "KEY_A 1", "BTN_LEFT 0", "SYN_REPORT".
  static std::string Text(const input_event& e) {
    const char* name = libevdev_event_code_get_name(e.type, e.code);
    std::string text = name ? name : "type " + std::to_string(e.type) + " code " + std::to_string(e.code);
    if (e.type != EV_SYN) text += " " + std::to_string(e.value);
    return text;
  }

  static std::chrono::steady_clock::time_point Time(const input_event& e) {
    return std::chrono::steady_clock::time_point(std::chrono::seconds(e.input_event_sec) +
                                                 std::chrono::microseconds(e.input_event_usec));
  }

 private:
  int fd_ = -1;
  libevdev* device_ = nullptr;
  bool gone_ = false;
};

}  // namespace korvane
