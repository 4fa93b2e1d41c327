// korvane-demo: the program on the emulated mouse, with the virtual-mouse panel beside its window.
// Input is injected into the X display as the real program does (when the display has XTest);
// the system pointer speed is only shown in the panel, so the demo leaves the desktop's own alone.
#include <memory>

#include <QApplication>

#include "app/cqov_gmouse_app.h"
#include "app/focus_following.h"
#include "app/program_language.h"
#include "app/qt_messages.h"
#include "app/real_platform.h"
#include "app/terminate_signal.h"
#include "device/emulated_mouse.h"
#include "device/worker_threads.h"
#include "platform/log.h"
#include "profile/app_rules.h"
#include "virtual_mouse_panel.h"

int main(int argc, char** argv) {
  // Its own instance name: the demo may run beside the real program.
  korvane::CQOV_GMouseApp theApp(QStringLiteral("CQOV_GMouseApp-demo"));
  korvane::RouteQtMessages();
  const korvane::DesktopSession session = korvane::SessionFromEnvironment();
  korvane::ChooseQtPlatform(session);
  QApplication application(argc, argv);
  korvane::DisplayOpened();
  korvane::SetUpLanguage();
  korvane::EmulatedMouse mouse;
  korvane::PointerSpeedDouble pointerSpeed;
  // Input and shell actions as the program opens them, but input through XTest only: the demo
  // makes no uinput device on the machine it is shown on.
  korvane::ServiceNeeds needs;
  needs.input = needs.shell = true;
  needs.onlyInput = korvane::InputBackend::XTest;
  korvane::RealServices real = korvane::OpenRealServices(session, needs);
  korvane::PlatformServices services = korvane::ProgramServices(real);
  services.hid = &mouse;
  services.pointerSpeed = &pointerSpeed;
  // The pointer speed stays in the panel: the demo leaves the desktop's own alone.
  korvane::LogInfo(korvane::BackendsLine("emulated", korvane::InputBackendName(real.inputBackend), "panel"));
  korvane::EndOnDisplayLoss(korvane::OnDisplayOf(real));

  std::unique_ptr<korvanedemo::VirtualMousePanel> panel;
  const bool ran = theApp.InitInstance(services, [&](korvane::CQOV_GMouseDlg& window) {
    // The session bus interface, and the profile that follows the application in front.
    korvane::FollowTheFocus(window, session, korvane::AppRulesFilePath());
    panel = std::make_unique<korvanedemo::VirtualMousePanel>(mouse, pointerSpeed, korvanedemo::PanelWidthBeside(window));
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
