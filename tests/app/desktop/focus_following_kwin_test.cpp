// The profile that follows the application in front, end to end under the real KWin (Debian's
// kwin_wayland, headless with --virtual) on a private session bus: two native Wayland windows
// (weston-terminal, weston-flower) and an X window through Xwayland (xterm), put in front in turn
// by one-shot KWin scripts of the test's own; the rules in apps.ini, the program's KWin focus
// source and follower, and what the emulated mouse receives. KWin is also killed and started
// again under the running program.
#include "app/desktop/focus_following.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>

#include <algorithm>
#include <fstream>

#include "app/desktop/profile_follower.h"
#include "device/profile_download.h"
#include "device/profile_switch.h"
#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "profile/profile_state.h"
#include "app/start_up_fixture.h"
#include "support/spawn_logged.h"
#include "support/private_bus.h"

extern char** environ;

namespace korvane {
namespace {

constexpr char KWinProgram[] = "/usr/bin/kwin_wayland";
// The names KWin gives the windows' applications (resourceClass): the Wayland app_id of the two
// weston clients, xterm's WM_CLASS class (XTerm, which KWin lowers).
constexpr char Terminal[] = "org.freedesktop.weston.wayland-terminal";
constexpr char Flower[] = "org.freedesktop.weston.flower";
constexpr char XTerm[] = "xterm";
constexpr char Rules[] =
    "[Default]\nProfile=0\n[Applications]\norg.freedesktop.weston.wayland-terminal=4\n"
    "org.freedesktop.weston.flower=2\nxterm=3\norg.example.forged=5\n";

// The session bus of this test program: KWin and the program under test meet there. Made before
// the first test, so that Qt's session bus is this one.
class SessionBus : public testing::Environment {
 public:
  void SetUp() override {
    bus_ = std::make_unique<PrivateBus>("kwin-following");
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
  }
  void TearDown() override { bus_.reset(); }
  static const std::string& Address() { return bus_->Address(); }

 private:
  static inline std::unique_ptr<PrivateBus> bus_;
};
const testing::Environment* const sessionBus = testing::AddGlobalTestEnvironment(new SessionBus);

// kwin_wayland started from a plain copy (the installed binary carries a file capability that a
// container may not grant), with the three windows as the applications it starts once Wayland and
// Xwayland run; in a process group of its own, which the test ends whole.
class KWin {
 public:
  KWin(const std::filesystem::path& folder, int run) {
    const std::filesystem::path program = folder / "kwin_wayland";
    if (!std::filesystem::exists(program)) std::filesystem::copy_file(KWinProgram, program);
    // The runtime folder short: the Wayland socket's path must fit a Unix socket address.
    char runtimeName[] = "/tmp/korvane-kwin-XXXXXX";
    if (mkdtemp(runtimeName)) runtime_ = runtimeName;
    const std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(home);
    const std::string socket = "korvane-kwin-" + std::to_string(getpid());
    std::vector<std::string> argv = {program.string(), "--virtual", "--xwayland", "--socket", socket,
                                     "--width", "1024", "--height", "768", "weston-terminal", "weston-flower", "xterm"};
    std::vector<std::string> env = {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                                    "DBUS_SESSION_BUS_ADDRESS=" + SessionBus::Address(),
                                    "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                                    "QT_QUICK_BACKEND=software", "LIBGL_ALWAYS_SOFTWARE=1", "KWIN_COMPOSE=Q"};
    log_ = folder / ("kwin-" + std::to_string(run) + ".log");
    pid_ = SpawnLogged(argv, env, log_).pid;
  }
  ~KWin() {
    Kill(SIGTERM);
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
  }

  // The whole group: KWin, Xwayland and the windows.
  void Kill(int signal) {
    if (pid_ <= 0) return;
    kill(-pid_, signal);
    waitpid(pid_, nullptr, 0);
    kill(-pid_, SIGKILL);
    pid_ = -1;
  }
  bool Started() const { return pid_ > 0 && !runtime_.empty(); }
  std::string Log() const { return FileText(log_); }

 private:
  pid_t pid_ = -1;
  std::filesystem::path runtime_, log_;
};

class FocusFollowingKWinTest : public StartUpTest {
 protected:
  void SetUp() override {
    if (access(KWinProgram, X_OK) != 0) GTEST_SKIP() << KWinProgram << " is not installed (Debian: kwin-wayland)";
    ASSERT_FALSE(SessionBus::Address().empty()) << "no dbus-daemon";
    StartUpTest::SetUp();
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    folder_ = FreshTestFolder("kwin-following");
    rulesFile_ = folder_ / AppRulesFileName;
    std::ofstream(rulesFile_, std::ios::binary) << Rules;
    StartKWin();
    InitMainWindow(*window_, services_);
    // The user answers start-up's request and presses button 6 (hardware index 6).
    mouse_.Press(6);
    mouse_.Release(6);
    ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
  }
  void TearDown() override {
    SetLogSink({});
    // The program ends first, as it does before the session's KWin.
    window_.reset();
    RunWindowEvents();
    kwin_.reset();
    QDBusConnection::disconnectFromBus("kwin-test");
    StartUpTest::TearDown();
  }

  void StartKWin() {
    kwin_ = std::make_unique<KWin>(folder_, ++runs_);
    ASSERT_TRUE(kwin_->Started());
    // KWin takes its bus name before it serves /Scripting.
    ASSERT_TRUE(Eventually([&] {
      QDBusMessage loaded = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                                           "isScriptLoaded");
      loaded << QString(KWinFocusScriptName);
      return Test().call(loaded).type() == QDBusMessage::ReplyMessage;
    })) << kwin_->Log();
  }

  // The test's own connection, for KWin's scripting interface.
  static QDBusConnection Test() {
    return QDBusConnection::connectToBus(QString::fromStdString(SessionBus::Address()), "kwin-test");
  }

  // The program's own wiring, as on KDE Plasma's Wayland session.
  ProfileFollower& Follow() {
    FollowTheFocus(*window_, DesktopSession{"wayland", "KDE", "korvane-kwin", ""}, rulesFile_);
    ProfileFollower* follower = window_->findChild<ProfileFollower*>();
    EXPECT_NE(follower, nullptr);
    return *follower;
  }

  // KWin's answer to a call of the test's, while the window thread goes on (KWin calls the
  // program back meanwhile).
  QDBusMessage Ask(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.kde.KWin", path, interface, method);
    call.setArguments(args);
    QDBusPendingCall pending = Test().asyncCall(call);
    EXPECT_TRUE(Eventually([&] { return pending.isFinished(); }));
    return pending.reply();
  }

  // A one-shot script that activates the window of application, as a user's click would.
  void PutInFront(const std::string& application) {
    const std::filesystem::path script = folder_ / ("front-" + std::to_string(++scripts_) + ".js");
    std::ofstream(script) << "function text(v) { return typeof v === 'string' ? v : "
                             "String.fromCharCode.apply(null, new Uint8Array(v)); }\n"
                             "var all = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
                             "for (var i = 0; i < all.length; ++i)\n"
                             "  if (text(all[i].resourceClass).toLowerCase() === '"
                          << QString::fromStdString(application).toLower().toStdString()
                          << "') {\n"
                             "    if (workspace.windowList) workspace.activeWindow = all[i];\n"
                             "    else workspace.activeClient = all[i];\n"
                             "  }\n";
    const QString name = QString("korvane-test-front-%1").arg(scripts_);
    const QDBusMessage loaded = Ask("/Scripting", "org.kde.kwin.Scripting", "loadScript", {QString(script.c_str()), name});
    ASSERT_EQ(loaded.type(), QDBusMessage::ReplyMessage) << loaded.errorMessage().toStdString();
    const int id = loaded.arguments().value(0).toInt();
    // KWin 5's path for the script, else KWin 6's.
    if (Ask(QString("/%1").arg(id), "org.kde.kwin.Script", "run").type() != QDBusMessage::ReplyMessage)
      Ask(QString("/Scripting/Script%1").arg(id), "org.kde.kwin.Script", "run");
    Ask("/Scripting", "org.kde.kwin.Scripting", "unloadScript", {name});
  }

  // application put in front until the mouse has its profile. Put in front again while it is not:
  // a window that maps late (after KWin started) takes the focus for itself.
  void Front(ProfileFollower& follower, const std::string& application, std::int32_t profile) {
    SCOPED_TRACE(application);
    const auto followed = [&] {
      return follower.LastApplication() == application && driver_.MouseProfile.Number() == profile;
    };
    for (int round = 0; !followed(); ++round) {
      ASSERT_LT(round, 30) << "in front: " << follower.LastApplication() << ", profile "
                           << driver_.MouseProfile.Number() << "; KWin's log:\n"
                           << kwin_->Log();
      if (follower.LastApplication() != application) PutInFront(application);
      PollUntil(followed, std::chrono::seconds(1), std::chrono::milliseconds(5), RunWindowEvents);
    }
    // The number is the switch's as soon as it serves the request; the download follows it.
    driver_.MouseProfile.WaitIdle();
    RunWindowEvents();
    EXPECT_NE(FileText(ConfigFilePath).find("CurConfig=" + std::to_string(profile)), std::string::npos);
    EXPECT_EQ(ActiveProfileOnTheBus(), profile);
  }

  // What the program's bus interface tells other programs.
  int ActiveProfileOnTheBus() {
    QDBusMessage get = QDBusMessage::createMethodCall("org.korvane.Korvane1", "/org/korvane/Korvane1",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.korvane.Korvane1") << QString("ActiveProfile");
    QDBusPendingReply<QDBusVariant> reply = Test().asyncCall(get);
    EXPECT_TRUE(Eventually([&] { return reply.isFinished(); }));
    return reply.isError() ? -1 : reply.value().variant().toInt();
  }

  bool ScriptLoaded() {
    return Ask("/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded", {QString(KWinFocusScriptName)})
        .arguments()
        .value(0)
        .toBool();
  }

  int Logged(const std::string& text) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }

  std::filesystem::path folder_, rulesFile_;
  std::unique_ptr<KWin> kwin_;
  int runs_ = 0, scripts_ = 0;
  std::vector<std::string> log_;
};

TEST_F(FocusFollowingKWinTest, WaylandAndXWindowsInFrontSwitchTheMouseBetweenTheirProfiles) {
  ProfileFollower& follower = Follow();
  for (const auto& [application, profile] : {std::pair{Terminal, 4}, std::pair{Flower, 2}, std::pair{XTerm, 3},
                                             std::pair{Terminal, 4}})
    Front(follower, application, profile);
  EXPECT_TRUE(ScriptLoaded());
  EXPECT_EQ(Logged("KWin refused"), 0) << testing::PrintToString(log_);
}

TEST_F(FocusFollowingKWinTest, KWinKilledAndStartedAgainIsFollowedAgain) {
  ProfileFollower& follower = Follow();
  Front(follower, Terminal, 4);
  kwin_->Kill(SIGKILL);
  ASSERT_TRUE(Eventually([&] { return Logged("lost KWin") == 1; })) << testing::PrintToString(log_);
  StartKWin();
  Front(follower, Flower, 2);
  Front(follower, Terminal, 4);
  EXPECT_EQ(Logged("KWin is back: the focused application is followed again"), 1) << testing::PrintToString(log_);
  EXPECT_EQ(Logged("lost KWin"), 1) << testing::PrintToString(log_);
}

TEST_F(FocusFollowingKWinTest, ACallFromAnotherBusNameIsRefusedAndChangesNothing) {
  ProfileFollower& follower = Follow();
  Front(follower, Terminal, 4);
  QDBusMessage forged = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), KWinFocusPath,
                                                       KWinFocusInterface, "WindowActivated");
  // A name no window has, with a rule of its own: a call taken would report it at once.
  forged << QString("org.example.forged") << QString();
  QDBusPendingCall answer = Test().asyncCall(forged);
  ASSERT_TRUE(Eventually([&] { return answer.isFinished(); }));
  EXPECT_EQ(answer.error().name().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_NE(follower.LastApplication(), "org.example.forged");
  // KWin's own calls still count.
  Front(follower, XTerm, 3);
}

TEST_F(FocusFollowingKWinTest, TheScriptIsUnloadedWhenTheProgramEnds) {
  ProfileFollower& follower = Follow();
  Front(follower, Terminal, 4);
  ASSERT_TRUE(ScriptLoaded());
  window_.reset();
  EXPECT_FALSE(ScriptLoaded());
}

}  // namespace
}  // namespace korvane
