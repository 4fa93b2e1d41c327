// What the timing programs share: a scratch application folder, the emulated mouse found and
// armed for host functions, and percentiles.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/profile_switch.h"
#include "profile/app_paths.h"

namespace korvane {

inline std::filesystem::path ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::exit(1);
  return pattern;
}

// Finds the emulated mouse, downloads the current profile and confirms the wait as the user
// would, with a press and release of button b.
inline bool ArmMouse(Driver& driver, EmulatedMouse& mouse, int hardwareIndex) {
  driver.HidSystem = &mouse;
  if (!driver.FindMouse()) return false;
  driver.MouseProfile.SwitchProfile({CurrentProfileNumber, CurrentProfile, Confirmation::Ask, {}});
  driver.MouseProfile.WaitIdle();
  mouse.Press(static_cast<std::uint8_t>(hardwareIndex));
  mouse.Release(static_cast<std::uint8_t>(hardwareIndex));
  for (int i = 0; i < 5000 && driver.DriverRunning != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return driver.DriverRunning == 1;
}

inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p / 100.0 * values.size()));
  return values[at];
}

inline double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace korvane
