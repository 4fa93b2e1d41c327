// Profiles that change by themselves, told through a real notification daemon (dunst on a private
// session bus and X server, the program's session bus for this test program): switches by the
// application rules and by the mouse's next-profile button leave one bubble however many come,
// apps.ini's Notify=0 leaves none, and a switch made in the window is not told.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/profile_follower.h"
#include "device/profile_switch.h"
#include "profile/app_rules.h"
#include "start_up_fixture.h"
#include "support/private_bus.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

// What `dunstctl count displayed` prints for the daemon on bus.
std::string Displayed(const std::string& bus) {
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus + "' timeout 10 dunstctl count displayed";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char buffer[64] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  pclose(pipe);
  return read ? std::string(buffer) : "";
}

class ProfileAnnouncementTest : public StartUpTest {
 protected:
  // One daemon for the test program: Qt keeps the first session bus it connected to.
  static void SetUpTestSuite() {
    bus_ = new PrivateBus("announcement");
    x_ = new XvfbServer();
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("DISPLAY=" + x_->Display());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char dunst[] = "dunst";
    char* argv[] = {dunst, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&daemon_, "dunst", &actions, nullptr, argv, envp.data()) != 0) daemon_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  static void TearDownTestSuite() {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    delete x_;
    delete bus_;
  }

  void SetUp() override {
    ASSERT_FALSE(bus_->Address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(korvane::Eventually(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.Notifications"); },
        RunWindowEvents))
        << "dunst did not take org.freedesktop.Notifications";
    std::system(("DBUS_SESSION_BUS_ADDRESS='" + bus_->Address() + "' timeout 10 dunstctl close-all").c_str());
    ASSERT_TRUE(korvane::Eventually([] { return Displayed(bus_->Address()) == "0\n"; }));
    StartUpTest::SetUp();
    InitMainWindow(*window_, services_);
    mouse_.Press(6);  // start-up's request answered
    mouse_.Release(6);
    ASSERT_TRUE(Eventually([] { return DriverRunning == 1; }));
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
    MouseProfile.WaitIdle();
    for (int i = 0; i < 50; ++i) RunWindowEvents();
  }
  void Follow(const std::string& application) {
    follower_->OnFocus({application});
    follower_->Settle();
  }

  static PrivateBus* bus_;
  static XvfbServer* x_;
  static pid_t daemon_;
  std::unique_ptr<ProfileFollower> follower_;
};

PrivateBus* ProfileAnnouncementTest::bus_ = nullptr;
XvfbServer* ProfileAnnouncementTest::x_ = nullptr;
pid_t ProfileAnnouncementTest::daemon_ = -1;

TEST_F(ProfileAnnouncementTest, QuickSwitchesByTheRulesAndTheButtonLeaveOneBubble) {
  for (const char* application : {"b", "c", "d", "e", "b"}) Follow(application);
  Settled();
  ASSERT_TRUE(Eventually([] { return Displayed(bus_->Address()) == "1\n"; })) << Displayed(bus_->Address());
  // The mouse's next-profile button, as the executor asks for it.
  MouseProfile.SwitchProfile({3, std::nullopt, Confirmation::Ask, {}, true});
  Settled();
  EXPECT_EQ(Displayed(bus_->Address()), "1\n");
}

TEST_F(ProfileAnnouncementTest, NotifyOffInAppsIniTellsNothing) {
  std::ofstream(AppRulesFilePath()) << "[Default]\nProfile=0\nNotify=0\n[Applications]\n";
  Follow("c");
  MouseProfile.SwitchProfile({4, std::nullopt, Confirmation::Ask, {}, true});
  Settled();
  ASSERT_EQ(MouseProfile.Number(), 4);
  EXPECT_EQ(Displayed(bus_->Address()), "0\n");
}

TEST_F(ProfileAnnouncementTest, ASwitchMadeInTheWindowIsNotTold) {
  MouseProfile.SwitchProfile({2, std::nullopt, Confirmation::Ask, {}});  // as the window's apply asks
  Settled();
  ASSERT_EQ(window_->ShownProfile(), 2);
  EXPECT_EQ(Displayed(bus_->Address()), "0\n");
}

}  // namespace
}  // namespace korvane
