// The mice the program drives, as data: everything the search, the reports and the monitor need
// to know about a model. Today's mouse is the only entry; a second model is one more entry (and,
// where its wire format differs, an encoder of its own). The wire layouts that use these values
// are in feature_reports.h and input_monitor.h.
//
// The identity pair is ours to choose until the firmware's own is fixed (pid.codes' test pair for
// now). This is its one place: the packaged udev rule is generated from it at build time
// (korvanectl udev-rule --built-in), and a user whose mouse reports another pair names that one in
// device.ini (device_discovery.h) without rebuilding.
#pragma once

#include <array>
#include <cstdint>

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
};

inline constexpr std::array<MouseModel, 1> MouseModels = {{
    {.identity = {0x1209, 0x0001},
     .readUsagePage = 0xFF00,
     .writeUsagePage = 0xFF01,
     .vendorUsage = 1,
     .inputReportId = 6,
     .featureReportId = 7,
     .pressCodeBase = 0xF0,
     .buttonHardwareIndex = {0, 1, 2, 3, 5, 4, 6, 8},  // 4 and 5 swapped, 7 unused
     .commands = {.buttonMap = 0x10, .wheel = 0x11, .dpiLed = 0x09, .close = 0x20}},
}};

// The mouse the program drives.
inline constexpr const MouseModel& SupportedMouse = MouseModels[0];

// The model with this identity pair, or null.
constexpr const MouseModel* MouseModelFor(const HidAttributes& identity) {
  for (const MouseModel& model : MouseModels)
    if (model.identity == identity) return &model;
  return nullptr;
}

// The names the reports and the executor use.
inline constexpr const std::array<std::uint8_t, ButtonCount + 1>& ButtonHardwareIndex =
    SupportedMouse.buttonHardwareIndex;
constexpr std::uint8_t PressCodeBase = SupportedMouse.pressCodeBase;

}  // namespace korvane
