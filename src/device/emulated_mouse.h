// The emulated mouse: a HidBus that answers enumeration with the mouse's two vendor collections
// (or a scripted enumeration around them), keeps what the firmware keeps from the feature reports,
// and produces the input reports the firmware sends. Tests, korvanectl and the demo run on it; the
// real program uses the hidraw bus.
//
// Its report descriptor, one node with two collections:
//   0xFF00 / 1   input report ID 6, 7 bytes of data    InputReportByteLength 8
//   0xFF01 / 1   feature report ID 7, 7 bytes of data  FeatureReportByteLength 8
//
// The firmware model:
//   - A feature report of the declared length with report ID 7 is taken and logged: 0x10 maps
//     hardware index byte 2 to device code byte 3 (a map to 31 also makes the mouse wait for the
//     user's confirming press), 0x11 sets the wheel option, 0x09 the DPI level (byte 2), the step
//     (high nibble of byte 3, minus 8) and the LED mode (low nibble), 0x20 closes the session; any
//     other command reopens it. A report of another length or ID fails and is not logged.
//   - A press of a button mapped to 31 sends report 6 with code 0xF0 + hardware index, its
//     release code 0. While the mouse waits for confirmation, the first such press sends the
//     confirmation report (6, 0) instead and its release sends nothing. Buttons mapped to other
//     codes act on the mouse itself and send nothing here.
//   - Every input report reaches every handle open for reading, as hidraw gives each open node
//     its own queue.
//   - Unplug removes the mouse's collections from the enumeration, fails every handle opened
//     before and notifies a removal of each of its nodes; Plug brings them back and notifies
//     their arrival. The model keeps its map, wheel, DPI and LED settings across a replug; the
//     session and a pending confirmation start afresh.
// Every call is safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid.h"

namespace korvane {

struct EmulatedFirmware {
  std::array<std::uint8_t, 9> buttonMap{};  // device code by hardware index 1..8; [0] unused
  std::uint8_t wheel = 0;
  std::uint8_t dpiLevel = 0;
  std::uint8_t dpiStep = 0;
  std::uint8_t ledMode = 0;
  bool closed = false;
  bool awaitingConfirmation = false;
};

class EmulatedMouse : public HidBus {
 public:
  static constexpr const char* DefaultPath = "emulated/hidraw0";
  static constexpr std::size_t InputReportLength = 8;
  static constexpr std::size_t FeatureReportLength = 8;

  // The mouse's report descriptor (its two vendor collections).
  static std::span<const std::uint8_t> ReportDescriptor();
  // The collections of that descriptor as interfaces of the node at path.
  static std::vector<HidInterface> MouseInterfaces(const std::string& path = DefaultPath);

  // The enumeration is the mouse alone, on DefaultPath.
  EmulatedMouse();
  // A scripted enumeration: every entry with the mouse's identity pair is served by the firmware
  // (its path opens); an empty entry is an index that cannot be described.
  explicit EmulatedMouse(std::vector<std::optional<HidInterface>> enumeration);
  ~EmulatedMouse() override;

  std::vector<std::optional<HidInterface>> Interfaces() override;
  std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) override;
  void RegisterForChanges() override;
  int ChangeDescriptor() override;
  std::vector<HidChange> TakeChanges() override;

  // Presses and releases of the button with hardware index 1..8.
  void Press(std::uint8_t hardwareIndex);
  void Release(std::uint8_t hardwareIndex);
  // An input report as it stands (padded with zeros to the report length).
  void SendInputReport(std::vector<std::uint8_t> report);

  void Unplug();
  void Plug();
  // Makes every later open of the mouse fail (true) or succeed again.
  void FailOpens(bool fail);

  // Every feature report taken, in order, with all its bytes.
  std::vector<std::vector<std::uint8_t>> FeatureReports() const;
  EmulatedFirmware Firmware() const;
  // How many times RegisterForChanges was called.
  int Registrations() const;
  // How many handles are open for reading now and waiting in Read.
  int BlockedReads() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace korvane
