// The one process-wide profile record, the copies the download keeps beside it, and the small
// operations that edit it. Nothing here saves or downloads.
//
// The window thread edits the record and the executor thread changes DpiLevel (DPI functions),
// LedMode (LED toggle) and the whole record (next profile). Every field is an atomic written by
// single stores; no operation is atomic as a whole.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "profile/function_catalogue.h"

namespace korvane {

constexpr int ButtonCount = 7;  // buttons are numbered 1..7
constexpr int DpiLevelCount = 4;
constexpr int DpiStepCount = 5;

// The mouse knows its buttons by a hardware index: 4 and 5 are swapped, and 7 is unused.
constexpr std::array<std::uint8_t, ButtonCount + 1> ButtonHardwareIndex = {0, 1, 2, 3, 5, 4, 6, 8};
constexpr std::array<FunctionCode, ButtonCount + 1> DefaultButtonFunction = {0, 1, 2, 3, 5, 4, 6, 19};
constexpr std::array<std::uint8_t, DpiLevelCount> DefaultDpiStep = {1, 2, 4, 0};

// The main window's hot-spot numbers of buttons 1..7.
constexpr int FirstButtonItem = 17;
constexpr int LastButtonItem = 23;

// The layout item that draws step s of level l on the DPI page.
constexpr std::int32_t DpiStepItemFor(int level, int step) { return 45 + 5 * level + step; }

struct Profile {
  std::array<std::atomic<FunctionCode>, ButtonCount + 1> ButtonFunction{};  // [1..7]; [0] unused
  std::atomic<std::int32_t> DpiLevel{0};
  std::array<std::atomic<std::uint8_t>, DpiLevelCount> DpiStep{};
  std::array<std::atomic<std::int32_t>, DpiLevelCount> DpiStepItem{};
  std::array<std::atomic<std::uint8_t>, DpiLevelCount> DpiEnabled{};
  std::atomic<std::int32_t> WheelMode{0};
  std::atomic<std::int32_t> MacroMode{0};
  std::atomic<std::uint8_t> LedMode{0};
  std::atomic<std::uint8_t> PointerSpeed{0};
};

// The current profile and its number (1..5 in normal use; whatever config.ini holds otherwise).
extern Profile CurrentProfile;
extern std::atomic<std::int32_t> CurrentProfileNumber;

// What the download last sent, beside the record.
extern std::array<std::atomic<std::uint8_t>, DpiLevelCount> DownloadedDpiStep;
extern std::atomic<std::uint8_t> DownloadedLedMode;
extern std::atomic<std::uint8_t> AppliedPointerSpeed;
extern std::array<std::atomic<std::int32_t>, ButtonCount + 1> DpiCycleDirection;  // [1..7]

// Puts the record, its number and the download copies back to their start-up values (all zero).
void ResetProfileState();

// Stores f as the function of the button with hot-spot item (17..23), then keeps a left click on
// some button: if none holds function 1 any more, the next button (button 7 itself) gets it.
// Other items change nothing.
void AssignButtonFunction(int item, FunctionCode f);

// Whether any button other than b holds function 1.
bool OtherButtonHasLeftClick(int b);

void SelectDpiLevel(int level);
void ToggleDpiLevelEnabled(int level);
void SetDpiStep(int level, int step);
void SetWheelMode(std::int32_t mode);
void ToggleMacroMode();
void SetPointerSpeed(std::uint8_t speed);
void SetLedMode(std::uint8_t mode);
void ToggleLed();

// Moves DpiLevel by direction (-1 down, 1 up, 2 cyclic) to the next enabled level, stores and
// returns it.
std::int32_t StepDpiLevel(std::int32_t direction);

// Factory functions, steps, enabled levels, wheel and LED; MacroMode and PointerSpeed stay.
void ResetToDefaults();

// The next-profile function's rule: 5 or more wraps to 1, anything else grows by 1.
std::int32_t NextProfileNumber(std::int32_t n);

}  // namespace korvane
