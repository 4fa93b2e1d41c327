/*
 * Checks the desktop actions at two levels. The functions such as LockWorkStation run against a
 * recorder that notes argument vectors and can be told that a program is missing or fails, which
 * shows their choice and order of programs without starting one. SpawnShellActions is then run
 * with real processes, to see exit statuses, reaping, argument passing and inherited descriptors.
 * Tests that look at the log put their own sink in place for as long as they run.
 */
#include "platform/shell/shell_actions.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "support/eventually.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// Takes the home folder from the password database, not from $HOME; a missing entry or an empty
// folder gives "/".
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
  EXPECT_EQ(shell.Calls(), expected);
}

TEST(ShellActions, LockFallsBackToTheScreensaverWhenLoginctlFails) {
  RecordingShellActions shell;
  shell.SetExitStatus("loginctl", 1);
  LockWorkStation(shell);
  // A second recorder, because a program that cannot start is a different failure from one that
  // ends with status 1; both must lead to the same fallback.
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
  // The recorder also notes attempts that fail, so the two missing programs are listed before the
  // one that starts, and nothing is tried after it.
  const std::vector<ArgumentVector> expected = {{"gnome-calculator"}, {"kcalc"}, {"mate-calc"}};
  EXPECT_EQ(shell.Calls(), expected);
}

// The log's lines, kept from any thread.
class LogLines {
 public:
  // The sink holds this object's address, so the object must stay in place until its destructor
  // takes the sink away.
  LogLines() {
    SetLogSink([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogLines() { SetLogSink({}); }
  // Returns a copy made under the lock, so a test can go through the lines while another thread
  // adds more.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

struct NotInstalledCase {
  const char* what;
  std::vector<std::string> missing;
  std::function<void(ShellActions&)> function;
  std::vector<std::string> named;  // what the one log line names
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const NotInstalledCase& c, std::ostream* os) { *os << c.what; }

class NotInstalledTest : public testing::TestWithParam<NotInstalledCase> {};

TEST_P(NotInstalledTest, AFunctionWithoutItsProgramSaysSoInOneLine) {
  LogLines log;
  RecordingShellActions shell;
  for (const std::string& program : GetParam().missing) shell.SetMissing(program);
  GetParam().function(shell);
  const std::vector<std::string> lines = log.Lines();
  // One line is expected however many programs were tried: the calculator's six missing candidates
  // still give one, checked for the first and the last name.
  ASSERT_EQ(lines.size(), 1u);
  for (const std::string& name : GetParam().named) EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Functions, NotInstalledTest,
    testing::Values(NotInstalledCase{"file_manager", {"xdg-open"}, OpenComputerFolder, {"xdg-open"}},
                    NotInstalledCase{"terminal", {"x-terminal-emulator"}, StartTerminal, {"x-terminal-emulator"}},
                    NotInstalledCase{"calculator",
                                     {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"},
                                     StartCalculator,
                                     {"gnome-calculator", "xcalc"}},
                    NotInstalledCase{
                        "lock", {"loginctl", "xdg-screensaver"}, LockWorkStation, {"loginctl", "xdg-screensaver"}}),
    [](const testing::TestParamInfo<NotInstalledCase>& info) { return std::string(info.param.what); });

TEST(ShellActions, AFunctionWhoseProgramStartsLogsNothing) {
  LogLines log;
  RecordingShellActions shell;
  // With the first calculator missing, the fallback has to start another one; a fallback that
  // succeeds must stay silent too.
  shell.SetMissing("gnome-calculator");
  OpenComputerFolder(shell);
  StartCalculator(shell);
  StartTerminal(shell);
  LockWorkStation(shell);
  EXPECT_TRUE(log.Lines().empty());
}

struct EndCase {
  const char* what;
  const char* script;
  const char* logged;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class StartedProgramEndTest : public testing::TestWithParam<EndCase> {};

// A started program is reaped when it ends (no zombie is left), and a failed end is logged with
// its name.
TEST_P(StartedProgramEndTest, IsReapedAndAFailedEndIsLogged) {
  // Declared before the shell and so destroyed after it, which keeps the sink in place for the
  // shell's whole life.
  LogLines log;
  SpawnShellActions shell;
  ASSERT_TRUE(shell.Start({"sh", "-c", GetParam().script}));
  // Start does not report how the program ended, so the test waits for the log line that does.
  ASSERT_TRUE(Eventually([&] { return !log.Lines().empty(); }));
  const std::string line = log.Lines()[0];
  EXPECT_NE(line.find(GetParam().logged), std::string::npos) << line;
  // The process id is read out of the log line: 5 skips the length of "(pid ", and stoi stops at
  // the first character that is not a digit.
  const std::size_t pid = line.find("(pid ");
  ASSERT_NE(pid, std::string::npos) << line;
  errno = 0;
  // Signal 0 sends nothing and just looks the process up. A zombie would still be found, so ESRCH
  // shows that it was reaped.
  EXPECT_EQ(kill(std::stoi(line.substr(pid + 5)), 0), -1) << "still there (a zombie)";
  EXPECT_EQ(errno, ESRCH);
}

// In the second script $$ is the shell's own process id, so sh itself dies by the signal instead
// of exiting with a status.
INSTANTIATE_TEST_SUITE_P(Ends, StartedProgramEndTest,
                         testing::Values(EndCase{"failure_status", "exit 3", "ended with status 3: sh"},
                                         EndCase{"signal", "kill -TERM $$", "ended by SIGTERM: sh"}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

TEST(SpawnShellActions, RunsProgramsAndReportsTheirStatus) {
  SpawnShellActions shell;
  EXPECT_EQ(shell.Run({"true"}), 0);
  EXPECT_EQ(shell.Run({"false"}), 1);
  // -1 tells a program that could not be started from one that ran and failed, like false with its
  // 1.
  EXPECT_EQ(shell.Run({"korvane-no-such-program"}), -1);
  EXPECT_FALSE(shell.Start({"korvane-no-such-program"}));
  EXPECT_FALSE(shell.Start({}));
  EXPECT_TRUE(shell.Start({"true"}));
}

// An argument is one argument, whatever it holds: nothing is read by a shell.
TEST(SpawnShellActions, PassesArgumentsWithoutAShell) {
  const std::filesystem::path dir = FreshTestFolder("spawn");
  // A shell would split this name at the space and the semicolon and run the touch inside it.
  std::string name = "a b;$(touch injected)|`x`";
  SpawnShellActions shell;
  ASSERT_EQ(shell.Run({"touch", (dir / name).string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / name));
  // A single entry, together with the check above, shows that touch received the whole name as one
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(SpawnShellActions, StartedProgramsGetNoDescriptorOfOurs) {
  int fd = open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec
  // Descriptors 0 to 2 are the standard streams, which a started program may keep, so the test
  // needs a higher one; a failed open (-1) stops here too.
  ASSERT_GE(fd, 3);
  SpawnShellActions shell;
  // /proc/self is the started test program itself, so status 1 means that the descriptor did not
  // reach it.
  EXPECT_EQ(shell.Run({"test", "-e", "/proc/self/fd/" + std::to_string(fd)}), 1);
  // Standard error is found in the same way, which shows that the 1 above comes from the closed
  // descriptor and not from a lookup that cannot work.
  EXPECT_EQ(shell.Run({"test", "-e", "/proc/self/fd/2"}), 0);
  close(fd);
}

}  // namespace
}  // namespace korvane
