// The foreign-toplevel source against real compositors on the host: sway (headless, as nobody)
// with native Wayland clients put in front by swaymsg, and weston, which offers no window list.
// wayfire, Debian's other wlroots compositor, needs a DRM device for its renderer and cannot run
// here: tests/vm/focus_vm_test.cpp runs it in the VM, on an emulated card.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "support/eventually.h"
#include "support/sway_server.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// The 20 is an upper limit in milliseconds, not a wait: the call returns as soon as no events are
// pending.
void RunQtEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

// The log sink and the recording handler both capture this. Sources are locals of the test bodies,
// so they are gone before the vectors they append to.
class WlrFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  // Replaces the sink before the fixture it captured is destroyed.
  void TearDown() override { SetLogSink({}); }

  // Keeps just the first name of each report, so the list handed over must not be empty.
  FocusHandler Record() {
    return [this](const ApplicationNames& names) { reported_.push_back(names.front()); };
  }
  // Looks at the newest report, not at the whole history: after "foot" and then the terminal,
  // waiting for "foot" succeeds only once a third report arrives.
  bool Reported(const std::string& application) {
    return Eventually([&] { return !reported_.empty() && reported_.back() == application; }, RunQtEvents);
  }
  bool Logged(const std::string& part) {
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> reported_;
  std::vector<std::string> log_;
};

TEST_F(WlrFocusTest, FollowsNativeWindowsPutInFrontUnderSway) {
  SwayServer sway;
  ASSERT_TRUE(sway.Running()) << "sway did not start";
  sway.Launch({"foot"});
  // A launched client needs time to open its window, so the command is repeated until it returns
  // 0. No source exists yet, hence no Qt events to run.
  ASSERT_TRUE(Eventually([&] { return sway.Command("[app_id=foot] focus") == 0; }));
  // Made after foot has the focus, so the first report must come from the state found at start and
  // not from a change.
  auto source = MakeWlrFocusSource(sway.WaylandSocket(), Record());
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(Reported("foot")) << "the window in front at start";

  sway.Launch({"weston-terminal"});
  const std::string terminal = "org.freedesktop.weston.wayland-terminal";
  ASSERT_TRUE(Eventually([&] { return sway.Command("[app_id=" + terminal + "] focus") == 0; }, RunQtEvents));
  EXPECT_TRUE(Reported(terminal));
  ASSERT_EQ(sway.Command("[app_id=foot] focus"), 0);
  EXPECT_TRUE(Reported("foot"));
  ASSERT_EQ(sway.Command("[app_id=" + terminal + "] focus"), 0);
  EXPECT_TRUE(Reported(terminal));
  // Each change once, none repeated.
  for (std::size_t i = 1; i < reported_.size(); ++i) EXPECT_NE(reported_[i], reported_[i - 1]);
}

TEST_F(WlrFocusTest, ACompositorThatGoesAwayIsLoggedOnce) {
  SwayServer sway;
  ASSERT_TRUE(sway.Running()) << "sway did not start";
  auto source = MakeWlrFocusSource(sway.WaylandSocket(), Record());
  ASSERT_NE(source, nullptr);
  sway.Kill();
  EXPECT_TRUE(Eventually([&] { return Logged("lost the Wayland compositor's window list"); }, RunQtEvents));
  // Gives a repeated message time to turn up before the lines are counted.
  for (int i = 0; i < 20; ++i) RunQtEvents();
  int lines = 0;
  // Each matching line adds 1, as the comparison's bool converts to int.
  for (const std::string& line : log_) lines += line.find("lost the Wayland") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// weston, headless as root: a Wayland compositor without wlroots' window list.
class Weston {
 public:
  // Runs weston through env, which sets XDG_RUNTIME_DIR for the child alone and then becomes
  // weston, so pid_ is the compositor's own.
  Weston() {
    runtime_ = FreshTestFolder("weston");
    std::vector<std::string> argv = {"env", "XDG_RUNTIME_DIR=" + runtime_.string(), "weston",
                                     "--backend=headless-backend.so", "--socket=wayland-test"};
    // These pointers refer into argv's strings, so argv must stay unchanged until the spawn. The
    // null entry ends the list.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A failed spawn leaves -1, which keeps the destructor from calling kill with it; that would
    // signal every process it may reach.
    if (posix_spawnp(&pid_, "env", &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The result is not checked here: the test asserts that the socket exists.
    Eventually([&] { return std::filesystem::exists(Socket()); });
  }
  ~Weston() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::string Socket() const { return (runtime_ / "wayland-test").string(); }

 private:
  std::filesystem::path runtime_;
  pid_t pid_ = -1;
};

TEST_F(WlrFocusTest, ACompositorWithoutTheWindowListGivesNoSource) {
  Weston weston;
  ASSERT_TRUE(std::filesystem::exists(weston.Socket())) << "weston did not start";
  EXPECT_EQ(MakeWlrFocusSource(weston.Socket(), Record()), nullptr);
  EXPECT_TRUE(Logged("offers no list of its windows"));
}

TEST_F(WlrFocusTest, NoCompositorThereIsLoggedWithItsReason) {
  const std::string missing = (FreshTestFolder("no-compositor") / "wayland-9").string();
  EXPECT_EQ(MakeWlrFocusSource(missing, Record()), nullptr);
  // The check for an empty log comes first because back() on an empty vector is undefined.
  EXPECT_TRUE(Logged("cannot connect to the Wayland compositor")) << (log_.empty() ? "" : log_.back());
  EXPECT_TRUE(Logged(missing));
}

}  // namespace
}  // namespace korvane
