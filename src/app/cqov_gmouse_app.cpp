#include "app/cqov_gmouse_app.h"

#include <QApplication>

#include "app/app_directory.h"
#include "app/start_up.h"
#include "device/device_discovery.h"
#include "profile/app_paths.h"

namespace korvane {

CQOV_GMouseApp::CQOV_GMouseApp(QString instanceName) : instanceName_(std::move(instanceName)) {
  UseDataFolders(ExecutableDirectory());
  SetMouseIdentity(ReadIdentityOverride(DeviceFilePath));
}

bool CQOV_GMouseApp::InitInstance(const PlatformServices& services,
                                  const std::function<void(CQOV_GMouseDlg&)>& shown) {
  SingleInstance instance(instanceName_);
  if (!instance.Claim([] {
        if (CQOV_GMouseDlg* window = FindMainWindow()) window->Restore();
      }))
    return false;
  // The program ends with its main window, never because no window is visible (hidden in the
  // tray, or between message boxes).
  QApplication::setQuitOnLastWindowClosed(false);
  RunMainWindow(services, shown);
  return true;
}

}  // namespace korvane
