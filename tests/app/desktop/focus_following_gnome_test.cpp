// The profile that follows the application in front under the real GNOME Shell on Wayland, end to
// end: our extension enabled before the shell starts, three native Wayland clients
// (gnome-calculator, weston-terminal, zenity), the rules in apps.ini, the program's GNOME focus
// source and follower, and what the emulated mouse receives as the windows come to front in turn.
// A small extension of the test's own puts a window in front (Meta.Window.activate), as a click
// would. One shell serves all the tests of the program.
#include "app/desktop/focus_following.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <fstream>

#include "app/desktop/bus_service.h"
#include "app/desktop/profile_follower.h"
#include "device/profile_download.h"
#include "device/profile_switch.h"
#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "profile/profile_state.h"
#include "app/start_up_fixture.h"
#include "support/gnome_shell.h"

namespace korvane {
namespace {

constexpr char Calculator[] = "org.gnome.Calculator";
constexpr char Terminal[] = "org.freedesktop.weston.wayland-terminal";
constexpr char Zenity[] = "zenity";
// The rules, named as the shell names the windows, the calculator in another case.
constexpr char Rules[] =
    "[Default]\nProfile=0\n[Applications]\norg.gnome.calculator=4\norg.freedesktop.weston.wayland-terminal=2\nzenity=4\n";
const std::string Extension = GnomeExtensionUuid43;

QDBusMessage ShellCall(const char* path, const char* interface, const char* method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall("org.gnome.Shell", path, interface, method);
  call.setArguments(arguments);
  return call;
}

// Our extension's state as the shell tells it (1: enabled), -1 when it did not answer.
int ExtensionState() {
  const QDBusReply<QVariantMap> info = QDBusConnection::sessionBus().call(
      ShellCall("/org/gnome/Shell", "org.gnome.Shell.Extensions", "GetExtensionInfo", {QString::fromStdString(Extension)}));
  return info.isValid() ? static_cast<int>(info.value().value("state").toDouble()) : -1;
}

QStringList Windows() {
  const QDBusReply<QStringList> windows = QDBusConnection::sessionBus().call(
      QDBusMessage::createMethodCall("org.korvane.Tests.Front", "/org/korvane/Tests/Front", "org.korvane.Tests.Front", "Windows"));
  return windows.isValid() ? windows.value() : QStringList();
}

// Whether the window came to front; a window that is not shown yet (its first frame not drawn) is
// not.
bool Activate(const char* wmClass) {
  QDBusMessage call =
      QDBusMessage::createMethodCall("org.korvane.Tests.Front", "/org/korvane/Tests/Front", "org.korvane.Tests.Front", "Activate");
  call << QString(wmClass);
  const QDBusReply<bool> found = QDBusConnection::sessionBus().call(call);
  return found.isValid() && found.value();
}

class FocusFollowingGnomeTest : public StartUpTest {
 protected:
  static void SetUpTestSuite() {
    shell_ = new GnomeShell("gnome-focus", {std::filesystem::path(KORVANE_GNOME_EXTENSIONS_DIR) / Extension, FRONT_EXTENSION});
    if (shell_->SessionBus().empty()) return;
    // Before the first use of Qt's session bus: the program's bus is the shell's.
    setenv("DBUS_SESSION_BUS_ADDRESS", shell_->SessionBus().c_str(), 1);
    // The shell is up with its extensions once the test's own is on the bus.
    if (!WaitUntil([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.korvane.Tests.Front"); },
                   std::chrono::seconds(30))) {
      problem_ = "GNOME Shell did not start with the test's extension";
      return;
    }
    for (const char* client : {"gnome-calculator", "weston-terminal"}) shell_->Client({client});
    shell_->Client({"zenity", "--info", "--text", "Korvane"});
    if (!WaitUntil(
            [] {
              const QStringList windows = Windows();
              return windows.contains(Calculator) && windows.contains(Terminal) && windows.contains(Zenity);
            },
            std::chrono::seconds(30)))
      problem_ = "the clients' windows did not all come: " + Windows().join(", ").toStdString();
    else
      problem_.clear();
  }
  static void TearDownTestSuite() {
    delete shell_;
    shell_ = nullptr;
    problem_ = "GNOME Shell's buses did not start";
  }

  void SetUp() override {
    ASSERT_EQ(problem_, "") << shell_->Logs();
    // A test that disabled our extension gave it back; it runs again before the next test.
    ASSERT_EQ(shell_->Run({"gnome-extensions", "enable", Extension}), 0);
    ASSERT_TRUE(WaitUntil([] { return ExtensionState() == 1; }));
    StartUpTest::SetUp();
    InitMainWindow(*window_, services_);
    // The user answers start-up's request and presses button 6 (hardware index 6).
    mouse_.Press(6);
    mouse_.Release(6);
    ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
    rulesFile_ = FreshTestFolder("focus-following-gnome") / AppRulesFileName;
    std::ofstream(rulesFile_, std::ios::binary) << Rules;
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    SetLogSink({});
    StartUpTest::TearDown();
  }

  // The program's own wiring on GNOME's Wayland session, without Xwayland (the shell runs none).
  ProfileFollower& Follow() {
    FollowTheFocus(*window_, DesktopSession{"wayland", "GNOME", shell_->WaylandDisplay(), ""}, rulesFile_);
    ProfileFollower* follower = window_->findChild<ProfileFollower*>();
    EXPECT_NE(follower, nullptr);
    return *follower;
  }

  // Puts the window in front, asking again until it is (a client's window may not be shown yet).
  static bool InFront(const char* wmClass) { return Eventually([&] { return Activate(wmClass); }); }

  // Puts the window in front and waits for the profile it wants in the mouse.
  testing::AssertionResult Front(const char* wmClass, std::int32_t profile) {
    if (!InFront(wmClass)) return testing::AssertionFailure() << wmClass << " did not come to front";
    if (Eventually([&] { return driver_.MouseProfile.Number() == profile; })) {
      // The number is the switch's as soon as it serves the request; the download follows it.
      driver_.MouseProfile.WaitIdle();
      return testing::AssertionSuccess();
    }
    const ProfileFollower* follower = window_->findChild<ProfileFollower*>();
    return testing::AssertionFailure() << "profile " << driver_.MouseProfile.Number()
                                       << " in the mouse, the last application "
                                       << (follower ? follower->LastApplication() : "(no follower)")
                                       << ", the log: " << testing::PrintToString(log_);
  }

  int Downloads() const {
    int downloads = 0;
    for (const std::string& e : Events()) downloads += e == "report 07 11 00 00";
    return downloads;
  }

  bool Logged(const std::string& piece) const {
    for (const std::string& line : log_)
      if (line.find(piece) != std::string::npos) return true;
    return false;
  }

  static GnomeShell* shell_;
  static std::string problem_;  // why the shell and its clients are not ready, empty when they are
  std::filesystem::path rulesFile_;
  std::vector<std::string> log_;
};

GnomeShell* FocusFollowingGnomeTest::shell_ = nullptr;
std::string FocusFollowingGnomeTest::problem_ = "GNOME Shell's buses did not start";

TEST_F(FocusFollowingGnomeTest, NativeWindowsSwitchTheMouseBetweenTheirProfiles) {
  ASSERT_TRUE(InFront(Zenity));
  ProfileFollower& follower = Follow();
  // Korvane appearing on the bus hears at once what is in front.
  ASSERT_TRUE(Eventually([&] { return follower.LastApplication() == Zenity; }));
  ASSERT_TRUE(Front(Calculator, 4));
  struct Step {
    const char* window;
    std::int32_t profile;
    std::string dpiLed;  // the DPI/LED report of the profile: which one the mouse got
  };
  for (const Step& step : {Step{Terminal, 2, "report 07 09 01 92"}, Step{Zenity, 4, "report 07 09 01 A1"},
                           Step{Terminal, 2, "report 07 09 01 92"}, Step{Calculator, 4, "report 07 09 01 A1"}}) {
    SCOPED_TRACE(step.window);
    timeline_.Clear();
    ASSERT_TRUE(Front(step.window, step.profile)) << testing::PrintToString(Events());
    EXPECT_EQ(follower.LastApplication(), step.window);
    const std::vector<std::string> events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), step.dpiLed), events.end()) << testing::PrintToString(events);
    EXPECT_EQ(Downloads(), 1);
    EXPECT_EQ(driver_.DriverRunning, 1);
    EXPECT_NE(FileText(ConfigFilePath).find("CurConfig=" + std::to_string(step.profile)), std::string::npos);
  }
  EXPECT_TRUE(Logged("followed through the GNOME Shell extension " + Extension));
  EXPECT_TRUE(FocusFollowingOf(*window_)->Limitation().isEmpty());
  // No error of our extension in the shell's output (a JS error there names its file), also from
  // the focus changes before Korvane ran.
  const std::string shellLog = shell_->ShellLog();
  EXPECT_EQ(shellLog.find("follow-focus"), std::string::npos) << shellLog;
}

TEST_F(FocusFollowingGnomeTest, ACallFromAnotherBusNameIsRefusedAndChangesNothing) {
  ProfileFollower& follower = Follow();
  ASSERT_TRUE(Front(Terminal, 2));
  ASSERT_TRUE(Eventually([&] { return !follower.Settling(); }));
  timeline_.Clear();
  QDBusConnection intruder = QDBusConnection::connectToBus(QString::fromStdString(shell_->SessionBus()), "intruder");
  struct Case {
    QVariantList arguments;
    const char* error;
  };
  const Case cases[] = {
      {{QString(Zenity), QString(), QString(), QString()}, "org.freedesktop.DBus.Error.AccessDenied"},
      {{QString(Calculator), QString(Calculator), QString(), QString("org.gnome.Calculator.desktop")},
       "org.freedesktop.DBus.Error.AccessDenied"},
      {{QString(Zenity)}, "org.freedesktop.DBus.Error.InvalidArgs"},
  };
  for (const Case& c : cases) {
    QDBusMessage call = QDBusMessage::createMethodCall(BusName, GnomeFocusPath, GnomeFocusInterface, "WindowFocused");
    call.setArguments(c.arguments);
    QDBusPendingCall pending = intruder.asyncCall(call);
    ASSERT_TRUE(Eventually([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.error().name().toStdString(), c.error);
  }
  QDBusConnection::disconnectFromBus("intruder");
  EXPECT_EQ(follower.LastApplication(), Terminal);
  EXPECT_FALSE(follower.Settling());
  EXPECT_EQ(driver_.MouseProfile.Number(), 2);
  EXPECT_TRUE(Events().empty()) << testing::PrintToString(Events());
}

TEST_F(FocusFollowingGnomeTest, TheExtensionNotEnabledIsToldWithWhatToDoAndItsEnablingFollowed) {
  const std::string whatToDo = "gnome-extensions enable " + Extension;
  Follow();
  ASSERT_TRUE(Eventually([&] { return Logged("followed through the GNOME Shell extension"); }));
  // Disabled while the program runs: the shell's signal.
  ASSERT_EQ(shell_->Run({"gnome-extensions", "disable", Extension}), 0);
  ASSERT_TRUE(Eventually([&] { return Logged("extension " + Extension + " does not run (state 2)"); }));
  EXPECT_TRUE(Logged(whatToDo + "`; on Wayland, log out and in once after installing"));
  const QString limitation = FocusFollowingOf(*window_)->Limitation();
  EXPECT_TRUE(limitation.contains(QString::fromStdString(whatToDo))) << limitation.toStdString();

  // Started while it is disabled: the shell's answer to the question.
  log_.clear();
  QDBusConnection second = QDBusConnection::connectToBus(QString::fromStdString(shell_->SessionBus()), "second");
  {
    // Meanwhile the X programs are followed through Xwayland (which this shell does not run: a
    // stand-in that counts).
    int fallbacks = 0;
    struct Fallback : FocusSource {
      explicit Fallback(int& alive) : alive_(alive) { ++alive_; }
      ~Fallback() override { --alive_; }
      int& alive_;
    };
    auto source = MakeGnomeFocusSource(second, [](const ApplicationNames&) {},
                                       [&](FocusHandler) { return std::make_unique<Fallback>(fallbacks); });
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(Eventually([&] { return !source->Limitation().text.empty(); }));
    EXPECT_EQ(source->Limitation(), (FocusLimitation{GnomeExtensionLimitation, Extension}));
    EXPECT_TRUE(Logged("extension " + Extension + " does not run (state 2)"));
    EXPECT_EQ(fallbacks, 1);

    // Enabled again: both hear it, and the fallback goes.
    log_.clear();
    ASSERT_EQ(shell_->Run({"gnome-extensions", "enable", Extension}), 0);
    ASSERT_TRUE(Eventually([&] { return source->Limitation().text.empty(); }));
    EXPECT_EQ(fallbacks, 0);
  }
  QDBusConnection::disconnectFromBus("second");
  ASSERT_TRUE(Eventually([&] { return FocusFollowingOf(*window_)->Limitation().isEmpty(); }));
  EXPECT_TRUE(Logged("followed through the GNOME Shell extension " + Extension));
  // Following goes on.
  ASSERT_TRUE(Front(Calculator, 4));
}

}  // namespace
}  // namespace korvane
