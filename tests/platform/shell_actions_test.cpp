#include "platform/shell_actions.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The home comes from the user database, not from the HOME variable, and is "/" when there is no
// entry or an empty one. The result must equal the folder that OpenComputerFolder passes, or the
// first test fails.
std::string Home() {
  passwd* p = getpwuid(getuid());
  return p && p->pw_dir && *p->pw_dir ? p->pw_dir : "/";
}

TEST(ShellActions, EachFunctionStartsItsFixedArgumentVector) {
  RecordingShellActions shell;
  OpenComputerFolder(shell);
  LockWorkStation(shell);
  StartCalculator(shell);
  StartTerminal(shell);
  const std::vector<ArgumentVector> expected = {
      {"xdg-open", Home()},
      {"loginctl", "lock-session"},
      {"gnome-calculator"},
      {"x-terminal-emulator"},
  };
  // The comparison covers the order and the absence of extra calls: a lock that succeeds tries no
  // screensaver, and a calculator that starts ends the search.
  EXPECT_EQ(shell.Calls(), expected);
}

TEST(ShellActions, LockFallsBackToTheScreensaverWhenLoginctlFails) {
  RecordingShellActions shell;
  // The two ways to fail are distinct, a program that runs and returns 1 and one that can't be
  // started, and both must lead to the same second call.
  shell.SetExitStatus("loginctl", 1);
  LockWorkStation(shell);
  RecordingShellActions noLoginctl;
  noLoginctl.SetMissing("loginctl");
  LockWorkStation(noLoginctl);
  const std::vector<ArgumentVector> expected = {{"loginctl", "lock-session"}, {"xdg-screensaver", "lock"}};
  EXPECT_EQ(shell.Calls(), expected);
  EXPECT_EQ(noLoginctl.Calls(), expected);
}

TEST(ShellActions, TheFirstCalculatorThatStartsIsTheOne) {
  RecordingShellActions shell;
  shell.SetMissing("gnome-calculator");
  shell.SetMissing("kcalc");
  StartCalculator(shell);
  // Missing candidates are recorded as calls as well; the list ends at mate-calc because that one
  // starts.
  const std::vector<ArgumentVector> expected = {{"gnome-calculator"}, {"kcalc"}, {"mate-calc"}};
  EXPECT_EQ(shell.Calls(), expected);
}

TEST(SpawnShellActions, RunsProgramsAndReportsTheirStatus) {
  SpawnShellActions shell;
  EXPECT_EQ(shell.Run({"true"}), 0);
  EXPECT_EQ(shell.Run({"false"}), 1);
  // A program that can't be started gives -1, which no exit status can be, as those run from 0 to
  // 255.
  EXPECT_EQ(shell.Run({"korvane-no-such-program"}), -1);
  EXPECT_FALSE(shell.Start({"korvane-no-such-program"}));
  EXPECT_FALSE(shell.Start({}));
  EXPECT_TRUE(shell.Start({"true"}));
}

// An argument is one argument, whatever it holds: nothing is read by a shell.
TEST(SpawnShellActions, PassesArgumentsWithoutAShell) {
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "spawn";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string name = "a b;$(touch injected)|`x`";
  SpawnShellActions shell;
  ASSERT_EQ(shell.Run({"touch", (dir / name).string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / name));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(SpawnShellActions, StartedProgramsGetNoDescriptorOfOurs) {
  int fd = open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec
  ASSERT_GE(fd, 3);
  SpawnShellActions shell;
  // /proc/self is the test program's own entry, so status 1 means that the descriptor didn't reach
  // it.
  EXPECT_EQ(shell.Run({"test", "-e", "/proc/self/fd/" + std::to_string(fd)}), 1);
  // The counter-check: standard error is passed on, which shows that the lookup works and that the
  // 1 above isn't due to a missing /proc.
  EXPECT_EQ(shell.Run({"test", "-e", "/proc/self/fd/2"}), 0);
  close(fd);
}

}  // namespace
}  // namespace korvane
