#include "profile/profile.h"

#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {

namespace {

bool IsLevel(std::int32_t level) { return level >= 0 && level < DpiLevelCount; }

// A level counts as enabled for stepping when its flag is exactly 1.
bool SteppableLevel(const Profile& p, std::int32_t level) { return IsLevel(level) && p.DpiEnabled[level] == 1; }

// 3 is followed by 0. A level read out of range from a file also goes on at 0.
std::int32_t NextLevelCyclic(std::int32_t level) { return (level >= 0 && level < 3) ? level + 1 : 0; }

}  // namespace

void AssignButtonFunction(int button, FunctionCode f) {
  if (button < 1 || button > ButtonCount) return;
  auto& buttons = CurrentProfile.ButtonFunction;
  buttons[button] = f;
  // The scan includes the button just assigned, so giving it the left click itself needs no
  // repair.
  for (int b = ButtonCount; b >= 1; --b)
    if (buttons[b] == LeftClickFunction) return;
  // If button 1 held the only left click and gets code 2, button 2 becomes the left click and
  // loses its old function. On button 7 the left click replaces f itself.
  buttons[button == ButtonCount ? ButtonCount : button + 1] = LeftClickFunction;
}

bool OtherButtonHasLeftClick(int b) {
  for (int other = 1; other <= ButtonCount; ++other)
    if (other != b && CurrentProfile.ButtonFunction[other] == LeftClickFunction) return true;
  return false;
}

void SelectDpiLevel(int level) {
  if (IsLevel(level) && CurrentProfile.DpiEnabled[level] != 0) CurrentProfile.DpiLevel = level;
}

void ToggleDpiLevelEnabled(int level) {
  if (!IsLevel(level)) return;
  Profile& p = CurrentProfile;
  if (p.DpiEnabled[level] == 0) {
    p.DpiEnabled[level] = 1;
    return;
  }
  p.DpiEnabled[level] = 0;
  // Switching off a level that is not current leaves the selection alone.
  if (level != p.DpiLevel) return;
  std::int32_t candidate = level;
  // With levels 0 and 2 enabled and 2 current, switching 2 off tries 3, then settles on 0.
  for (int advance = 0; advance < DpiLevelCount; ++advance) {
    candidate = NextLevelCyclic(candidate);
    if (p.DpiEnabled[candidate] == 1) {
      p.DpiLevel = candidate;
      return;
    }
  }
  // Four advances came back to the level itself: the only enabled level stays enabled.
  p.DpiLevel = level;
  p.DpiEnabled[level] = 1;
}

void SetDpiStep(int level, int step) {
  if (!IsLevel(level)) return;
  CurrentProfile.DpiStep[level] = static_cast<std::uint8_t>(step);
  // The item must change together with the step: level 2, step 3 gives 45 + 5 * 2 + 3 = 58.
  CurrentProfile.DpiStepItem[level] = DpiStepItemFor(level, step);
}

void SetWheelMode(std::int32_t mode) { CurrentProfile.WheelMode = mode; }

void ToggleMacroMode() { CurrentProfile.MacroMode = CurrentProfile.MacroMode == 0 ? 1 : 0; }

void SetPointerSpeed(std::uint8_t speed) { CurrentProfile.PointerSpeed = speed; }

void SetLedMode(std::uint8_t mode) { CurrentProfile.LedMode = mode; }

void ToggleLed(Profile& p) { p.LedMode = p.LedMode == LedDarkMode ? LedSlowCycleMode : LedDarkMode; }

std::int32_t StepDpiLevel(Profile& p, std::int32_t direction) {
  const std::int32_t current = p.DpiLevel;
  std::int32_t result = current;
  if (direction == DpiCycleDown) {
    for (std::int32_t l = current - 1; l >= 0; --l)
      if (SteppableLevel(p, l)) {
        result = l;
        break;
      }
  } else if (direction == DpiCycleUp) {
    for (std::int32_t l = current + 1; l < DpiLevelCount; ++l)
      if (SteppableLevel(p, l)) {
        result = l;
        break;
      }
  } else if (direction == DpiCycleWrap) {
    std::int32_t candidate = current;
    for (int advance = 0; advance < DpiLevelCount; ++advance) {
      candidate = NextLevelCyclic(candidate);
      if (SteppableLevel(p, candidate)) {
        result = candidate;
        break;
      }
    }
  }
  p.DpiLevel = result;
  return result;
}

void ResetToDefaults() {
  Profile& p = CurrentProfile;
  for (int b = 1; b <= ButtonCount; ++b) p.ButtonFunction[b] = DefaultButtonFunction[b];
  p.WheelMode = 0;
  p.MacroMode = 0;
  p.DpiLevel = 0;
  for (int l = 0; l < DpiLevelCount; ++l) {
    p.DpiStep[l] = DefaultDpiStep[l];
    p.DpiStepItem[l] = DpiStepItemFor(l, DefaultDpiStep[l]);
    p.DpiEnabled[l] = 1;
  }
  p.LedMode = 0;
  // The factory profile's speed, as in the shipped template: no scaling.
  p.PointerSpeed = NeutralPointerSpeed;
}

std::int32_t NextProfileNumber(std::int32_t n) { return n >= 5 ? 1 : n + 1; }

}  // namespace korvane
