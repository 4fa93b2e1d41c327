#include "profile/profile_state.h"

#include "profile/settings_file.h"

namespace korvane {

Profile CurrentProfile;
std::atomic<std::int32_t> CurrentProfileNumber{0};

Profile& Profile::operator=(const Profile& other) {
  if (this == &other) return *this;
  for (std::size_t b = 0; b < ButtonFunction.size(); ++b) ButtonFunction[b] = other.ButtonFunction[b].load();
  DpiLevel = other.DpiLevel.load();
  for (std::size_t l = 0; l < DpiStep.size(); ++l) {
    DpiStep[l] = other.DpiStep[l].load();
    DpiStepItem[l] = other.DpiStepItem[l].load();
    DpiEnabled[l] = other.DpiEnabled[l].load();
  }
  WheelMode = other.WheelMode.load();
  MacroMode = other.MacroMode.load();
  LedMode = other.LedMode.load();
  PointerSpeed = other.PointerSpeed.load();
  return *this;
}

void ResetProfileState() {
  Profile& p = CurrentProfile;
  for (auto& f : p.ButtonFunction) f = 0;
  p.DpiLevel = 0;
  for (int l = 0; l < DpiLevelCount; ++l) {
    p.DpiStep[l] = 0;
    p.DpiStepItem[l] = 0;
    p.DpiEnabled[l] = 0;
  }
  p.WheelMode = 0;
  p.MacroMode = 0;
  p.LedMode = 0;
  p.PointerSpeed = 0;
  CurrentProfileNumber = 0;
  ResetSettingsNotices();
}

}  // namespace korvane
