// The emulated mouse: a HidBus that answers enumeration with the two vendor collections of a mouse
// of one model, today's unless told otherwise (or a scripted enumeration around them), keeps what the firmware keeps from the feature reports,
// and produces the input reports the firmware sends. Tests, korvanectl and the demo run on it; the
// real program uses the hidraw bus.
//
// It presents the mouse's two vendor collections on one node and runs the firmware model of
// device/mouse_firmware.h behind them:
//   - Every input report reaches every handle open for reading, as hidraw gives each open node
//     its own queue. A queue holds at most ReadQueueKept reports; when it is full, a new report is
//     dropped for that handle (as hidraw drops it) and counted. hidraw keeps 64; this one keeps
//     more so that a reader slowed by a sanitizer or a loaded machine loses nothing, while a handle
//     that is never read stops growing.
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

#include "device/mouse_firmware.h"
#include "platform/hid/hid.h"

namespace korvane {

class EmulatedMouse : public HidBus {
 public:
  static constexpr const char* DefaultPath = "emulated/hidraw0";
  static constexpr std::size_t InputReportLength = MouseFirmware::InputReportLength;
  static constexpr std::size_t FeatureReportLength = MouseFirmware::FeatureReportLength;
  static constexpr std::size_t ReadQueueKept = 4096;

  // The two vendor collections of a mouse of this model as interfaces of the node at path.
  static std::vector<HidInterface> MouseInterfaces(const std::string& path = DefaultPath,
                                                   const MouseModel& model = SupportedMouse);

  // The enumeration is a mouse of this model alone, on DefaultPath. The model outlives the mouse.
  explicit EmulatedMouse(const MouseModel& model = SupportedMouse);
  // A scripted enumeration: every entry with the model's identity pair is served by the firmware
  // (its path opens); an empty entry is an index that cannot be described.
  explicit EmulatedMouse(std::vector<std::optional<HidInterface>> enumeration,
                         const MouseModel& model = SupportedMouse);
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

  // The last MouseFirmware::FeatureLogKept feature reports taken, in order, with all their bytes,
  // and how many were taken in all.
  std::vector<std::vector<std::uint8_t>> FeatureReports() const;
  std::uint64_t FeatureReportCount() const;
  // Input reports dropped because a handle's queue was full, over all handles.
  std::uint64_t DroppedInputReports() const;
  // Reports waiting in the queues of the handles open for reading, over all of them.
  std::size_t QueuedInputReports() const;
  EmulatedFirmware Firmware() const;
  // The model the mouse presents and its firmware acts on.
  const MouseModel& Model() const;
  // How many times RegisterForChanges was called.
  int Registrations() const;
  // How many handles are open for reading now and waiting in Read.
  int BlockedReads() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace korvane
