// korvane: the program on the real mouse (hidraw), with the X11 pointer speed, XTest input and
// shell actions.
//
//   korvane [--hidden]
//
// --hidden (the login autostart entry's): start-up as usual, then straight into the tray (only
// minimised where there is no tray).
#include <memory>

#include <QApplication>

#include "app/cqov_gmouse_app.h"
#include "app/qt_messages.h"
#include "device/worker_threads.h"
#include "platform/log.h"

int main(int argc, char** argv) {
  korvane::CQOV_GMouseApp theApp;
  korvane::RouteQtMessages();
  QApplication application(argc, argv);
  korvane::DisplayOpened();
  std::unique_ptr<korvane::HidBus> hid = korvane::MakeHidrawBus();
  std::unique_ptr<korvane::PointerSpeedControl> pointerSpeed = korvane::MakeX11PointerSpeed();
  std::unique_ptr<korvane::InputInjector> injector = korvane::OpenXTestInjector();
  korvane::SpawnShellActions shell;
  korvane::PlatformServices services;
  services.hid = hid.get();
  services.pointerSpeed = pointerSpeed.get();
  services.injector = injector.get();
  services.shell = &shell;
  korvane::LogInfo(korvane::BackendsLine("hidraw", injector.get(), "x11"));
  const bool hidden = QApplication::arguments().contains(QStringLiteral("--hidden"));
  theApp.InitInstance(services, [hidden](korvane::CQOV_GMouseDlg& window) {
    if (hidden) window.HideToTray();
  });
  // The workers use the services above and the process-wide state; they end before either goes.
  korvane::StopWorkers();
  return 0;
}
