// The application object: made first, it fixes where the program's data lives, then keeps one
// copy of the program running per user and runs the main window until it is destroyed.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "app/desktop/bus_service.h"
#include "app/window/main_window.h"
#include "app/window/platform_services.h"
#include "app/life/single_instance.h"

namespace korvane {

class CQOV_GMouseApp {
 public:
  // Sets the data folders from the executable's folder (UseDataFolders) and the driver's mouse
  // identity pair from device.ini when it names one. busName: the copy's name on the session bus.
  explicit CQOV_GMouseApp(QString instanceName = QString::fromUtf8(SingleInstanceName),
                          QString busName = QString::fromLatin1(BusName));

  // The single-instance rule (the bus name on the session bus, else the local socket): true when
  // this copy runs, false in a later copy (the first copy's window was asked to come back), which
  // must end. The name stays this copy's while the object lives. Needs the QApplication.
  bool ClaimInstance();

  // ClaimInstance (unless claimed already), then RunMainWindow. Returns true once the window was
  // destroyed, false at once in a later copy.
  bool InitInstance(const PlatformServices& services, const std::function<void(CQOV_GMouseDlg&)>& shown = {});

  // The program's driver: made with the application object, so that it outlives the window, the
  // bus service, the follower and (the program stops them before it returns) the workers.
  Driver driver;

 private:
  QString instanceName_;
  QString busName_;
  std::unique_ptr<SingleInstance> instance_;
};

}  // namespace korvane
