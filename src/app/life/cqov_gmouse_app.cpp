#include "app/life/cqov_gmouse_app.h"

#include <QApplication>
#include <QDBusConnection>

#include "app/life/app_directory.h"
#include "app/life/start_up.h"
#include "device/device_discovery.h"
#include "profile/app_paths.h"

namespace korvane {

CQOV_GMouseApp::CQOV_GMouseApp(QString instanceName, QString busName)
    : instanceName_(std::move(instanceName)), busName_(std::move(busName)) {
  UseDataFolders(ExecutableDirectory());
  driver.SetMouseIdentity(ReadIdentityOverride(DeviceFilePath));
}

bool CQOV_GMouseApp::ClaimInstance() {
  instance_ = std::make_unique<SingleInstance>(instanceName_, QDBusConnection::sessionBus(), busName_);
  if (instance_->Claim([] {
        if (CQOV_GMouseDlg* window = FindMainWindow()) window->Restore();
      }))
    return true;
  instance_.reset();
  return false;
}

bool CQOV_GMouseApp::InitInstance(const PlatformServices& services,
                                  const std::function<void(CQOV_GMouseDlg&)>& shown) {
  if (!instance_ && !ClaimInstance()) return false;
  // The program ends with its main window, never because no window is visible (hidden in the
  // tray, or between message boxes).
  QApplication::setQuitOnLastWindowClosed(false);
  RunMainWindow(driver, services, shown);
  return true;
}

}  // namespace korvane
