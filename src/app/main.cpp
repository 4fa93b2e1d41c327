// korvane: the program on the real mouse (hidraw), with the session's pointer speed, uinput or
// XTest input and shell actions.
//
//   korvane [--hidden]
//
// --hidden (the login autostart entry's): start-up as usual, then straight into the tray (only
// minimised where there is no tray); without the mouse, it waits there for the mouse instead of
// telling the user and ending.
//
// Exit status: 0, or 1 when start-up could not go on, there is no display or the display went
// away.
#include <QApplication>

#include "app/cqov_gmouse_app.h"
#include "app/focus_following.h"
#include "app/program_language.h"
#include "app/qt_messages.h"
#include "app/real_platform.h"
#include "app/start_up.h"
#include "app/terminate_signal.h"
#include "device/worker_threads.h"
#include "platform/log.h"
#include "profile/app_rules.h"
#include "profile/app_paths.h"

int main(int argc, char** argv) {
  korvane::CQOV_GMouseApp theApp;
  korvane::RouteQtMessages();
  const korvane::DesktopSession session = korvane::SessionFromEnvironment();
  korvane::ChooseQtPlatform(session);
  QApplication application(argc, argv);
  korvane::DisplayOpened();
  korvane::EndOnTerminateSignal();
  korvane::SetUpLanguage();
  // The pointer speed follows the mouse in use (device.ini's pair, set by theApp), and the desktop's
  // own speed is kept in the user's folder while ours is applied. Input: uinput, else XTest, else
  // none (logged with the reason).
  korvane::RealServices real = korvane::OpenRealServices(
      session, korvane::ServiceNeeds::All(korvane::AppDirectory / korvane::PointerSpeedKeepFile));
  korvane::PlatformServices services = korvane::ProgramServices(real);
  korvane::LogInfo(real.Backends());
  korvane::EndOnDisplayLoss(korvane::OnDisplayOf(real));
  const bool hidden = QApplication::arguments().contains(QStringLiteral("--hidden"));
  // The login's autostart waits in the tray for a mouse that is not plugged in yet.
  services.waitForMouse = hidden;
  theApp.InitInstance(services, [hidden, &session](korvane::CQOV_GMouseDlg& window) {
    // The session bus interface, and the profile that follows the application in front.
    korvane::FollowTheFocus(window, session, korvane::AppRulesFilePath());
    if (hidden) window.HideToTray();
  });
  // The workers use the services above and the process-wide state; they end before either goes.
  korvane::StopWorkers();
  // 1 when start-up could not go on (a skin file missing, no usable mouse).
  return korvane::StartUpExitStatus();
}
