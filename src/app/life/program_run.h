// The one start-up of korvane and korvane-demo, in this order:
//    1  the command line (--help, --version and an unknown option end here, before a file is made
//       or a device opened); the ending signals caught from now on
//    2  Qt's messages routed to the log; the desktop session read, Qt's platform chosen for it
//    3  the QApplication (no display: one log line, status 1); an option Qt did not take ends
//       here with status 2
//    4  the application object (the data folders, the mouse's identity pair); the single
//       instance (a later copy has the first one's window shown and ends here, status 0)
//    5  the ending signals end the program through Shutdown from now on; the language
//    6  the services the program needs, opened for the session, with the program's own in place
//       of some (the demo's emulated mouse and pointer speed); the log's backends line; the
//       display's loss ends the program from now on
//    7  the main window's run; once the window is shown: the bus service and the profile that
//       follows the application in front, then the program's own part (the demo's panel);
//       --hidden goes to the tray
//    8  after the window went, the program's own end (the demo's panel stays, unless a signal
//       ended the program); the workers stopped
// Exit status: 0 (also when an ending signal ended it, at any step from 1 on), 1 when start-up
// could not go on, 2 for an unknown option. The window, with the focus source it owns (KWin's
// script unloaded), is gone before this returns.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "app/life/command_line.h"
#include "app/window/platform_services.h"
#include "services/real_services.h"

namespace korvane {

class CQOV_GMouseDlg;

struct ProgramParts {
  ProgramDescription description;
  // The single instance's names: the local socket's (without a session bus) and the bus name.
  QString instanceName;
  QString busName;
  // The services to open, asked once the data folders are known.
  std::function<ServiceNeeds()> needs;
  // The services bound (those opened, as ProgramServices binds them) with the program's own put
  // in; returns the log's backends line.
  std::function<std::string(PlatformServices&, const RealServices&)> bind;
  // Once the window is shown (step 7); may be empty.
  std::function<void(CQOV_GMouseDlg&)> shown;
  // After the window went (step 8), also when an ending signal ended it (EndedBySignal); the
  // program's own windows go here, before the QApplication. May be empty.
  std::function<void()> ended;
};

int RunProgram(int argc, char** argv, const ProgramParts& parts);

}  // namespace korvane
