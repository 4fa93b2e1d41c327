// Feature reports to the mouse's feature collection (0xFF01 / 1 today). The report ID and the
// command bytes are those of the model the link holds; today's mouse's are shown.
//
//   offset  width  field      value
//   0       1      report ID  7
//   1       1      command    0x10 button map, 0x11 wheel, 0x09 DPI/LED, 0x20 close
//   2       1      index      button map: hardware index of the button; wheel: low byte of
//                             WheelMode; DPI/LED: low byte of the DPI level; close: 0
//   3       1      value      button map: the button's device code; wheel: 0; DPI/LED:
//                             DpiLedValue; close: 0
//   4..     rest   padding    0
//
// A report is FeatureReportByteLength bytes long (WriteCaps). A length above the 260-byte buffer is
// refused: nothing is sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/mouse_model.h"

namespace korvane {

constexpr std::size_t FeatureReportSize = 260;

// The commands a feature report carries; each model has its own byte for each.
enum class MouseCommand { ButtonMap, Wheel, DpiLed, Close };

constexpr std::uint8_t CommandByte(const MouseModel& model, MouseCommand command) {
  switch (command) {
    case MouseCommand::ButtonMap: return model.commands.buttonMap;
    case MouseCommand::Wheel: return model.commands.wheel;
    case MouseCommand::DpiLed: return model.commands.dpiLed;
    case MouseCommand::Close: return model.commands.close;
  }
  return model.commands.close;
}

// The DPI/LED value byte: 8 + step in the high four bits, the LED mode in the low four, in 8
// bits. Steps 0..4 with modes 0..3 give 0x80..0xC3.
constexpr std::uint8_t DpiLedValue(std::uint8_t step, std::uint8_t led) {
  return static_cast<std::uint8_t>((step + 8) * 16 + led);
}

// Driver::SendFeatureReport builds the report with the linked model's report ID and command byte
// and sends it on WriteHandle as one unit: every send fills a buffer of its own (FeatureReportSize
// bytes, zero beyond byte 3), so the window and the executor thread never fill one buffer at once
// and no lock is held across the device call. Does nothing when the mouse is not open; the result
// of the send is not looked at.

// Driver::SendButtonMap: the button map report of button 1..7: its hardware index in the linked
// model, its device code.

// Driver::SendDpiLed: SendFeatureReport(DpiLed, low byte of level, DpiLedValue(step, led)).

// Driver::DownloadedDpiStepAt: DownloadedDpiStep[level], or 0 for a level outside 0..3 (a settings
// file may hold any level; such a level must not index past the array).

}  // namespace korvane
