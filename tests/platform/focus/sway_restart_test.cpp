// The sway source against the real sway (headless, pixman renderer, no input devices), which
// starts a native Wayland window itself (its config's exec): the window is reported by its app_id;
// then sway ends and a new sway starts, with a socket of another name in the same folder, and the
// source follows the new one's window. sway refuses to run as root: a root test runs it as nobody.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "support/eventually.h"
#include "support/spawn_logged.h"

namespace korvane {
namespace {

constexpr char SwayProgram[] = "/usr/bin/sway";
constexpr uid_t Nobody = 65534;
constexpr char Terminal[] = "org.freedesktop.weston.wayland-terminal";
constexpr char Flower[] = "org.freedesktop.weston.flower";

void Pump() { QCoreApplication::processEvents(); }

// One sway in the folder given, in a process group of its own (the window it starts included).
class Sway {
 public:
  Sway(const std::filesystem::path& runtime, const std::string& window) {
    const std::filesystem::path config = runtime.parent_path() / ("sway-" + window + ".conf");
    std::ofstream(config) << "exec " << window << "\n";
    std::vector<std::string> argv;
    if (getuid() == 0)
      argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    argv.insert(argv.end(), {SwayProgram, "-c", config.string()});
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + runtime.string(),
                                    "PATH=/usr/bin:/bin", "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                    "WLR_RENDERER=pixman"};
    log_ = runtime.parent_path() / ("sway-" + window + ".log");
    pid_ = SpawnLogged(argv, env, log_).pid;
  }
  ~Sway() { End(); }

  // As a user's exit does: sway removes its socket.
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    kill(-pid_, SIGKILL);
    pid_ = -1;
  }
  bool Started() const { return pid_ > 0; }
  std::string Log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  pid_t pid_ = -1;
  std::filesystem::path log_;
};

// sway's IPC sockets in the folder (sway-ipc.<uid>.<pid>.sock).
std::vector<std::string> SwaySockets(const std::filesystem::path& runtime) {
  std::vector<std::string> sockets;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(runtime, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("sway-ipc.") && name.ends_with(".sock")) sockets.push_back(entry.path().string());
  }
  return sockets;
}

class SwayRestartTest : public testing::Test {
 protected:
  void SetUp() override {
    if (access(SwayProgram, X_OK) != 0) GTEST_SKIP() << SwayProgram << " is not installed (Debian: sway)";
    char folder[] = "/tmp/korvane-sway-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    runtime_ = folder_ / "runtime";
    std::filesystem::create_directory(runtime_);
    chmod(runtime_.c_str(), 0700);
    if (getuid() == 0) {
      ASSERT_EQ(chown(folder_.c_str(), Nobody, Nobody), 0);
      ASSERT_EQ(chown(runtime_.c_str(), Nobody, Nobody), 0);
    }
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    source_.reset();
    sway_.reset();
    SetLogSink({});
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // A sway that starts window; its socket, once it is there.
  std::string StartSway(const std::string& window) {
    sway_ = std::make_unique<Sway>(runtime_, window);
    EXPECT_TRUE(sway_->Started());
    EXPECT_TRUE(WaitUntil([&] { return SwaySockets(runtime_).size() == 1; })) << sway_->Log();
    const std::vector<std::string> sockets = SwaySockets(runtime_);
    return sockets.empty() ? "" : sockets[0];
  }

  bool Reported(const std::string& application) {
    return korvane::PollUntil([&] { return std::find(reported_.begin(), reported_.end(), application) != reported_.end(); },
                              std::chrono::seconds(20), std::chrono::milliseconds(5), Pump);
  }
  int Logged(const std::string& text) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }

  std::filesystem::path folder_, runtime_;
  std::unique_ptr<Sway> sway_;
  std::unique_ptr<FocusSource> source_;
  std::vector<std::string> reported_, log_;
};

TEST_F(SwayRestartTest, ASwayStartedAgainIsFollowedThroughItsNewSocket) {
  const std::string first = StartSway("weston-terminal");
  ASSERT_FALSE(first.empty());
  source_ = MakeSwayFocusSource(first, [this](const ApplicationNames& names) { reported_.push_back(names.front()); });
  ASSERT_NE(source_, nullptr);
  ASSERT_TRUE(Reported(Terminal)) << testing::PrintToString(reported_) << sway_->Log();

  sway_->End();
  ASSERT_TRUE(korvane::PollUntil([&] { return Logged("lost the connection to " + first) == 1; },
                                 std::chrono::seconds(10), std::chrono::milliseconds(5), Pump))
      << testing::PrintToString(log_);

  const std::string second = StartSway("weston-flower");
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  ASSERT_TRUE(Reported(Flower)) << testing::PrintToString(reported_) << testing::PrintToString(log_) << sway_->Log();
  EXPECT_EQ(Logged("sway is back (" + second + "): the focused application is followed again"), 1)
      << testing::PrintToString(log_);
  EXPECT_EQ(log_.size(), 2u) << testing::PrintToString(log_);
}

}  // namespace
}  // namespace korvane
