/*
 * Turns each desktop action into fixed argument vectors for the ShellActions it is given. The
 * functions keep no state and return nothing, so a failure shows only in the log.
 */
#include "platform/shell/shell_actions.h"

#include "platform/log.h"
#include "platform/user_home.h"

namespace korvane {

void OpenComputerFolder(ShellActions& shell) {
  // The password database's home, not the environment's: a started program's folder must not
  // depend on what HOME happens to say.
  if (!shell.Start({"xdg-open", UserHomeFolder(nullptr).string()}))
    LogFailure(Fault::System, "cannot open the home folder: cannot start", "xdg-open");
}

void LockWorkStation(ShellActions& shell) {
  // Run rather than Start, because the exit status decides: a loginctl that starts but ends with 1
  // still leads to the screensaver command.
  if (shell.Run({"loginctl", "lock-session"}) != 0 && !shell.Start({"xdg-screensaver", "lock"}))
    LogFailure(Fault::System, "cannot lock the session: neither starts", "loginctl lock-session, xdg-screensaver lock");
}

void StartCalculator(ShellActions& shell) {
  constexpr const char* Calculators[] = {"gnome-calculator", "kcalc",         "mate-calc",
                                         "galculator",       "qalculate-gtk", "xcalc"};
  std::string tried;
  for (const char* program : Calculators) {
    // The first successful start ends the search; how that program ends later plays no part.
    if (shell.Start({program})) return;
    tried += tried.empty() ? program : std::string(", ") + program;
  }
  LogFailure(Fault::System, "cannot start a calculator: none of these starts", tried);
}

void StartTerminal(ShellActions& shell) {
  if (!shell.Start({"x-terminal-emulator"}))
    LogFailure(Fault::System, "cannot open a terminal: cannot start", "x-terminal-emulator");
}

}  // namespace korvane
