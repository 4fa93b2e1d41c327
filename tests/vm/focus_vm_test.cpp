// The sway focus source against a real sway (headless, in the VM's desktop): two native Wayland
// clients (foot, each with an app_id of its own) focused in turn with swaymsg, as a user's key
// binding would, are reported by their app_id. A program of its own: the source runs on Qt's
// event loop. The image has sway and foot with run-vm-tests.sh --desktop.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "desktop_user.h"
#include "platform/focus/focus_backends.h"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string TextOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program to its end with its output into file; its exit status.
int RunToEnd(std::vector<std::string> argv, const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (!spawned || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SwayFocus, TwoClientsFocusedInTurnAreReportedByTheirAppId) {
  if (!std::filesystem::exists("/usr/bin/sway") || !std::filesystem::exists("/usr/bin/foot"))
    GTEST_SKIP() << "no Wayland desktop in this image (run-vm-tests.sh --desktop)";
  const std::filesystem::path home = "/tmp/korvane", runtime = "/run/user/1000";
  ASSERT_NO_FATAL_FAILURE(MakeDesktopUserFolders(home, runtime));
  const std::filesystem::path socket = runtime / "sway-ipc.sock", swayOut = home / "sway-focus.out";
  // Left by an earlier desktop in this VM: sway takes SWAYSOCK only for a path that is free.
  std::filesystem::remove(socket);
  std::filesystem::remove("/run/seatd.sock");
  std::ofstream(home / ".config/sway/config") << "xwayland disable\n"
                                                 "default_border none\n"
                                                 "exec /usr/bin/foot --app-id=korvane-first /bin/sleep 600\n"
                                                 "exec /usr/bin/foot --app-id=korvane-second /bin/sleep 600\n";
  // The VM has no virtual terminal for seatd to switch: the seat is always the user's.
  setenv("SEATD_VTBOUND", "0", 1);
  const pid_t seatd = fork();
  if (seatd == 0) {
    execl("/usr/sbin/seatd", "/usr/sbin/seatd", "-g", "korvane", nullptr);
    _exit(127);
  }
  ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists("/run/seatd.sock"); }, 30s));
  const pid_t sway = SpawnAsDesktopUser(
      {"/usr/bin/sway", "-d"},
      {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "PATH=/usr/bin:/bin", "LIBSEAT_BACKEND=seatd",
       "WLR_BACKENDS=headless,libinput", "WLR_RENDERER=pixman", "SWAYSOCK=" + socket.string(), "LANG=C.UTF-8"},
      swayOut);
  ASSERT_GT(sway, 0);
  struct EndDesktop {
    pid_t sway, seatd;
    ~EndDesktop() {
      kill(-sway, SIGTERM);  // sway's session: the foot windows and their sleeps too
      waitpid(sway, nullptr, 0);
      kill(seatd, SIGTERM);
      waitpid(seatd, nullptr, 0);
    }
  } endDesktop{sway, seatd};

  setenv("SWAYSOCK", socket.c_str(), 1);
  const std::filesystem::path tree = home / "tree.json";
  const bool both = WaitUntil([&] {
    if (RunToEnd({"/usr/bin/swaymsg", "-r", "-t", "get_tree"}, tree) != 0) return false;
    const std::string text = TextOf(tree);
    return text.find("\"korvane-first\"") != std::string::npos && text.find("\"korvane-second\"") != std::string::npos;
  }, 120s);
  if (!both) std::printf("sway:\n%s\ntree:\n%s\n", TextOf(swayOut).c_str(), TextOf(tree).c_str());
  ASSERT_TRUE(both);

  std::vector<std::string> reported;
  const auto source = MakeSwayFocusSource(socket, [&](const ApplicationNames& names) { reported.push_back(names.size() == 1 ? names[0] : "not one name"); });
  ASSERT_NE(source, nullptr);
  const auto lastReported = [&](const std::string& application) {
    return WaitUntil([&] {
      QCoreApplication::processEvents();
      return !reported.empty() && reported.back() == application;
    }, 30s);
  };
  for (const std::string app : {"korvane-first", "korvane-second", "korvane-first"}) {
    EXPECT_EQ(RunToEnd({"/usr/bin/swaymsg", "[app_id=\"" + app + "\"] focus"}, home / "swaymsg.out"), 0)
        << TextOf(home / "swaymsg.out");
    EXPECT_TRUE(lastReported(app)) << app << "; reported: " << testing::PrintToString(reported);
  }
  std::printf("reported: %s\n", testing::PrintToString(reported).c_str());
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
