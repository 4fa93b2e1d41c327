/*
 * Holds the single shared copy of the profile record and the download's bookkeeping, and puts both
 * back to start-up values. The reset is a series of separate stores, so a thread reading meanwhile
 * can see it half done.
 */
#include "profile/profile_state.h"

#include "profile/settings_file.h"

namespace korvane {

Profile CurrentProfile;
std::atomic<std::int32_t> CurrentProfileNumber{0};
std::array<std::atomic<std::uint8_t>, DpiLevelCount> DownloadedDpiStep{};
std::atomic<std::uint8_t> DownloadedLedMode{0};
std::atomic<std::uint8_t> AppliedPointerSpeed{0};
std::array<std::atomic<std::int32_t>, ButtonCount + 1> DpiCycleDirection{};
static_assert(ButtonCount + 1 == 8, "one unknown code a button below");
// Unknown is -1 because 0 is a device code in the catalogue; an entry left out of this list would
// start as 0.
std::array<std::atomic<std::int32_t>, ButtonCount + 1> DownloadedButtonCode{-1, -1, -1, -1, -1, -1, -1, -1};
std::atomic<std::int32_t> DownloadedProfileNumber{0};

void ResetProfileState() {
  Profile& p = CurrentProfile;
  for (auto& f : p.ButtonFunction) f = 0;
  p.DpiLevel = 0;
  for (int l = 0; l < DpiLevelCount; ++l) {
    p.DpiStep[l] = 0;
    p.DpiStepItem[l] = 0;
    p.DpiEnabled[l] = 0;
    DownloadedDpiStep[l] = 0;
  }
  p.WheelMode = 0;
  p.MacroMode = 0;
  p.LedMode = 0;
  p.PointerSpeed = 0;
  CurrentProfileNumber = 0;
  DownloadedLedMode = 0;
  AppliedPointerSpeed = 0;
  for (auto& d : DpiCycleDirection) d = 0;
  for (auto& c : DownloadedButtonCode) c = -1;
  DownloadedProfileNumber = 0;
  // Also forgets which notices were told, so the same problem is reported again.
  ResetSettingsNotices();
}

}  // namespace korvane
