// The application object: made first, it fixes where the program's data lives, then keeps one
// copy of the program running per user and runs the main window until it is destroyed.
#pragma once

#include <functional>

#include <QString>

#include "app/main_window.h"
#include "app/platform_services.h"
#include "app/single_instance.h"

namespace korvane {

class CQOV_GMouseApp {
 public:
  // Sets the data folders from the executable's folder (UseDataFolders) and the mouse's identity
  // pair from device.ini when it names one.
  explicit CQOV_GMouseApp(QString instanceName = QString::fromUtf8(SingleInstanceName));

  // The single-instance rule, then RunMainWindow. Returns true once the window was destroyed,
  // false at once in a later copy (the first copy's window was asked to come back). Needs the
  // QApplication.
  bool InitInstance(const PlatformServices& services, const std::function<void(CQOV_GMouseDlg&)>& shown = {});

 private:
  QString instanceName_;
};

}  // namespace korvane
