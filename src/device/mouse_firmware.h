// The mouse's firmware as the program sees it, shared by the in-process emulated mouse and the
// uhid tool that puts the same mouse in front of a real kernel.
//
// Its vendor collections (report IDs on the wire, lengths including the ID byte), with today's
// mouse's pages and IDs; another model's are its own:
//   0xFF00 / 1   input report ID 6, 7 bytes of data    InputReportByteLength 8
//   0xFF01 / 1   feature report ID 7, 7 bytes of data  FeatureReportByteLength 8
//
// The model:
//   - A feature report of the declared length with report ID 7 is taken and logged (the last
//     FeatureLogKept reports and a count of all): 0x10 maps
//     hardware index byte 2 to device code byte 3 (a map to 31 also makes the mouse wait for the
//     user's confirming press), 0x11 sets the wheel option, 0x09 the DPI level (byte 2), the step
//     (high nibble of byte 3, minus 8) and the LED mode (low nibble), 0x20 closes the session; any
//     other command reopens it. A report of another length or ID is refused and not logged.
//   - A press of a button mapped to 31 sends report 6 with code 0xF0 + hardware index, its
//     release code 0. While the mouse waits for confirmation, the first such press sends the
//     confirmation report (6, 0) instead and its release sends nothing. Buttons mapped to other
//     codes act on the mouse itself and send nothing.
//   - After a replug the map, wheel, DPI and LED settings stay; the session and a pending
//     confirmation start afresh.
//
// Built from a MouseModel: the report IDs, commands and press-code base it acts on are the
// model's. Two things are restated on purpose, as a check that does not lean on the code it
// checks: the report descriptors are written out byte by byte with only the model's usage pages,
// usage and report IDs put in (the search must find them by parsing the descriptor), and the
// device code 31 that makes a button report its presses is the firmware's own number, not the
// function catalogue's.
// Not thread-safe: its owner locks.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "device/mouse_model.h"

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

using Report = std::vector<std::uint8_t>;

class MouseFirmware {
 public:
  explicit MouseFirmware(const MouseModel& model = SupportedMouse) : model_(model) {}

  static constexpr std::size_t InputReportLength = 8;
  static constexpr std::size_t FeatureReportLength = 8;
  // A download is 18 reports; the readers (tests, the demo panel, the uhid tool) look at the last
  // few. A mouse that runs for hours keeps only these.
  static constexpr std::size_t FeatureLogKept = 256;

  // Report descriptors of the shapes a mouse of this model can be presented in.
  static Report InputCollectionDescriptor(const MouseModel& model = SupportedMouse);    // input alone
  static Report FeatureCollectionDescriptor(const MouseModel& model = SupportedMouse);  // feature alone
  // Both vendor collections in one interface.
  static Report VendorDescriptor(const MouseModel& model = SupportedMouse);
  // A pointer collection (report ID 1: three buttons, x, y) followed by both vendor collections,
  // as a mouse that keeps everything on one interface reports itself.
  static Report CompositeDescriptor(const MouseModel& model = SupportedMouse);
  // A report of that pointer collection: no button held, the pointer moved by dx, dy.
  static Report PointerReport(std::int8_t dx, std::int8_t dy);

  // Takes a feature report (byte 0 = report ID); false when the mouse refuses it.
  bool TakeFeature(std::span<const std::uint8_t> report);
  // The input report that a press or a release of the button with hardware index 1..8 sends.
  std::optional<Report> Press(std::uint8_t hardwareIndex);
  std::optional<Report> Release(std::uint8_t hardwareIndex);
  void Replugged();

  const EmulatedFirmware& State() const { return state_; }
  // The last FeatureLogKept feature reports taken, oldest first, and how many were taken in all.
  std::vector<Report> FeatureLog() const { return {featureLog_.begin(), featureLog_.end()}; }
  std::uint64_t FeaturesTaken() const { return featuresTaken_; }

 private:
  bool Reports(std::uint8_t hardwareIndex) const;
  Report InputReport(std::uint8_t code) const;

  const MouseModel& model_;
  EmulatedFirmware state_;
  std::uint8_t confirmingButton_ = 0;
  std::deque<Report> featureLog_;
  std::uint64_t featuresTaken_ = 0;
};

}  // namespace korvane
