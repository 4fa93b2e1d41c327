// korvane-demo: the program on the emulated mouse, with the virtual-mouse panel beside its window.
// Input is injected into the X display as the real program does (when the display has XTest);
// the system pointer speed is only shown in the panel, so the demo leaves the desktop's own alone.
#include <memory>

#include <QApplication>

#include "app/bus_service.h"
#include "app/cqov_gmouse_app.h"
#include "app/program_language.h"
#include "app/qt_messages.h"
#include "app/terminate_signal.h"
#include "device/emulated_mouse.h"
#include "device/worker_threads.h"
#include "platform/log.h"
#include "virtual_mouse_panel.h"

int main(int argc, char** argv) {
  // Its own instance name: the demo may run beside the real program.
  korvane::CQOV_GMouseApp theApp(QStringLiteral("CQOV_GMouseApp-demo"));
  korvane::RouteQtMessages();
  korvane::ChooseQtPlatform(korvane::SessionFromEnvironment());
  QApplication application(argc, argv);
  korvane::DisplayOpened();
  korvane::SetUpLanguage();
  korvane::EmulatedMouse mouse;
  korvane::PointerSpeedDouble pointerSpeed;
  std::unique_ptr<korvane::InputInjector> injector = korvane::OpenXTestInjector();
  korvane::SpawnShellActions shell;
  korvane::PlatformServices services;
  services.hid = &mouse;
  services.pointerSpeed = &pointerSpeed;
  services.injector = injector.get();
  services.shell = &shell;
  // The pointer speed stays in the panel: the demo leaves the desktop's own alone.
  korvane::LogInfo(korvane::BackendsLine("emulated", injector ? "xtest" : "none", "panel"));
  korvane::EndOnDisplayLoss({.injector = injector != nullptr, .pointerSpeed = false});

  std::unique_ptr<korvanedemo::VirtualMousePanel> panel;
  const bool ran = theApp.InitInstance(services, [&](korvane::CQOV_GMouseDlg& window) {
    // The session bus interface; no rules follow applications yet.
    korvane::OfferToDesktop(window, nullptr);
    panel = std::make_unique<korvanedemo::VirtualMousePanel>(mouse, pointerSpeed);
    korvanedemo::PlaceBeside(window, *panel);
    panel->show();
  });
  if (ran && panel && panel->isVisible()) {
    panel->ShowProgramEnded();
    QApplication::exec();
  }
  korvane::StopWorkers();
  return 0;
}
