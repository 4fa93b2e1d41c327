// Profiles that change by themselves, told through a real notification daemon (dunst on a private
// session bus and X server, the program's session bus for this test program): switches by the
// application rules and by the mouse's next-profile button leave one bubble however many come,
// apps.ini's Notify=0 leaves none, and a switch made in the window is not told.

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <fstream>

#include "app/desktop/profile_follower.h"
#include "device/profile_switch.h"
#include "profile/app_rules.h"
#include "app/start_up_fixture.h"
#include "support/notification_daemon.h"
#include "support/private_bus.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

class ProfileAnnouncementTest : public StartUpTest {
 protected:
  // One daemon for the test program: Qt keeps the first session bus it connected to.
  static void SetUpTestSuite() {
    bus_ = new PrivateBus("announcement");
    x_ = new XvfbServer();
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
    daemon_ = new NotificationDaemon(bus_->Address(), x_->Display());
  }
  static void TearDownTestSuite() {
    delete daemon_;
    delete x_;
    delete bus_;
  }

  void SetUp() override {
    ASSERT_FALSE(bus_->Address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(korvane::Eventually(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.Notifications"); },
        RunWindowEvents))
        << "dunst did not take org.freedesktop.Notifications";
    daemon_->CloseAll();
    ASSERT_TRUE(korvane::Eventually([] { return daemon_->Displayed() == "0\n"; }));
    StartUpTest::SetUp();
    InitMainWindow(*window_, services_);
    mouse_.Press(6);  // start-up's request answered
    mouse_.Release(6);
    ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
    follower_ = std::make_unique<ProfileFollower>(*window_, [](const ApplicationNames& names) {
      const std::string& name = names.front();
      return name.size() == 1 ? name[0] - 'a' + 1 : 0;  // "a".."e": profiles 1..5
    });
  }
  void TearDown() override {
    follower_.reset();
    StartUpTest::TearDown();
  }

  // Every switch served and its outcome shown; the daemon's answers read.
  void Settled() {
    driver_.MouseProfile.WaitIdle();
    for (int i = 0; i < 50; ++i) RunWindowEvents();
  }
  void Follow(const std::string& application) {
    follower_->OnFocus({application});
    follower_->Settle();
  }

  static PrivateBus* bus_;
  static XvfbServer* x_;
  static NotificationDaemon* daemon_;
  std::unique_ptr<ProfileFollower> follower_;
};

PrivateBus* ProfileAnnouncementTest::bus_ = nullptr;
XvfbServer* ProfileAnnouncementTest::x_ = nullptr;
NotificationDaemon* ProfileAnnouncementTest::daemon_ = nullptr;

TEST_F(ProfileAnnouncementTest, QuickSwitchesByTheRulesAndTheButtonLeaveOneBubble) {
  for (const char* application : {"b", "c", "d", "e", "b"}) Follow(application);
  Settled();
  ASSERT_TRUE(Eventually([] { return daemon_->Displayed() == "1\n"; })) << daemon_->Displayed();
  // The mouse's next-profile button, as the executor asks for it.
  driver_.MouseProfile.SwitchProfile({3, std::nullopt, Confirmation::Ask, {}, true});
  Settled();
  EXPECT_EQ(daemon_->Displayed(), "1\n");
}

TEST_F(ProfileAnnouncementTest, NotifyOffInAppsIniTellsNothing) {
  std::ofstream(AppRulesFilePath()) << "[Default]\nProfile=0\nNotify=0\n[Applications]\n";
  Follow("c");
  driver_.MouseProfile.SwitchProfile({4, std::nullopt, Confirmation::Ask, {}, true});
  Settled();
  ASSERT_EQ(driver_.MouseProfile.Number(), 4);
  EXPECT_EQ(daemon_->Displayed(), "0\n");
}

TEST_F(ProfileAnnouncementTest, ASwitchMadeInTheWindowIsNotTold) {
  driver_.MouseProfile.SwitchProfile({2, std::nullopt, Confirmation::Ask, {}});  // as the window's apply asks
  Settled();
  ASSERT_EQ(window_->ShownProfile(), 2);
  EXPECT_EQ(daemon_->Displayed(), "0\n");
}

}  // namespace
}  // namespace korvane
