#include "platform/shell_actions.h"

#include <pwd.h>
#include <unistd.h>

namespace korvane {
namespace {

// From the password database rather than the environment; "/" when the user has none.
std::string HomeFolder() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] != '\0')
    return found->pw_dir;
  return "/";
}

}  // namespace

void OpenComputerFolder(ShellActions& shell) { shell.Start({"xdg-open", HomeFolder()}); }

void LockWorkStation(ShellActions& shell) {
  if (shell.Run({"loginctl", "lock-session"}) != 0) shell.Start({"xdg-screensaver", "lock"});
}

void StartCalculator(ShellActions& shell) {
  for (const char* program : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"})
    if (shell.Start({program})) return;
}

void StartTerminal(ShellActions& shell) { shell.Start({"x-terminal-emulator"}); }

}  // namespace korvane
