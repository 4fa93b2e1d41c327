// korvane: the program on the real mouse (hidraw), with the session's pointer speed, uinput or
// XTest input and shell actions.
//
//   korvane [--hidden] [--help] [--version]
//
// --hidden (the login autostart entry's): start-up as usual, then straight into the tray (only
// minimised where there is no tray); without the mouse, it waits there for the mouse instead of
// telling the user and ending.
//
// Exit status: 0 (also when SIGTERM, SIGINT or SIGHUP ended it), 1 when start-up could not go on,
// there is no display or the display went away, 2 for an unknown option.
#include "app/life/app_directory.h"
#include "app/desktop/bus_service.h"
#include "app/life/program_run.h"
#include "app/life/real_platform.h"
#include "app/life/single_instance.h"
#include "profile/app_paths.h"

int main(int argc, char** argv) {
  korvane::ProgramParts parts{
      .description = {.name = "korvane",
                      .summary = "Configures the Korva USB gaming mouse and drives its host-side functions.",
                      .takesHidden = true},
      .instanceName = QString::fromUtf8(korvane::SingleInstanceName),
      .busName = QString::fromLatin1(korvane::BusName),
      // The pointer speed follows the mouse in use (device.ini's pair, set by the application
      // object), and the desktop's own speed is kept in the user's folder while ours is applied.
      // Input: uinput, else XTest, else none (logged with the reason).
      .needs = [] { return korvane::ServiceNeeds::All(korvane::AppDirectory / korvane::PointerSpeedKeepFile); },
      .bind = [](korvane::PlatformServices&, const korvane::RealServices& real) { return real.Backends(); },
      .shown = {},
      .ended = {},
  };
  return korvane::RunProgram(argc, argv, parts);
}
