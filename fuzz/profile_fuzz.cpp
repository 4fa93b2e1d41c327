// A profile loaded from any config.ini, then downloaded to the emulated mouse: no crash, the
// profile number is 1..5, some button holds the left click and some DPI level is enabled, and every
// feature report the download sends is "07 cmd index value" with cmd 0x10, 0x11 or 0x09 and zero
// padding.
//
// Input: the bytes of config.ini. The download's own writes go to a missing folder and fail (the
// writer is the ini target's); the load reads the input.
#include <cstdint>
#include <memory>

#include "check.h"
#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/feature_reports.h"
#include "device/profile_download.h"
#include "executor/process_state.h"
#include "fuzz_folder.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvane::SetLogSink([](std::string_view) {});
  korvane::SetAppDirectory(FuzzFolder() / "missing");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::filesystem::path file = PutFile("config.ini", data, size);

  ResetProcessState();
  auto mouse = std::make_unique<EmulatedMouse>();
  Driver driver({.hid = mouse.get()});
  FUZZ_CHECK(driver.FindMouse() == 1);

  CurrentProfileNumber = LoadCurrentProfileNumber(file);
  LoadProfile(file, CurrentProfileNumber, false);
  FUZZ_CHECK(CurrentProfileNumber >= 1 && CurrentProfileNumber <= 5);
  bool leftClick = false, levelEnabled = false;
  for (int b = 1; b <= ButtonCount; ++b) leftClick = leftClick || CurrentProfile.ButtonFunction[b] == LeftClickFunction;
  for (int l = 0; l < DpiLevelCount; ++l) levelEnabled = levelEnabled || CurrentProfile.DpiEnabled[l] == 1;
  FUZZ_CHECK(leftClick && levelEnabled);
  // The download itself, on this thread (the switch would serve it on a worker).
  driver.DownloadProfile(CurrentProfileNumber, CurrentProfile, Confirmation::Ask);

  for (const auto& report : mouse->FeatureReports()) {
    FUZZ_CHECK(report.size() == EmulatedMouse::FeatureReportLength);
    FUZZ_CHECK(report[0] == SupportedMouse.featureReportId);
    FUZZ_CHECK(report[1] == SupportedMouse.commands.buttonMap || report[1] == SupportedMouse.commands.wheel || report[1] == SupportedMouse.commands.dpiLed);
    for (std::size_t i = 4; i < report.size(); ++i) FUZZ_CHECK(report[i] == 0);
  }
  ResetProcessState();
  return 0;
}
