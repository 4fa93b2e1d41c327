// Feature reports to the mouse's 0xFF01 collection.
//
//   offset  width  field      value
//   0       1      report ID  7
//   1       1      command    0x10 button map, 0x11 wheel, 0x09 DPI/LED, 0x20 close
//   2       1      index      0x10: hardware index of the button; 0x11: low byte of WheelMode;
//                             0x09: low byte of the DPI level; 0x20: 0
//   3       1      value      0x10: the button's device code; 0x11: 0; 0x09: DpiLedValue; 0x20: 0
//   4..     rest   padding    0
//
// A report is FeatureReportByteLength bytes long (WriteCaps). A length above the 260-byte buffer is
// refused: nothing is sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/mouse_model.h"

namespace korvane {

constexpr std::uint8_t FeatureReportId = SupportedMouse.featureReportId;
constexpr std::size_t FeatureReportSize = 260;

constexpr std::uint8_t ButtonMapCommand = SupportedMouse.commands.buttonMap;
constexpr std::uint8_t WheelCommand = SupportedMouse.commands.wheel;
constexpr std::uint8_t DpiLedCommand = SupportedMouse.commands.dpiLed;
constexpr std::uint8_t CloseCommand = SupportedMouse.commands.close;

// The DPI/LED value byte: 8 + step in the high four bits, the LED mode in the low four, in 8
// bits. Steps 0..4 with modes 0..3 give 0x80..0xC3.
constexpr std::uint8_t DpiLedValue(std::uint8_t step, std::uint8_t led) {
  return static_cast<std::uint8_t>((step + 8) * 16 + led);
}

// Builds the report and sends it on WriteHandle as one unit: every send fills a buffer of its own
// (FeatureReportSize bytes, zero beyond byte 3), so the window and the executor thread never fill
// one buffer at once and no lock is held across the device call. Does nothing when the mouse is
// not open; the result of the send is not looked at.
void SendFeatureReport(std::uint8_t command, std::uint8_t index, std::uint8_t value);

// SendFeatureReport(0x09, low byte of level, DpiLedValue(step, led)).
void SendDpiLed(std::int32_t level, std::uint8_t step, std::uint8_t led);

// DownloadedDpiStep[level], or 0 for a level outside 0..3 (a settings file may hold any level;
// such a level must not index past the array).
std::uint8_t DownloadedDpiStepAt(std::int32_t level);

}  // namespace korvane
