// The profile that follows the application in front, end to end on a real sway (headless, as
// nobody) through the foreign-toplevel source, forced where sway would get its IPC source: two
// native Wayland clients put in front in turn by swaymsg, the rules in apps.ini, the program's
// follower, and what the emulated mouse receives.
#include "app/desktop/focus_following.h"

#include <cstdlib>
#include <fstream>

#include "app/desktop/profile_follower.h"
#include "device/profile_download.h"
#include "device/profile_switch.h"
#include "profile/profile_state.h"
#include "app/start_up_fixture.h"
#include "support/sway_server.h"

namespace korvane {
namespace {

constexpr char Terminal[] = "org.freedesktop.weston.wayland-terminal";
// The rules: the terminal wants profile 4, foot profile 2; everything else leaves the profile.
constexpr char Rules[] = "[Default]\nProfile=0\n[Applications]\norg.freedesktop.weston.wayland-terminal=4\nfoot=2\n";

class FocusFollowingWaylandTest : public StartUpTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sway_.Running()) << "sway did not start";
    StartUpTest::SetUp();
    InitMainWindow(*window_, services_);
    mouse_.Press(6);
    mouse_.Release(6);
    ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
    rulesFile_ = FreshTestFolder("focus-following") / AppRulesFileName;
    std::ofstream(rulesFile_, std::ios::binary) << Rules;
    sway_.Launch({"foot"});
    sway_.Launch({"weston-terminal"});
    ASSERT_TRUE(Eventually([&] { return Focus("foot") && Focus(Terminal); }));
    setenv("KORVANE_FOCUS_SOURCE", "wlr", 1);
  }
  void TearDown() override {
    unsetenv("KORVANE_FOCUS_SOURCE");
    StartUpTest::TearDown();
  }

  bool Focus(const std::string& appId) { return sway_.Command("[app_id=" + appId + "] focus") == 0; }

  ProfileFollower& Follow() {
    FollowTheFocus(*window_, DesktopSession{"wayland", "sway", sway_.WaylandSocket(), ""}, rulesFile_,
                   FollowSettleTime);
    ProfileFollower* follower = window_->findChild<ProfileFollower*>();
    EXPECT_NE(follower, nullptr);
    return *follower;
  }

  SwayServer sway_;
  std::filesystem::path rulesFile_;
};

TEST_F(FocusFollowingWaylandTest, NativeWindowsSwitchTheMouseBetweenTheirProfiles) {
  Follow();
  // The terminal is in front when following begins.
  ASSERT_TRUE(Eventually([this] { return driver_.MouseProfile.Number() == 4; })) << testing::PrintToString(Events());
  for (const auto& [appId, profile] : {std::pair<std::string, int>{"foot", 2}, {Terminal, 4}, {"foot", 2}}) {
    SCOPED_TRACE(appId);
    ASSERT_TRUE(Focus(appId));
    ASSERT_TRUE(Eventually([&] { return driver_.MouseProfile.Number() == profile; }))
        << testing::PrintToString(Events());
    driver_.MouseProfile.WaitIdle();
    EXPECT_NE(FileText(ConfigFilePath).find("CurConfig=" + std::to_string(profile)), std::string::npos);
  }
}

}  // namespace
}  // namespace korvane
