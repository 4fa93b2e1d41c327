// The focus sources against real wlroots compositors in the VM's desktop, two native Wayland
// clients (foot, each with an app_id of its own) put in front in turn and reported by their app_id:
// sway (headless) through its IPC source, focused with swaymsg as a user's key binding would; and
// wayfire (on the VM's DRM device) through the foreign-toplevel source. A program of its own: the
// sources run on Qt's event loop. The image has sway, wayfire and foot with run-vm-tests.sh --desktop.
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
#include <utility>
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

// seatd for the desktop user's compositor, as root; its pid once its socket is there (a failed
// assertion otherwise).
void StartSeatd(pid_t* seatd) {
  // Left by an earlier desktop in this VM.
  std::filesystem::remove("/run/seatd.sock");
  // The VM has no virtual terminal for seatd to switch: the seat is always the user's.
  setenv("SEATD_VTBOUND", "0", 1);
  *seatd = fork();
  if (*seatd == 0) {
    execl("/usr/sbin/seatd", "/usr/sbin/seatd", "-g", "korvane", nullptr);
    _exit(127);
  }
  ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists("/run/seatd.sock"); }, 30s));
}

// A process's session (its children too) ended, and the process waited for.
void EndSession(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

TEST(SwayFocus, TwoClientsFocusedInTurnAreReportedByTheirAppId) {
  if (!std::filesystem::exists("/usr/bin/sway") || !std::filesystem::exists("/usr/bin/foot"))
    GTEST_SKIP() << "no Wayland desktop in this image (run-vm-tests.sh --desktop)";
  const std::filesystem::path home = "/tmp/korvane", runtime = "/run/user/1000";
  ASSERT_NO_FATAL_FAILURE(MakeDesktopUserFolders(home, runtime));
  const std::filesystem::path socket = runtime / "sway-ipc.sock", swayOut = home / "sway-focus.out";
  // Left by an earlier desktop in this VM: sway takes SWAYSOCK only for a path that is free.
  std::filesystem::remove(socket);
  std::ofstream(home / ".config/sway/config") << "xwayland disable\n"
                                                 "default_border none\n"
                                                 "exec /usr/bin/foot --app-id=korvane-first /bin/sleep 600\n"
                                                 "exec /usr/bin/foot --app-id=korvane-second /bin/sleep 600\n";
  pid_t seatd = -1;
  ASSERT_NO_FATAL_FAILURE(StartSeatd(&seatd));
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

// The Wayland socket a compositor made in runtime (wayland-N, not its lock file), empty while there
// is none.
std::string WaylandSocketIn(const std::filesystem::path& runtime) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(runtime, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("wayland-", 0) == 0 && entry.is_socket()) return entry.path().string();
  }
  return {};
}

// wayfire 0.7 has no command to put a window in front: a window mapped takes the focus, and the
// one in front closed gives it back to the one before.
TEST(WayfireFocus, ClientsMappedAndClosedInTurnAreReportedByTheirAppId) {
  if (!std::filesystem::exists("/usr/bin/wayfire") || !std::filesystem::exists("/usr/bin/foot"))
    GTEST_SKIP() << "no wayfire in this image (run-vm-tests.sh --desktop)";
  if (!std::filesystem::exists("/dev/dri/card0"))
    GTEST_SKIP() << "no DRM device in this VM for wayfire (qemu -device cirrus-vga, the cirrus module)";
  const std::filesystem::path home = "/tmp/korvane", runtime = "/run/user/1000";
  ASSERT_NO_FATAL_FAILURE(MakeDesktopUserFolders(home, runtime));
  // Left by an earlier desktop in this VM.
  for (std::string stale = WaylandSocketIn(runtime); !stale.empty(); stale = WaylandSocketIn(runtime))
    std::filesystem::remove(stale);
  const std::filesystem::path config = home / ".config/wayfire.ini", wayfireOut = home / "wayfire.out";
  // No plugins: no animations to draw under emulation, nothing but the core's focus rules.
  std::ofstream(config) << "[core]\n"
                           "plugins =\n"
                           "xwayland = false\n";
  // Mesa opens the card itself for its renderer (seatd hands it to wlroots' DRM backend only): the
  // seat's user gets the DRM nodes, as logind's uaccess rule gives them on a desktop.
  for (const auto& node : std::filesystem::directory_iterator("/dev/dri"))
    EXPECT_EQ(chown(node.path().c_str(), 1000, 1000), 0) << node.path();
  pid_t seatd = -1;
  ASSERT_NO_FATAL_FAILURE(StartSeatd(&seatd));
  const std::vector<std::string> session = {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                                            "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  std::vector<std::string> wayfireEnv = session;
  // wlroots' DRM backend on the VM's card; llvmpipe is the only renderer there.
  for (const char* var : {"LIBSEAT_BACKEND=seatd", "WLR_BACKENDS=drm", "WLR_RENDERER_ALLOW_SOFTWARE=1"})
    wayfireEnv.emplace_back(var);
  const auto started = std::chrono::steady_clock::now();
  const pid_t wayfire = SpawnAsDesktopUser({"/usr/bin/wayfire", "-c", config.string()}, wayfireEnv, wayfireOut);
  ASSERT_GT(wayfire, 0);
  pid_t first = -1, second = -1;
  struct EndDesktop {
    const pid_t &first, &second, wayfire, seatd;
    ~EndDesktop() {
      for (const pid_t pid : {first, second, wayfire}) EndSession(pid);
      kill(seatd, SIGTERM);
      waitpid(seatd, nullptr, 0);
    }
  } endDesktop{first, second, wayfire, seatd};

  std::string socket;
  bool ended = false;
  const bool up = WaitUntil(
      [&] {
        ended = waitpid(wayfire, nullptr, WNOHANG) == wayfire;
        return ended || !(socket = WaylandSocketIn(runtime)).empty();
      },
      120s);
  if (!up || ended) std::printf("wayfire:\n%s\n", TextOf(wayfireOut).c_str());
  ASSERT_FALSE(ended) << "wayfire ended while starting";
  ASSERT_TRUE(up);
  const auto upAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::printf("wayfire's socket %s after %lld ms\n", socket.c_str(), static_cast<long long>(upAfter.count()));

  std::vector<std::string> reported;
  const auto source = MakeWlrFocusSource(socket, [&](const ApplicationNames& names) {
    reported.push_back(names.size() == 1 ? names[0] : "not one name");
  });
  ASSERT_NE(source, nullptr) << TextOf(wayfireOut);
  const auto lastReported = [&](const std::string& application) {
    return WaitUntil(
        [&] {
          QCoreApplication::processEvents();
          return !reported.empty() && reported.back() == application;
        },
        60s);
  };
  std::vector<std::string> clientEnv = session;
  clientEnv.push_back("WAYLAND_DISPLAY=" + socket);
  const auto foot = [&](const std::string& app) {
    return SpawnAsDesktopUser({"/usr/bin/foot", "--app-id=" + app, "/bin/sleep", "600"}, clientEnv,
                              home / (app + ".out"));
  };
  first = foot("korvane-first");
  EXPECT_TRUE(lastReported("korvane-first")) << "reported: " << testing::PrintToString(reported) << "\nfoot:\n"
                                             << TextOf(home / "korvane-first.out");
  second = foot("korvane-second");
  EXPECT_TRUE(lastReported("korvane-second")) << "reported: " << testing::PrintToString(reported) << "\nfoot:\n"
                                              << TextOf(home / "korvane-second.out");
  EndSession(std::exchange(second, -1));
  EXPECT_TRUE(lastReported("korvane-first")) << "reported: " << testing::PrintToString(reported);
  // Each change once: none for the window that went away, none repeated.
  EXPECT_EQ(reported, (std::vector<std::string>{"korvane-first", "korvane-second", "korvane-first"}));
  std::printf("reported: %s\n", testing::PrintToString(reported).c_str());
  if (HasFailure()) std::printf("wayfire:\n%s\n", TextOf(wayfireOut).c_str());
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
