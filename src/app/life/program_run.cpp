#include "app/life/program_run.h"

#include <cstdio>
#include <vector>

#include <QApplication>

#include "app/life/cqov_gmouse_app.h"
#include "app/desktop/focus_following.h"
#include "app/life/program_language.h"
#include "app/life/qt_messages.h"
#include "app/life/real_platform.h"
#include "app/life/start_up.h"
#include "app/life/terminate_signal.h"
#include "device/worker_threads.h"
#include "platform/desktop_session.h"
#include "platform/log.h"
#include "profile/app_rules.h"

namespace korvane {

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
  const CommandLine line = ReadCommandLine(parts.description, std::vector<std::string>(argv + 1, argv + argc));
  if (line.endWith) {
    std::fputs(line.out.c_str(), stdout);
    std::fputs(line.err.c_str(), stderr);
    return *line.endWith;
  }
  CatchEndingSignals();

  RouteQtMessages();
  const DesktopSession session = SessionFromEnvironment();
  ChooseQtPlatform(session);
  QApplication application(argc, argv);
  DisplayOpened();
  if (const std::optional<std::string> unknown =
          UnknownLeftOver(parts.description, QApplication::arguments().mid(1))) {
    std::fputs(unknown->c_str(), stderr);
    return UsageExitStatus;
  }

  CQOV_GMouseApp theApp(parts.instanceName, parts.busName);
  // A later copy opens nothing: the first one's window comes back.
  if (!theApp.ClaimInstance()) return 0;
  EndOnTerminateSignal();
  SetUpLanguage();

  ServiceNeeds needs = parts.needs();
  needs.mice = theApp.driver.SearchedPairs();
  RealServices real = OpenRealServices(session, needs);
  PlatformServices services = ProgramServices(real);
  LogInfo(parts.bind(services, real));
  EndOnDisplayLoss(OnDisplayOf(real, theApp.driver));
  // The login's autostart waits in the tray for a mouse that is not plugged in yet.
  services.waitForMouse = line.hidden;

  theApp.InitInstance(services, [&](CQOV_GMouseDlg& window) {
    // The session bus interface, and the profile that follows the application in front.
    FollowTheFocus(window, session, AppRulesFilePath());
    if (parts.shown) parts.shown(window);
    if (line.hidden) window.HideToTray();
  });
  if (parts.ended) parts.ended();
  // The workers use the services above and the driver; they end before either goes.
  theApp.driver.workers.Stop();
  if (EndedBySignal()) return 0;
  // 1 when start-up could not go on (a skin file missing, no usable mouse).
  return StartUpExitStatus();
}

}  // namespace korvane
