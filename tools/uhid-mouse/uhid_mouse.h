// The emulated mouse in front of a real kernel: the firmware model behind /dev/uhid, so that the
// kernel's HID stack, hid-generic and hidraw see the mouse as they would see the real one.
//
// Shapes:
//   TwoInterfaces  two uhid devices, one per vendor collection (0xFF00 input, 0xFF01 feature),
//                  as the mouse shows them on two USB interfaces;
//   OneInterface   one uhid device holding a pointer collection and both vendor collections.
// Feature reports arrive as UHID_SET_REPORT and are answered after the firmware took (or refused)
// them; presses and releases leave as UHID_INPUT2 on the device that holds the input collection,
// and so do the pointer reports of a stream (OneInterface only: it alone has a pointer).
// Every call is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/mouse_firmware.h"

namespace korvane {

enum class UhidShape { TwoInterfaces, OneInterface };

struct UhidMouseOptions {
  UhidShape shape = UhidShape::TwoInterfaces;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
};

class UhidMouse {
 public:
  explicit UhidMouse(UhidMouseOptions options);
  ~UhidMouse();  // unplugs
  UhidMouse(const UhidMouse&) = delete;
  UhidMouse& operator=(const UhidMouse&) = delete;

  // Creates the uhid devices; false when /dev/uhid cannot be opened or refuses them.
  bool Plug();
  // Destroys them: the kernel removes their hidraw nodes.
  void Unplug();

  // Presses and releases of the button with hardware index 1..8; false when nothing was sent.
  bool Press(std::uint8_t hardwareIndex);
  bool Release(std::uint8_t hardwareIndex);

  // One pointer report with the buttons given (bit 0 left, 1 right, 2 middle) and no movement, as
  // the kernel's own path sees a click (OneInterface only); false when nothing was sent.
  bool PointerButtons(std::uint8_t buttons);

  // Sends pointer reports at hz (the pointer one step right, then one step left, and so on) from
  // a thread of its own, each against an absolute deadline, until StopPointerStream; false when
  // the shape has no pointer collection or a stream runs already.
  bool StartPointerStream(int hz);
  // Ends the stream; how many pointer reports it sent.
  std::size_t StopPointerStream();

  // count presses of the button with hardware index 1..8, each released after gap and followed
  // by the next press after gap; false when a report could not be sent.
  bool PressBurst(std::uint8_t hardwareIndex, int count, std::chrono::milliseconds gap);

  // The last MouseFirmware::FeatureLogKept feature reports the firmware took, in order.
  std::vector<Report> FeatureReports() const;
  EmulatedFirmware Firmware() const;
  // Waits until at least count feature reports were taken; false on the timeout.
  bool WaitForFeatureReports(std::size_t count, std::chrono::milliseconds timeout) const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace korvane
