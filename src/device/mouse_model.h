// The mice the program drives, as data: everything the search, the reports, the monitor, the
// executor and the colour page need to know about a model. The search records the model it found
// in the device link (device_link.h), and every reader takes it from there; a second model is one
// more entry in MouseModels. The wire layouts that use these values are in feature_reports.h and
// input_monitor.h.
//
// The identity pair is ours to choose until the firmware's own is fixed (pid.codes' test pair for
// now). This is its one place: the packaged udev rule is generated from MouseModels at build time
// (korvanectl udev-rule --built-in), and a user whose mouse reports another pair names that one in
// device.ini (device_discovery.h) without rebuilding.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/hid/hid.h"
#include "profile/profile.h"

namespace korvane {

struct MouseCommands {
  std::uint8_t buttonMap;
  std::uint8_t wheel;
  std::uint8_t dpiLed;
  std::uint8_t close;
};

struct MouseModel {
  HidAttributes identity;       // what the search matches
  std::uint16_t readUsagePage;  // the collection of input reports: presses, the confirmation
  std::uint16_t writeUsagePage; // the collection of feature reports
  std::uint16_t vendorUsage;    // the usage of both collections
  std::uint8_t inputReportId;   // of the confirmation report
  std::uint8_t featureReportId;
  std::uint8_t pressCodeBase;   // a press reports this + the button's hardware index
  // The index the mouse knows each button 1..7 by; [0] unused.
  std::array<std::uint8_t, ButtonCount + 1> buttonHardwareIndex;
  MouseCommands commands;       // the feature reports' command bytes
  // The DPI the colour page shows for each DPI step, and for a step outside 0..4 (a settings
  // file may hold any).
  std::array<int, DpiStepCount> dpiValues;
  int otherStepDpi;

  // Whether an input report's code byte is a press (of any button).
  constexpr bool IsPressCode(std::uint8_t code) const { return code > pressCodeBase; }

  // The button 1..7 whose press reports this code, or 0 for none.
  constexpr int ButtonOfPressCode(std::uint8_t code) const {
    for (int b = 1; b <= ButtonCount; ++b)
      if (code == pressCodeBase + buttonHardwareIndex[static_cast<std::size_t>(b)]) return b;
    return 0;
  }

  constexpr int DpiOfStep(std::int64_t step) const {
    if (step < 0 || step >= static_cast<std::int64_t>(dpiValues.size())) return otherStepDpi;
    return dpiValues[static_cast<std::size_t>(step)];
  }
};

// Every model the program drives: the search's table and the udev rule's pairs.
inline constexpr std::array<MouseModel, 1> MouseModels = {{
    {.identity = {0x1209, 0x0001},
     .readUsagePage = 0xFF00,
     .writeUsagePage = 0xFF01,
     .vendorUsage = 1,
     .inputReportId = 6,
     .featureReportId = 7,
     .pressCodeBase = 0xF0,
     .buttonHardwareIndex = {0, 1, 2, 3, 5, 4, 6, 8},  // 4 and 5 swapped, 7 unused
     .commands = {.buttonMap = 0x10, .wheel = 0x11, .dpiLed = 0x09, .close = 0x20},
     // Step 0 is the highest; steps 1..4 rise from 1200.
     .dpiValues = {3200, 1200, 1600, 2000, 2400},
     .otherStepDpi = 1200},
}};

// Today's mouse: the layout a device.ini override applies to the user's pair, and the shape the
// emulated mouse, the demo and the uhid tool take unless told otherwise.
inline constexpr const MouseModel& SupportedMouse = MouseModels[0];

// The model in models with this identity pair, or null.
constexpr const MouseModel* MouseModelFor(const HidAttributes& identity, std::span<const MouseModel> models) {
  for (const MouseModel& model : models)
    if (model.identity == identity) return &model;
  return nullptr;
}

}  // namespace korvane
