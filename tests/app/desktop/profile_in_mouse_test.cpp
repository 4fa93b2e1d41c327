// The profile in the mouse against the window's copy of it, with every way of changing it at
// work: the window's tabs and buttons, the follower, the bus's SwitchProfile (a client of our own
// on a private session bus) and the mouse's next-profile button (the emulated mouse's reports
// through the real monitor and executor). config.ini holds five profiles that differ in every
// section, so that one profile's values in another's section show.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <thread>

#include "app/desktop/bus_service.h"
#include "app/desktop/profile_follower.h"
#include "app/interaction_fixture.h"
#include "macro/macro_table.h"
#include "support/private_bus.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Button 4 differs from profile to profile but is the host's in all of them (Ctrl+A, Ctrl+Z,
// Ctrl+C, the volume mute, Ctrl+V), as are button 6 (the next profile) and button 7 (macro 0), so
// that a switch that follows an application leaves no button waiting for a press. Profile 1
// loops its macros while the button is held.
std::string ProfileText(int n) {
  const int button4[] = {0, 33, 34, CopyFunction, VolumeMuteFunction, 32};
  std::string text = "K1=1\nK2=2\nK3=3\nK4=" + std::to_string(button4[n]) + "\nK5=4\nK6=" +
                     std::to_string(NextProfileFunction) + "\nK7=" + std::to_string(FirstMacroFunction) + "\n";
  text += "DPI_LEVEL=" + std::to_string((n - 1) % 4) + "\nWHEEL_STATUS=0\nMACRO_MODE2=" + (n == 1 ? "1" : "0") + "\n";
  for (int l = 1; l <= 4; ++l)
    text += "DPI_SET" + std::to_string(l) + "=" + std::to_string((n + l) % 5) + "\nDPI_SET_EN" + std::to_string(l) + "=1\n";
  return text + "LED_STATUS=" + std::to_string(n % 4) + "\nDPI_SPEED=" + std::to_string(2 * n + 1) + "\n";
}

// The lines of section [Config<n>] of a settings file's text, blank lines left out.
std::string Section(const std::string& text, int n) {
  const std::string head = "[Config" + std::to_string(n) + "]";
  std::size_t at = text.find(head);
  if (at == std::string::npos) return {};
  std::string lines;
  for (at = text.find('\n', at); at != std::string::npos && at + 1 < text.size();) {
    const std::size_t end = text.find('\n', at + 1);
    std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (!line.empty() && line[0] == '[') break;
    if (!line.empty()) lines += line + "\n";
    at = end;
  }
  return lines;
}

class ProfileInMouseTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    {
      std::ofstream config(ConfigFilePath, std::ios::binary | std::ios::trunc);
      config << "[Init]\nCurConfig=1\n";
      for (int n = 1; n <= 5; ++n) config << "[Config" << n << "]\n" << ProfileText(n);
    }
    // Macro 0: Shift held around an A, 5 ms between the events.
    MacroRecord& macro = MacroTable[0];
    macro.SetRepeatMode(0);
    macro.SetEventCount(3);
    macro.SetEvent(0, 0x10, KeyDownAction, 5);
    macro.SetEvent(1, 'A', KeyDownAction, 5);
    macro.SetEvent(2, 'A', KeyUpAction, 5);
    MacroCount = std::max<std::int16_t>(MacroCount, 1);

    const QString address = QString::fromStdString(bus_.Address());
    follower_ = std::make_unique<ProfileFollower>(*window_, [](const ApplicationNames& names) {
      return names.front() == "two" ? 2 : 0;
    });
    service_ = std::make_unique<BusService>(QDBusConnection::connectToBus(address, QStringLiteral("in-mouse-service")),
                                            *window_, *follower_);
    ASSERT_TRUE(service_->Registered());
    client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("in-mouse-client")));
  }

  void TearDown() override {
    client_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("in-mouse-client"));
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("in-mouse-service"));
    follower_.reset();
    InteractionTest::TearDown();
  }

  // Profile n into the mouse as the user does it (its tab, Apply) and the press the mouse then
  // waits for.
  void Apply(int n) {
    Click(window_->State().skin.MainLayout[static_cast<std::size_t>(ItemOfProfile(n))]);
    ASSERT_EQ(CurrentProfileNumber, n);
    Click(window_->State().skin.MainLayout[ApplyItem]);
    ASSERT_TRUE(Eventually([this] { return driver_.PromptButtonNumber != 0 && driver_.DriverRunning == 0; }));
    ConfirmDownload();
  }

  static QDBusMessage SwitchProfileCall(int n) {
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(BusName), QString::fromLatin1(BusObjectPath),
                                                          QString::fromLatin1(BusInterface), QStringLiteral("SwitchProfile"));
    message.setArguments({n});
    return message;
  }

  // A call answered while the window thread runs.
  QDBusMessage Answered(const QDBusMessage& message) {
    QDBusPendingCall call = client_->asyncCall(message);
    EXPECT_TRUE(Eventually([&call] { return call.isFinished(); }));
    return call.reply();
  }

  int ActiveProfile() {
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(BusName), QString::fromLatin1(BusObjectPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QString::fromLatin1(BusInterface), QStringLiteral("ActiveProfile")});
    return Answered(get).arguments().value(0).value<QDBusVariant>().variant().toInt();
  }

  // The injector's key lines so far.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const std::string& e : Events())
      if (e.rfind("key ", 0) == 0) keys.push_back(e);
    return keys;
  }

  // Downloads so far: each sends one wheel report.
  int Downloads() const {
    const std::vector<std::string> events = Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const std::string& e) { return e.rfind("report 07 11", 0) == 0; }));
  }

  // Waits until the settings worker did what was handed to it so far.
  bool SettingsWorkerDone() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    if (!driver_.workers.Start(Worker::SettingsFile, [done] { done->set_value(); })) return false;
    return finished.wait_for(10s) == std::future_status::ready;
  }

  static std::uint8_t HardwareIndex(int button) { return SupportedMouse.buttonHardwareIndex[static_cast<std::size_t>(button)]; }

  PrivateBus bus_{"profile_in_mouse"};
  std::unique_ptr<ProfileFollower> follower_;
  std::unique_ptr<BusService> service_;
  std::unique_ptr<QDBusConnection> client_;
};

// The mouse's next-profile button pressed every few milliseconds while another program calls
// SwitchProfile with random profiles as fast as it is answered: every switch loads and saves
// whole sections, and none may end in another profile's section.
TEST_F(ProfileInMouseTest, NextProfileButtonRacingSwitchProfileKeepsEverySectionItsOwn) {
  Apply(1);
  timeline_.Clear();
  std::atomic<bool> stop{false};
  std::atomic<bool> callerDone{false};
  std::atomic<int> calls{0};
  std::thread presser([this, &stop] {
    while (!stop) {
      mouse_.Press(HardwareIndex(6));
      std::this_thread::sleep_for(1ms);
      mouse_.Release(HardwareIndex(6));
      std::this_thread::sleep_for(1ms);
    }
  });
  const QString address = QString::fromStdString(bus_.Address());
  std::thread caller([&] {
    {
      QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("in-mouse-racer"));
      std::mt19937 random(6);
      std::uniform_int_distribution<int> profile(1, 5);
      while (!stop) {
        connection.call(SwitchProfileCall(profile(random)), QDBus::Block, 10'000);
        ++calls;
      }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("in-mouse-racer"));
    callerDone = true;
  });
  // A few seconds of both (the window thread answers the calls meanwhile).
  PollUntil([] { return false; }, 3s, 1ms, RunWindowEvents);
  stop = true;
  presser.join();
  EXPECT_TRUE(Eventually([&callerDone] { return callerDone.load(); }));
  caller.join();
  // Every switch and save handed over is done once the workers are joined.
  driver_.workers.Stop();
  EXPECT_GT(calls, 10);
  EXPECT_GT(Downloads(), 10);
  const std::string config = FileText(ConfigFilePath);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Section(config, n), ProfileText(n)) << "[Config" << n << "]";
}

// Looking at another profile's tab changes nothing the mouse or the host does until an apply.
TEST_F(ProfileInMouseTest, ATabLookedAtWithoutApplyLeavesTheHostButtonsOnTheProfileInTheMouse) {
  Apply(3);
  Click(window_->State().skin.MainLayout[static_cast<std::size_t>(ItemOfProfile(5))]);
  ASSERT_EQ(CurrentProfileNumber, 5);
  timeline_.Clear();
  mouse_.Press(HardwareIndex(4));
  mouse_.Release(HardwareIndex(4));
  // Profile 3's button 4: Ctrl+C, not profile 5's Ctrl+V.
  ASSERT_TRUE(Eventually([this] { return Keys().size() >= 4; })) << testing::PrintToString(Events());
  EXPECT_EQ(Keys(), (std::vector<std::string>{"key 11 down", "key 43 down", "key 43 up", "key 11 up"}));
  EXPECT_EQ(ActiveProfile(), 3);
}

// An edit saved (not applied) is no unsaved edit: after closing to the tray the profile follows
// the application and the bus again, and the window shows what config.ini holds.
TEST_F(ProfileInMouseTest, ASavedEditClosedToTheTrayLeavesFollowingAndSwitchProfileFree) {
  Apply(1);
  Click(window_->State().skin.MainLayout[FirstWheelItem + 1]);
  ASSERT_EQ(CurrentProfile.WheelMode, 1);
  Click(window_->State().skin.MainLayout[SaveItem]);
  Click(window_->State().skin.MainLayout[CloseItem]);
  ASSERT_FALSE(window_->isVisible());
  window_->Restore();
  EXPECT_EQ(CurrentProfileNumber, 1);
  EXPECT_EQ(FormatProfile(), Section(FileText(ConfigFilePath), 1)) << "the window does not show config.ini's profile 1";
  EXPECT_EQ(CurrentProfile.WheelMode, 1);

  follower_->OnFocus({"two"});
  follower_->Settle();
  EXPECT_TRUE(Eventually([this] { return ActiveProfile() == 2; })) << "the application's profile was refused";
  const QDBusMessage reply = Answered(SwitchProfileCall(4));
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_TRUE(Eventually([this] { return ActiveProfile() == 4; }));
}

// SwitchProfile called many times while the switch cannot keep up (its thread held busy here):
// one download, of the last profile asked for, and every call answered.
TEST_F(ProfileInMouseTest, ABurstOfSwitchProfileCallsIsServedAsItsLastOne) {
  Apply(1);
  timeline_.Clear();
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  ASSERT_TRUE(driver_.workers.Start(Worker::SettingsFile, [opened] { opened.wait(); }));
  // Under the bus daemon's limit of replies outstanding on one connection (128).
  constexpr int Burst = 100;
  std::vector<QDBusPendingCall> calls;
  calls.reserve(Burst);
  for (int i = 0; i < Burst; ++i) calls.push_back(client_->asyncCall(SwitchProfileCall(2 + i % 4)));
  const bool answered = Eventually([&calls] {
    return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall& c) { return c.isFinished(); });
  });
  gate.set_value();
  ASSERT_TRUE(answered);
  for (const QDBusPendingCall& call : calls)
    ASSERT_EQ(call.reply().type(), QDBusMessage::ReplyMessage) << call.reply().errorMessage().toStdString();
  ASSERT_TRUE(SettingsWorkerDone());
  EXPECT_EQ(Downloads(), 1);
  EXPECT_EQ(ActiveProfile(), 5);
  EXPECT_NE(FileText(ConfigFilePath).find("CurConfig=5"), std::string::npos);
}

// A macro held in a profile that loops it while held, and a switch to a profile that does not
// before the release (an application came to the front): the release still stops it, and the
// Shift it holds is let go.
TEST_F(ProfileInMouseTest, AHeldLoopingMacroStopsAtItsReleaseAfterASwitchToAProfileThatDoesNotLoop) {
  Apply(1);
  timeline_.Clear();
  mouse_.Press(HardwareIndex(7));
  ASSERT_TRUE(Eventually([this] { return Keys().size() >= 6; })) << "the macro does not repeat";
  follower_->OnFocus({"two"});
  follower_->Settle();
  ASSERT_TRUE(Eventually([this] { return ActiveProfile() == 2; }));
  mouse_.Release(HardwareIndex(7));
  EXPECT_TRUE(Eventually([this] { return driver_.HostFunctionPending == 0; })) << "the macro runs on after its release";
  // Each key's last line is its release.
  std::map<std::string, std::string> last;
  for (const std::string& key : Keys()) last[key.substr(0, key.rfind(' '))] = key;
  ASSERT_TRUE(last.count("key 10")) << testing::PrintToString(Keys());
  for (const auto& [key, line] : last) EXPECT_EQ(line, key + " up");
}

}  // namespace
}  // namespace korvane
