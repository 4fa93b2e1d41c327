// The small operations that edit a profile: the window's edit buffer (CurrentProfile,
// profile_state.h) unless one is given (the host-side DPI and LED steps of the profile in the
// mouse). Nothing here saves or downloads. No operation is atomic
// as a whole.
#pragma once

#include <array>
#include <cstdint>

#include "profile/function_catalogue.h"
#include "profile/led_modes.h"
#include "profile/profile_state.h"

namespace korvane {

constexpr std::array<FunctionCode, ButtonCount + 1> DefaultButtonFunction = {0, 1, 2, 3, 5, 4, 6, 19};
constexpr std::array<std::uint8_t, DpiLevelCount> DefaultDpiStep = {1, 2, 4, 0};

// The main window's hot-spot numbers of buttons 1..7.
constexpr int FirstButtonItem = 17;
constexpr int LastButtonItem = 23;

// The DPI page's slider stops: a profile stores its chosen stop of each level as this item number.
constexpr int FirstDpiStopItem = 45;

// The layout item that draws step s of level l on the DPI page.
constexpr std::int32_t DpiStepItemFor(int level, int step) { return FirstDpiStopItem + DpiStepCount * level + step; }

// Stores f as the function of button (1..7), then keeps a left click on some button: if none
// holds function 1 any more, the next button (button 7 itself) gets it. Other numbers change
// nothing.
void AssignButtonFunction(int button, FunctionCode f);

// Whether any button other than b holds function 1.
bool OtherButtonHasLeftClick(int b);

void SelectDpiLevel(int level);
void ToggleDpiLevelEnabled(int level);
void SetDpiStep(int level, int step);
void SetWheelMode(std::int32_t mode);
void ToggleMacroMode();
void SetPointerSpeed(std::uint8_t speed);
void SetLedMode(std::uint8_t mode);
void ToggleLed(Profile& profile);

// Moves DpiLevel by direction (-1 down, 1 up, 2 cyclic) to the next enabled level, stores and
// returns it.
std::int32_t StepDpiLevel(Profile& profile, std::int32_t direction);

// The factory profile: functions, steps, enabled levels, wheel, "loop while held" off, LED and
// pointer speed (10).
void ResetToDefaults();

// The next-profile function's rule: 5 or more wraps to 1, anything else grows by 1.
std::int32_t NextProfileNumber(std::int32_t n);

}  // namespace korvane
