// The profile switch served at once, for tests that look at what a download did: the edit buffer
// (CurrentProfile, CurrentProfileNumber) or the profile given goes through the driver's MouseProfile as an
// apply's would, and the test waits until it is served.
#pragma once

#include <cstdint>

#include "device/driver.h"
#include "profile/profile_state.h"

namespace korvane {

// True when config.ini holds what the switch saved.
inline bool SwitchNow(Driver& driver, std::int32_t n, const Profile& values,
                      Confirmation confirmation = Confirmation::Ask) {
  bool saved = false;
  driver.MouseProfile.SwitchProfile(
      {n, values, confirmation, [&saved](SwitchOutcome outcome) { saved = outcome == SwitchOutcome::Saved; }});
  driver.MouseProfile.WaitIdle();
  return saved;
}

inline bool SwitchNow(Driver& driver, Confirmation confirmation = Confirmation::Ask) {
  return SwitchNow(driver, CurrentProfileNumber, CurrentProfile, confirmation);
}

}  // namespace korvane
