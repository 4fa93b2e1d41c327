// The profile subsystem's process-wide state. Every value that two threads touch is an atomic
// written by single stores; the last writer wins.
//
//   name                  type                     writers                  readers                   reset
//   CurrentProfile        Profile (all atomics)    window                   window                    all 0
//   CurrentProfileNumber  atomic int32             window                   window                    0
//   settings notices      vector (a mutex)         loads (settings_file.h)  the window                none
//   AppDirectory and the  filesystem::path         start-up, before any     everyone                  kept: each test
//   paths beside it                                worker (app_paths.h)                               sets its own
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "profile/function_catalogue.h"

namespace korvane {

constexpr int ButtonCount = 7;  // buttons are numbered 1..7
constexpr int DpiLevelCount = 4;
constexpr int DpiStepCount = 5;

// A profile's values. Each field is an atomic that other threads may read while its owner writes
// it; a copy reads every field of the source once (a value of its own, not a view).
struct Profile {
  Profile() = default;
  Profile(const Profile& other) { *this = other; }
  Profile& operator=(const Profile& other);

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

// The window's edit buffer: the profile its tabs show and its controls edit, and that profile's
// number (1..5 in normal use; whatever config.ini holds otherwise). It reaches the mouse only
// through an apply (device/profile_switch.h holds the profile in the mouse).
extern Profile CurrentProfile;
extern std::atomic<std::int32_t> CurrentProfileNumber;
// What the download last sent is the driver's (device/driver.h).
//
// Puts the edit buffer and its number back to their start-up values (all zero), and the settings
// notices.
void ResetProfileState();

}  // namespace korvane
