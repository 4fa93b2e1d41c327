/*
 * Carries out the desktop actions by handing fixed argument vectors to a ShellActions, with the
 * home folder looked up here through the user database. An action reports nothing to its caller;
 * when no program starts, the log says so.
 */
#include "platform/shell_actions.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/log.h"

namespace korvane {
namespace {

// From the password database rather than the environment; "/" when the user has none.
std::string HomeFolder() {
  // sysconf gives -1 when it has no fixed limit; the buffer then gets 16384 bytes.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found left null, so both are checked. pw_dir points into
  // buffer, and returning a std::string copies it before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] != '\0')
    return found->pw_dir;
  return "/";
}

}  // namespace

void OpenComputerFolder(ShellActions& shell) {
  if (!shell.Start({"xdg-open", HomeFolder()}))
    LogFailure(Fault::System, "cannot open the home folder: cannot start", "xdg-open");
}

void LockWorkStation(ShellActions& shell) {
  // The fallback runs when loginctl cannot start (-1) as well as when it ends with a failure
  // status.
  if (shell.Run({"loginctl", "lock-session"}) != 0 && !shell.Start({"xdg-screensaver", "lock"}))
    LogFailure(Fault::System, "cannot lock the session: neither starts", "loginctl lock-session, xdg-screensaver lock");
}

void StartCalculator(ShellActions& shell) {
  constexpr const char* Calculators[] = {"gnome-calculator", "kcalc",         "mate-calc",
                                         "galculator",       "qalculate-gtk", "xcalc"};
  std::string tried;
  for (const char* program : Calculators) {
    if (shell.Start({program})) return;
    // After two failures this reads "gnome-calculator, kcalc".
    tried += tried.empty() ? program : std::string(", ") + program;
  }
  LogFailure(Fault::System, "cannot start a calculator: none of these starts", tried);
}

void StartTerminal(ShellActions& shell) {
  if (!shell.Start({"x-terminal-emulator"}))
    LogFailure(Fault::System, "cannot open a terminal: cannot start", "x-terminal-emulator");
}

}  // namespace korvane
