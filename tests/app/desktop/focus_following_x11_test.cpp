// The profile that follows the application in front, end to end on a private X server under
// openbox: two windows with their own WM_CLASS, the rules in apps.ini, the program's X11 focus
// source and follower, and what the emulated mouse receives when openbox activates them.
#include "app/desktop/focus_following.h"

#include <fstream>

#include "app/desktop/profile_follower.h"
#include "device/profile_download.h"
#include "profile/profile_state.h"
#include "app/start_up_fixture.h"
#include "support/switch_now.h"
#include "support/x_focus_client.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

// The rules: the editor wants profile 4, the game profile 2; everything else leaves the profile.
constexpr char Rules[] = "[Default]\nProfile=0\n[Applications]\nKate=4\nXonotic=2\n";

class FocusFollowingX11Test : public StartUpTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.Display().empty()) << "Xvfb did not start";
    StartUpTest::SetUp();
    client_ = std::make_unique<XClient>(server_.Display());
    ASSERT_TRUE(client_->Connected());
    InitMainWindow(*window_, services_);
    // The user answers start-up's request and presses button 6 (hardware index 6).
    mouse_.Press(6);
    mouse_.Release(6);
    ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
    rulesFile_ = FreshTestFolder("focus-following") / AppRulesFileName;
    std::ofstream(rulesFile_, std::ios::binary) << Rules;
    // Mapped before openbox starts, which takes on every window there is once it runs.
    editor_ = client_->Window("Kate");
    game_ = client_->Window("Xonotic");
    client_->Map(editor_);
    client_->Map(game_);
    openbox_ = std::make_unique<Openbox>(server_.Display(), *client_);
    ASSERT_TRUE(client_->ManagerServes()) << "openbox did not start";
    ASSERT_TRUE(Eventually([&] { return client_->Managed(editor_) && client_->Managed(game_); }));
  }
  void TearDown() override {
    openbox_.reset();
    client_.reset();
    StartUpTest::TearDown();
  }

  // The program's own wiring on this server; settle: how long the focus must stay.
  ProfileFollower& Follow(std::chrono::milliseconds settle) {
    FollowTheFocus(*window_, DesktopSession{"x11", "openbox", "", server_.Display()}, rulesFile_, settle);
    ProfileFollower* follower = window_->findChild<ProfileFollower*>();
    EXPECT_NE(follower, nullptr);
    return *follower;
  }

  // The downloads the mouse received: each ends with the wheel report.
  int Downloads() const {
    int downloads = 0;
    for (const std::string& e : Events()) downloads += e == "report 07 11 00 00";
    return downloads;
  }

  XvfbServer server_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<Openbox> openbox_;
  std::filesystem::path rulesFile_;
  xcb_window_t editor_ = XCB_WINDOW_NONE, game_ = XCB_WINDOW_NONE;
};

TEST_F(FocusFollowingX11Test, TwoWindowsSwitchTheMouseBetweenTheirProfiles) {
  Follow(FollowSettleTime);
  struct Step {
    xcb_window_t window;
    std::int32_t profile;
    std::string dpiLed;  // the DPI/LED report of the profile: which one the mouse got
  };
  for (const Step& step : {Step{editor_, 4, "report 07 09 01 A1"}, Step{game_, 2, "report 07 09 01 92"},
                           Step{editor_, 4, "report 07 09 01 A1"}}) {
    SCOPED_TRACE(step.profile);
    timeline_.Clear();
    client_->AskToActivate(step.window);
    ASSERT_TRUE(Eventually([&] { return driver_.MouseProfile.Number() == step.profile; }))
        << testing::PrintToString(Events());
    driver_.MouseProfile.WaitIdle();
    const std::vector<std::string> events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), step.dpiLed), events.end()) << testing::PrintToString(events);
    EXPECT_EQ(Downloads(), 1);
    // The host-side buttons stayed where they were: the mouse is not left waiting for a press.
    EXPECT_EQ(driver_.DriverRunning, 1);
    EXPECT_NE(FileText(ConfigFilePath).find("CurConfig=" + std::to_string(step.profile)), std::string::npos);
  }
}

TEST_F(FocusFollowingX11Test, TenQuickFocusChangesSendOneDownload) {
  // A settle time that no focus change of this test outlasts on a loaded machine, so that the ten
  // changes are one burst however slowly openbox answers.
  ProfileFollower& follower = Follow(std::chrono::seconds(3));
  timeline_.Clear();
  for (int i = 0; i < 10; ++i) {
    const bool toEditor = i % 2 == 1;  // the game first, the editor last
    client_->AskToActivate(toEditor ? editor_ : game_);
    ASSERT_TRUE(Eventually([&] { return follower.LastApplication() == (toEditor ? "Kate" : "Xonotic"); }));
  }
  EXPECT_EQ(Downloads(), 0) << "sent before the focus settled";
  ASSERT_TRUE(Eventually([this] { return driver_.MouseProfile.Number() == 4; }));
  driver_.MouseProfile.WaitIdle();
  EXPECT_EQ(Downloads(), 1) << testing::PrintToString(Events());
}

}  // namespace
}  // namespace korvane
