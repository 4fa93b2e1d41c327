#include "device/profile_download.h"

#include "device/driver.h"
#include "device/feature_reports.h"
#include "device/window_hooks.h"
#include "profile/app_paths.h"
#include "profile/function_catalogue.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvane {
namespace {

// A profile's speed 8 is applied as 7; every other value goes to the system as it is (one outside
// 1..20 is refused there).
std::uint8_t SpeedToApply(std::uint8_t speed) { return speed == 8 ? 7 : speed; }

}  // namespace

bool Driver::DownloadProfile(std::int32_t n, const Profile& p, Confirmation confirmation) {
  // A mouse that waits for a confirming press keeps waiting whatever is skipped: then every
  // report goes, and the wait is asked for as usual.
  const bool keepHostButtons = confirmation == Confirmation::WhenMoved && DriverRunning == 1;
  DriverRunning = 1;
  bool saved = SaveCurrentProfileNumber(ConfigFilePath, n);
  saved = SaveProfile(ConfigFilePath, SnapshotProfileNumber, p) && saved;

  for (int b = 1; b <= ButtonCount; ++b) {
    const DeviceMapping mapping = DeviceCodeFor(p.ButtonFunction[b]);
    DpiCycleDirection[b] = mapping.direction;
    if (!mapping.hasCode) continue;
    if (keepHostButtons && mapping.code == HostFunctionCode && DownloadedButtonCode[b] == HostFunctionCode) continue;
    SendButtonMap(b, mapping.code);
    DownloadedButtonCode[b] = mapping.code;
    // Only the first host-side button of this download enters the wait; the user is asked to
    // press that one.
    if (mapping.code == HostFunctionCode && DriverRunning == 1) {
      PromptButtonNumber = b;
      DriverRunning = 0;
    }
  }

  SendFeatureReport(MouseCommand::Wheel, static_cast<std::uint8_t>(p.WheelMode), 0);

  for (int l = 0; l < DpiLevelCount; ++l) DownloadedDpiStep[l] = p.DpiStep[l].load();
  DownloadedLedMode = p.LedMode.load();
  const std::int32_t level = p.DpiLevel;
  SendDpiLed(level, DownloadedDpiStepAt(level), p.LedMode);

  RequestRepaint();

  if (PointerSpeedControl* speed = SystemPointerSpeed.load(); speed && speed->GetMouseSpeed()) {
    AppliedPointerSpeed = SpeedToApply(p.PointerSpeed);
    speed->SetMouseSpeed(AppliedPointerSpeed);
  }

  return SaveProfile(ConfigFilePath, n, p) && saved;
}

void Driver::CloseDeviceSession() {
  if (DeviceLink.WriteHandle.load()) SendFeatureReport(MouseCommand::Close, 0, 0);
  if (PointerSpeedControl* speed = SystemPointerSpeed.load(); speed && speed->GetMouseSpeed()) {
    speed->SetMouseSpeed(NeutralPointerSpeed);
  }
}

}  // namespace korvane
