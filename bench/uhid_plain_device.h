// Plain HID devices behind /dev/uhid for the latency bench's reference and peer paths: a
// five-button mouse and a keyboard, each a device of its own that hid-generic gives an evdev node
// (and a hidraw node). Neither has output or feature reports, so the kernel asks them nothing.
#pragma once

#include <fcntl.h>
#include <linux/uhid.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace korvane {

// Buttons 1-5 (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA), then X and Y: report
// [buttons, dx, dy].
constexpr std::uint8_t PlainMouseDescriptor[] = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15,
    0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03, 0x81, 0x01, 0x05, 0x01,
    0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
// The boot keyboard's input report without its LEDs: [modifiers, reserved, six keys].
constexpr std::uint8_t PlainKeyboardDescriptor[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25,
    0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
constexpr std::uint8_t PlainMouseSideButton = 1 << 3;  // button 4: BTN_SIDE
constexpr std::uint8_t PlainMouseLeftButton = 1 << 0;
constexpr std::uint8_t PlainKeyboardLeftAlt = 1 << 2;  // modifier bit of usage 0xE2

struct PlainDeviceKind {
  std::span<const std::uint8_t> descriptor;
  std::size_t reportSize;
};
constexpr PlainDeviceKind PlainMouse{PlainMouseDescriptor, 3};
constexpr PlainDeviceKind PlainKeyboard{PlainKeyboardDescriptor, 8};

class UhidPlainDevice {
 public:
  UhidPlainDevice(std::string name, std::uint16_t product, PlainDeviceKind kind)
      : name_(std::move(name)), product_(product), kind_(kind) {}
  ~UhidPlainDevice() {
    if (fd_ < 0) return;
    uhid_event event{};
    event.type = UHID_DESTROY;
    Write(event);
    close(fd_);
  }
  UhidPlainDevice(const UhidPlainDevice&) = delete;
  UhidPlainDevice& operator=(const UhidPlainDevice&) = delete;

  const std::string& Name() const { return name_; }

  bool Plug() {
    fd_ = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      std::fprintf(stderr, "uhid device %s: cannot open /dev/uhid: %s\n", name_.c_str(), std::strerror(errno));
      return false;
    }
    uhid_event event{};
    event.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(event.u.create2.name), sizeof event.u.create2.name, "%s", name_.c_str());
    std::memcpy(event.u.create2.rd_data, kind_.descriptor.data(), kind_.descriptor.size());
    event.u.create2.rd_size = static_cast<std::uint16_t>(kind_.descriptor.size());
    event.u.create2.bus = 3;  // USB
    event.u.create2.vendor = 0x1209;
    event.u.create2.product = product_;
    return Write(event);
  }

  // The input report with its first byte (the mouse's buttons, the keyboard's modifiers) and the
  // rest zero: no movement, no other key.
  bool Send(std::uint8_t first) {
    uhid_event event{};
    event.type = UHID_INPUT2;
    event.u.input2.data[0] = first;
    event.u.input2.size = static_cast<std::uint16_t>(kind_.reportSize);
    return Write(event);
  }

  // The device's hidraw node (/dev/hidrawN); empty while the kernel has none.
  std::filesystem::path HidrawNode() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw", ec)) {
      std::ifstream uevent(entry.path() / "device" / "uevent");
      for (std::string line; std::getline(uevent, line);)
        if (line == "HID_NAME=" + name_) return std::filesystem::path("/dev") / entry.path().filename();
    }
    return {};
  }

 private:
  bool Write(const uhid_event& event) {
    for (;;) {
      const ssize_t n = write(fd_, &event, sizeof event);
      if (n == static_cast<ssize_t>(sizeof event)) return true;
      if (n < 0 && errno == EINTR) continue;
      std::fprintf(stderr, "uhid device %s: write failed: %s\n", name_.c_str(), std::strerror(errno));
      return false;
    }
  }

  std::string name_;
  std::uint16_t product_;
  PlainDeviceKind kind_;
  int fd_ = -1;
};

}  // namespace korvane
