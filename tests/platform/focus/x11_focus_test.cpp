// The X11 source on a private X server (Xvfb) each test starts: windows whose WM_CLASS the test
// sets, made active as a window manager does it (the root's _NET_ACTIVE_WINDOW), and once through
// a real window manager (openbox) asked to activate them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "support/eventually.h"
#include "support/x_focus_client.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

void Pump() { QCoreApplication::processEvents(); }

class X11FocusTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(server_->Display());
    ASSERT_TRUE(client_->Connected());
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }
  std::unique_ptr<FocusSource> Open() {
    return MakeX11FocusSource(server_->Display(),
                              [this](const ApplicationNames& names) { reported_.push_back(names.size() == 1 ? names[0] : "not one name"); });
  }
  // Waits until the last report is application.
  bool Reported(const std::string& application) {
    return Eventually([&] { return !reported_.empty() && reported_.back() == application; }, Pump);
  }

  std::unique_ptr<XvfbServer> server_ = std::make_unique<XvfbServer>();
  std::unique_ptr<XClient> client_;
  std::vector<std::string> reported_;
  std::vector<std::string> log_;
};

TEST_F(X11FocusTest, WindowsFocusedInTurnReportTheirClasses) {
  const xcb_window_t firefox = client_->Window("Firefox"), steam = client_->Window("Steam");
  const auto source = Open();
  ASSERT_NE(source, nullptr);
  for (const auto& [window, name] : {std::pair{firefox, "Firefox"}, {steam, "Steam"}, {firefox, "Firefox"}}) {
    client_->Activate(window);
    ASSERT_TRUE(Reported(name));
  }
  // The same window made active again is no change of application.
  client_->Activate(firefox);
  client_->Activate(steam);
  ASSERT_TRUE(Reported("Steam"));
  EXPECT_EQ(reported_, (std::vector<std::string>{"Firefox", "Steam", "Firefox", "Steam"}));
  EXPECT_TRUE(log_.empty()) << log_[0];
}

TEST_F(X11FocusTest, ClassesAreReadAsTheirTypeSaysAndReportedAsUtf8) {
  // "Caf\xE9" as ICCCM's Latin-1 STRING, and the same name typed UTF8_STRING by its client.
  const xcb_window_t latin1 = client_->Window("Caf\xE9"), utf8 = client_->Window("Caf\xC3\xA9!", XCB_WINDOW_NONE, true);
  const auto source = Open();
  client_->Activate(latin1);
  ASSERT_TRUE(Reported("Caf\xC3\xA9"));
  client_->Activate(utf8);
  ASSERT_TRUE(Reported("Caf\xC3\xA9!"));
}

TEST_F(X11FocusTest, TheWindowInFrontAtStartIsReported) {
  client_->Activate(client_->Window("Gimp"));
  const auto source = Open();
  ASSERT_TRUE(Reported("Gimp"));
}

// A reparenting window manager may name its frame: the class is then its client window's.
TEST_F(X11FocusTest, AFrameWithoutAClassIsNamedByItsClientWindow) {
  const xcb_window_t frame = client_->Window(nullptr);
  const xcb_window_t inner = client_->Window(nullptr, frame);
  client_->Window("Inkscape", inner);
  const auto source = Open();
  client_->Activate(frame);
  ASSERT_TRUE(Reported("Inkscape"));
}

TEST_F(X11FocusTest, AWindowGoneBeforeItIsReadReportsNothing) {
  const xcb_window_t steam = client_->Window("Steam");
  const auto source = Open();
  // A window closed at once after it took focus; and a window that never was.
  const xcb_window_t brief = client_->Window("Brief");
  client_->Activate(brief, false);
  client_->Destroy(brief);
  for (int i = 0; i < 20; ++i) Pump();
  client_->Activate(0x3fffff0);
  for (int i = 0; i < 20; ++i) Pump();
  client_->Activate(steam);
  ASSERT_TRUE(Reported("Steam"));
  // Depending on when it was read, the brief window was seen under its name or not at all.
  EXPECT_TRUE(reported_ == std::vector<std::string>{"Steam"} ||
              reported_ == (std::vector<std::string>{"Brief", "Steam"}));
  EXPECT_TRUE(log_.empty()) << log_[0];
}

TEST_F(X11FocusTest, ManyChangesAtOnceEndOnTheLastWindow) {
  std::vector<xcb_window_t> windows;
  for (int i = 0; i < 10; ++i) windows.push_back(client_->Window(("App" + std::to_string(i)).c_str()));
  const auto source = Open();
  for (xcb_window_t window : windows) client_->Activate(window, false);
  client_->Activate(windows.back());
  ASSERT_TRUE(Reported("App9"));
  EXPECT_LE(reported_.size(), 10u);
}

TEST_F(X11FocusTest, TheServerGoingAwayIsLoggedWithoutAnAbort) {
  const auto source = Open();
  client_.reset();
  server_.reset();
  ASSERT_TRUE(Eventually([&] { return !log_.empty(); }, Pump));
  EXPECT_NE(log_[0].find("lost the connection"), std::string::npos) << log_[0];
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(X11FocusTest, NoServerGivesNoSourceAndALogLine) {
  // No server there: not the number of this test's server just stopped, which another test's Xvfb
  // (run at the same time, picking the lowest free number) may take at once.
  const std::string display = ":4077";
  EXPECT_EQ(MakeX11FocusSource(display, [](const ApplicationNames&) {}), nullptr);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("cannot connect"), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find(display), std::string::npos) << log_[0];
}

TEST_F(X11FocusTest, UnderAWindowManagerTheActivatedWindowsAreReported) {
  // Mapped before openbox starts, which takes on every window there is once it runs (a map request
  // sent while it is still starting may be lost).
  const xcb_window_t editor = client_->Window("Kate"), game = client_->Window("Xonotic");
  client_->Map(editor);
  client_->Map(game);
  Openbox openbox(server_->Display(), *client_);
  ASSERT_TRUE(client_->ManagerServes()) << "openbox did not start";
  ASSERT_TRUE(Eventually([&] { return client_->Managed(editor) && client_->Managed(game); }));
  const auto source = Open();
  for (const auto& [window, name] : {std::pair{editor, "Kate"}, {game, "Xonotic"}, {editor, "Kate"}}) {
    client_->AskToActivate(window);
    ASSERT_TRUE(Reported(name)) << name << " after " << testing::PrintToString(reported_);
  }
}

}  // namespace
}  // namespace korvane
