// A second mouse model that only the tests know: another identity pair, other report IDs, press
// codes and command bytes, another button order and other DPI values. The emulated mouse takes it,
// so the search, the download, the presses and the painting run on that shape too.
#pragma once

#include <array>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/mouse_model.h"

namespace korvane {

inline constexpr MouseModel SecondMouseModel = {
    .identity = {0x1209, 0x0010},
    .readUsagePage = 0xFF00,
    .writeUsagePage = 0xFF01,
    .vendorUsage = 1,
    .inputReportId = 3,
    .featureReportId = 4,
    .pressCodeBase = 0xE0,
    .buttonHardwareIndex = {0, 7, 6, 5, 4, 3, 2, 1},  // every button on another index than today's
    .commands = {.buttonMap = 0x30, .wheel = 0x31, .dpiLed = 0x32, .close = 0x33},
    .dpiValues = {800, 400, 1000, 1600, 3200},
    .otherStepDpi = 400,
};

// Today's mouse and the second one, as the search knows them while a KnownModels lives.
inline constexpr std::array<MouseModel, 2> TestMouseModels = {MouseModels[0], SecondMouseModel};

// The search of this driver knows TestMouseModels.
class KnownModels {
 public:
  explicit KnownModels(Driver& driver) { driver.SetSearchedModels(TestMouseModels); }
  KnownModels(const KnownModels&) = delete;
  KnownModels& operator=(const KnownModels&) = delete;
};

}  // namespace korvane
