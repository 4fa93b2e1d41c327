// The profile that follows the application in front, on the emulated mouse: what the mouse
// receives for a settled focus change, the settle time, the cases that send nothing, and the
// status line and tooltip that say why.
#include "app/desktop/profile_follower.h"

#include <map>

#include <QCoreApplication>

#include "device/profile_download.h"
#include "ui/ui_state.h"
#include "profile/settings_file.h"
#include "app/start_up_fixture.h"
#include "support/switch_now.h"
#include "ui/window_painting.h"

namespace korvane {
namespace {

// The shipped profiles: 1 starts in the mouse (buttons 6 and 7 host-side); 2 and 4 keep host-side
// functions on 6 and 7 only; 3 adds them on 4 and 5.
const std::map<std::string, std::int32_t> Rules = {
    {"firefox", 4}, {"game", 2}, {"office", 3}, {"shell", 1}, {"notes", 0},
};

// A settle time the test never waits out: it ends the settle itself.
constexpr std::chrono::hours Forever{1};

class ProfileFollowerTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    InitMainWindow(*window_, services_);
    // The user answers start-up's request and presses button 6 (hardware index 6).
    mouse_.Press(6);
    mouse_.Release(6);
    EXPECT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
    RunWindowEvents();
    follower_ = std::make_unique<ProfileFollower>(*window_, Resolve, Forever);
    timeline_.Clear();
    config_ = FileText(ConfigFilePath);
  }

  std::vector<std::string> Reports() const {
    std::vector<std::string> reports;
    for (const std::string& e : Events())
      if (e.starts_with("report ") || e.starts_with("speed ")) reports.push_back(e);
    return reports;
  }

  // The first name with a rule decides (AppRules::ProfileFor's order).
  static std::int32_t Resolve(const ApplicationNames& names) {
    for (const std::string& name : names)
      if (const auto rule = Rules.find(name); rule != Rules.end()) return rule->second;
    return 0;
  }

  void TearDown() override {
    follower_.reset();
    StartUpTest::TearDown();
  }

  std::unique_ptr<ProfileFollower> follower_;
  std::string config_;
};

const std::vector<std::string> ToProfile4 = {
    "report 07 10 01 01", "report 07 10 02 02", "report 07 10 03 03", "report 07 10 05 05",
    "report 07 10 04 04", "report 07 11 00 00", "report 07 09 01 A1", "speed 10",
};
const std::vector<std::string> ToProfile2 = {
    "report 07 10 01 01", "report 07 10 02 02", "report 07 10 03 03", "report 07 10 05 05",
    "report 07 10 04 04", "report 07 11 00 00", "report 07 09 01 92", "speed 10",
};

TEST_F(ProfileFollowerTest, TwoApplicationsSwitchTheMouseBetweenTheirProfilesWithoutAskingForAPress) {
  struct Step {
    std::string application;
    std::int32_t profile;
    std::vector<std::string> reports;
  };
  for (const Step& step : {Step{"firefox", 4, ToProfile4}, Step{"game", 2, ToProfile2}, Step{"firefox", 4, ToProfile4}}) {
    SCOPED_TRACE(step.application);
    timeline_.Clear();
    follower_->OnFocus({step.application});
    EXPECT_TRUE(Reports().empty()) << "sent before the focus settled";
    follower_->Settle();
    driver_.MouseProfile.WaitIdle();
    RunWindowEvents();
    // The host-side buttons 6 and 7 stay where they were: their map is not sent again, so the
    // mouse does not wait for a confirming press and the window does not ask for one.
    EXPECT_EQ(Reports(), step.reports);
    EXPECT_EQ(driver_.MouseProfile.Number(), step.profile);
    EXPECT_EQ(CurrentProfileNumber, step.profile);
    EXPECT_EQ(driver_.DriverRunning, 1);
    EXPECT_FALSE(mouse_.Firmware().awaitingConfirmation);
    EXPECT_NE(FileText(ConfigFilePath).find("CurConfig=" + std::to_string(step.profile)), std::string::npos);
  }
}

TEST_F(ProfileFollowerTest, AHostButtonThatMovedIsSentAndThePressIsAskedFor) {
  follower_->OnFocus({"office"});
  follower_->Settle();
  driver_.MouseProfile.WaitIdle();
  RunWindowEvents();
  EXPECT_EQ(Reports(), (std::vector<std::string>{"report 07 10 01 01", "report 07 10 02 02", "report 07 10 03 03",
                                                 "report 07 10 05 1F", "report 07 10 04 1F", "report 07 11 00 00",
                                                 "report 07 09 00 93", "speed 9"}));
  EXPECT_TRUE(mouse_.Firmware().awaitingConfirmation);
  EXPECT_EQ(driver_.DriverRunning, 0);
  EXPECT_EQ(driver_.PromptButtonNumber, 4);
}

TEST_F(ProfileFollowerTest, WhileTheMouseStillWaitsForThePressEveryMapIsSentAndThePressAskedFor) {
  // The confirmation above is undone: the mouse waits again, as after a download of its own.
  SwitchNow(driver_);
  ASSERT_EQ(driver_.DriverRunning, 0);
  timeline_.Clear();
  follower_->OnFocus({"firefox"});
  follower_->Settle();
  driver_.MouseProfile.WaitIdle();
  RunWindowEvents();
  EXPECT_EQ(Reports(), (std::vector<std::string>{"report 07 10 01 01", "report 07 10 02 02", "report 07 10 03 03",
                                                 "report 07 10 05 05", "report 07 10 04 04", "report 07 10 06 1F",
                                                 "report 07 10 08 1F", "report 07 11 00 00", "report 07 09 01 A1",
                                                 "speed 10"}));
  EXPECT_TRUE(mouse_.Firmware().awaitingConfirmation);
  EXPECT_EQ(driver_.DriverRunning, 0);
  EXPECT_EQ(driver_.PromptButtonNumber, 6);
}

TEST_F(ProfileFollowerTest, AnApplicationOfSeveralNamesTakesTheProfileOfTheFirstWithARule) {
  follower_->OnFocus({"org.gnome.Calculator", "game", "firefox"});
  follower_->Settle();
  driver_.MouseProfile.WaitIdle();
  EXPECT_EQ(Reports(), ToProfile2);
  EXPECT_EQ(follower_->LastApplication(), "org.gnome.Calculator");
  EXPECT_EQ(follower_->LastOtherApplication(), "org.gnome.Calculator");
}

TEST_F(ProfileFollowerTest, TenRapidFocusChangesSendOnlyTheLast) {
  const char* const tabbing[] = {"game", "firefox", "office", "game", "shell", "firefox", "office", "game", "notes", "firefox"};
  for (const char* application : tabbing) follower_->OnFocus({application});
  EXPECT_TRUE(follower_->Settling());
  EXPECT_TRUE(Reports().empty());
  follower_->Settle();
  driver_.MouseProfile.WaitIdle();
  RunWindowEvents();
  EXPECT_EQ(Reports(), ToProfile4);
  EXPECT_FALSE(follower_->Settling());
}

TEST_F(ProfileFollowerTest, TheSettleTimerEndsTheSettle) {
  ProfileFollower follower(*window_, Resolve, std::chrono::milliseconds(0));
  follower.OnFocus({"game"});
  EXPECT_TRUE(Eventually([this] { return driver_.MouseProfile.Number() == 2; }));
  driver_.MouseProfile.WaitIdle();
  EXPECT_EQ(Reports(), ToProfile2);
}

TEST_F(ProfileFollowerTest, NothingIsSentWhenTheSwitchHasNoCause) {
  struct Case {
    const char* name;
    std::function<ApplicationNames()> arrange;  // the application focused
  };
  const Case cases[] = {
      {"our own window in front",
       [] { return ApplicationNames{QCoreApplication::applicationName().toUpper().toStdString()}; }},
      // GNOME names our X window by its class and its desktop file: any of them is ours.
      {"our own window by another of its names",
       [] {
         return ApplicationNames{"firefox", QCoreApplication::applicationName().toStdString()};
       }},
      {"an application without a rule, default 0", [] { return ApplicationNames{"unknown"}; }},
      {"a rule that leaves the profile as it is", [] { return ApplicationNames{"notes"}; }},
      {"the profile already in the mouse", [] { return ApplicationNames{"shell"}; }},
      {"edits in the window not saved",
       [] {
         CurrentProfile.WheelMode = 1;
         return ApplicationNames{"firefox"};
       }},
      {"no mouse open",
       [this] {
         CurrentProfile.WheelMode = 0;
         driver_.ResetDeviceLink();
         return ApplicationNames{"firefox"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    follower_->OnFocus(c.arrange());
    follower_->Settle();
    driver_.MouseProfile.WaitIdle();
    RunWindowEvents();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(driver_.MouseProfile.Number(), 1);
    EXPECT_EQ(FileText(ConfigFilePath), config_);
  }
}

TEST_F(ProfileFollowerTest, ARefusedSwitchSaysWhyInTheStatusLineAndTheTooltip) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string why;
    std::string status;  // the status line
  };
  const Case cases[] = {
      {"edits in the window not saved", [] { CurrentProfile.WheelMode = 1; },
       "未切换到配置 4（firefox）：窗口中有未保存的修改",
       "驱动运行中...  未切换到配置 4（firefox）：窗口中有未保存的修改"},
      // Without a mouse the status line asks for it, which says why on its own.
      {"no mouse open",
       [this] {
         CurrentProfile.WheelMode = 0;
         driver_.ResetDeviceLink();
       },
       "未切换到配置 4（firefox）：鼠标未插入", "请插入【Korva】USB鼠标"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    follower_->OnFocus({"firefox"});
    follower_->Settle();
    RunWindowEvents();
    EXPECT_EQ(StatusText(driver_, window_->State()), c.status);
    EXPECT_EQ(window_->Tray().ToolTip().toStdString(), "Korvane\n" + c.why);
    follower_->OnFocus({"shell"});  // another application between, so that firefox is new again
  }
}

TEST_F(ProfileFollowerTest, StatusLineAndTooltipNameTheProfileAndTheApplicationThatChoseIt) {
  follower_->OnFocus({"firefox"});
  follower_->Settle();
  driver_.MouseProfile.WaitIdle();
  RunWindowEvents();
  RunWindowEvents();
  EXPECT_EQ(StatusText(driver_, window_->State()), "驱动运行中...  配置 4：firefox");
  EXPECT_EQ(window_->Tray().ToolTip().toStdString(), "Korvane\n配置 4：firefox");

  // A download by other means (the window's apply, the mouse's next-profile button) asks for the
  // press, which fills the status line alone; the tooltip keeps the reason while the profile is
  // the same, and names another profile without one.
  SwitchNow(driver_);
  RunWindowEvents();
  EXPECT_EQ(window_->Tray().ToolTip().toStdString(), "Korvane\n配置 4：firefox");
  CurrentProfileNumber = 5;
  LoadProfile(ConfigFilePath, 5, false);
  SwitchNow(driver_);
  EXPECT_TRUE(Eventually([this] { return window_->ShownProfile() == 5; }));
  EXPECT_EQ(window_->Tray().ToolTip().toStdString(), "Korvane\n配置 5");
  mouse_.Press(6);
  mouse_.Release(6);
  EXPECT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
  EXPECT_EQ(StatusText(driver_, window_->State()), "驱动运行中...  配置 5");
}

}  // namespace
}  // namespace korvane
