// What the item numbers of the four layouts stand for. Items without a name here are texts, hover
// areas or unused; the tables below say which.
//
// MainLayout (items 0..16 are the header of every page; 17..79 belong to the main page):
//   0 save   1 status line   2 close (drop changes, hide)   3 apply   4..8 profiles 1..5
//   9, 10, 11 page tabs   12 minimise   13 hide to the tray   14 import   15 export   16 defaults
//   17..23 function fields of buttons 1..7   24..26, 31, 34..36 texts   27..30 enable DPI level
//   32, 33 wheel option 0, 1   37..40 hover only   41..44 select DPI level
//   45..64 DPI slider stops (45 + 5 * level + step)   65..68 DPI level markers
//   69..75 buttons 1..7 on the mouse picture   76..79 unused
// Hit testing covers 0..64 on the main page and 0..16 elsewhere; texts are drawn for 0..36 on the
// main page and 0..16 elsewhere.
//
// ColorLayout: 0..3 LED modes   4 hover only   5..8, 10 texts   9 DPI readout   11 LED swatch.
// Hit testing covers 0..4; texts are drawn for 0..10.
//
// AdvanceLayout: 0 import macros   1 export   2 add   3 delete   4 record / stop
//   5 store the repeat count   6 repeat mode   7 macro play mode   8, 9, 10 pointer speeds
//   11 hover only   12, 13, 16..19 texts   14, 15 key-down and key-up counters.
// Hit testing covers 0..11; texts are drawn for 0..19.
//
// WarningLayout: 0 confirm   1 cancel   2 the message.
#pragma once

#include <cstdint>

#include "profile/led_modes.h"
#include "profile/profile.h"

namespace korvane {

// MainLayout
constexpr int SaveItem = 0;
constexpr int StatusLineItem = 1;
constexpr int CloseItem = 2;
constexpr int ApplyItem = 3;
constexpr int FirstProfileItem = 4;  // profile n is item n + 3
constexpr int LastProfileItem = 8;
constexpr int MainTabItem = 9;       // tab of page p is item 9 + p
constexpr int AdvancedTabItem = 10;
constexpr int ColorTabItem = 11;
constexpr int MinimiseItem = 12;
constexpr int HideItem = 13;
constexpr int ImportProfileItem = 14;
constexpr int ExportProfileItem = 15;
constexpr int RestoreDefaultsItem = 16;
constexpr int LastHeaderItem = 16;
// Function fields of buttons 1..7 are FirstButtonItem..LastButtonItem (profile/profile.h), 17..23;
// the DPI slider stops start at FirstDpiStopItem there too, 45 + 5 * level + step.
constexpr int FirstDpiEnableItem = 27;  // + level
constexpr int FirstWheelItem = 32;      // + wheel option
constexpr int FirstDpiSelectItem = 41;  // + level
constexpr int LastDpiSelectItem = FirstDpiSelectItem + DpiLevelCount - 1;
constexpr int LastDpiEnableItem = FirstDpiEnableItem + DpiLevelCount - 1;
constexpr int LastMainHitItem = 64;
constexpr int FirstDpiMarkerItem = 65;  // + level
constexpr int FirstMouseButtonItem = 69;  // button b is item 68 + b
constexpr int LastMainTextItem = 36;

// ColorLayout
constexpr int FirstLedModeItem = 0;  // + mode
constexpr int LastLedModeItem = FirstLedModeItem + LedModeCount - 1;
constexpr int DpiReadoutItem = 9;
constexpr int LedSwatchItem = 11;
constexpr int LastColorHitItem = 4;
constexpr int LastColorTextItem = 10;

// AdvanceLayout
constexpr int ImportMacrosItem = 0;
constexpr int ExportMacrosItem = 1;
constexpr int AddMacroItem = 2;
constexpr int DeleteMacroItem = 3;
constexpr int RecordItem = 4;
constexpr int RepeatCountItem = 5;
constexpr int RepeatModeItem = 6;
constexpr int MacroModeItem = 7;
constexpr int FirstPointerSpeedItem = 8;  // the item number is the speed: 8, 9, 10
constexpr int LastPointerSpeedItem = 10;
constexpr int LastAdvanceHitItem = 11;
constexpr int KeyDownCountItem = 14;
constexpr int KeyUpCountItem = 15;

// What an item number says and back. Values read from config.ini may lie anywhere, so the ones
// painting takes from a profile work in 64 bits.
constexpr int ButtonOfItem(int item) { return item - FirstButtonItem + 1; }  // function field -> 1..7
constexpr int ItemOfButton(int button) { return FirstButtonItem - 1 + button; }
constexpr std::int32_t ProfileOfItem(int item) { return item - FirstProfileItem + 1; }  // 1..5
constexpr std::int64_t ItemOfProfile(std::int64_t profile) { return FirstProfileItem - 1 + profile; }
constexpr int TabItemOfPage(int page) { return MainTabItem + page; }
constexpr std::int64_t MouseButtonItem(std::int64_t button) { return FirstMouseButtonItem - 1 + button; }
constexpr std::int64_t DpiMarkerItem(std::int64_t level) { return FirstDpiMarkerItem + level; }
constexpr int DpiStopItem(int level, int step) { return FirstDpiStopItem + DpiStepCount * level + step; }
constexpr int DpiLevelOfStopItem(int item) { return (item - FirstDpiStopItem) / DpiStepCount; }
constexpr int DpiStepOfStopItem(int item) { return (item - FirstDpiStopItem) % DpiStepCount; }

// WarningLayout
constexpr int WarningConfirmItem = 0;
constexpr int WarningCancelItem = 1;
constexpr int WarningMessageItem = 2;

}  // namespace korvane
