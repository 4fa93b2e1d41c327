// The KWin source against a stand-in KWin on a private bus: the stand-in serves KWin's scripting
// interface (loadScript, unloadScript, the script object's run where KWin 5 or KWin 6 exports it),
// reads the script it was given and calls back as the script's callDBus line says, the way KWin
// does on a window's activation. The real KWin 5 runs in focus_following_kwin_test; KWin 6 is not
// in Debian 12, so its object path and a script left loaded by an earlier run are seen here only.
// The stand-in answers on a thread of its own, as KWin is a process of its own: the source waits
// for the unload's answer at its end.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QFile>
#include <QRegularExpression>

#include <QThread>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "support/eventually.h"
#include "support/private_bus.h"

namespace korvane {
namespace {

void Pump() { QCoreApplication::processEvents(); }

class FakeKWin : public QDBusVirtualObject {
 public:
  // leftover: a script of that name is loaded already (an earlier run ended without unloading it).
  // kwin: 5 exports the loaded script at /7, 6 at /Scripting/Script7.
  FakeKWin(const QString& address, bool leftover, int kwin = 6)
      : bus_(QDBusConnection::connectToBus(address, "fake-kwin")),
        leftover_(leftover),
        scriptPath_(kwin == 5 ? "/7" : "/Scripting/Script7") {
    // Registered first: the registration gives the object a child, which moves along.
    EXPECT_TRUE(bus_.registerService("org.kde.KWin"));
    EXPECT_TRUE(bus_.registerVirtualObject("/", this, QDBusConnection::SubPath));
    thread_.start();
    moveToThread(&thread_);
  }
  ~FakeKWin() override {
    QThread* main = QThread::currentThread();
    QMetaObject::invokeMethod(
        this, [this, main] { moveToThread(main); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    bus_.unregisterObject("/");
    // Released before the next stand-in asks for the name.
    bus_.unregisterService("org.kde.KWin");
    QDBusConnection::disconnectFromBus("fake-kwin");
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const std::lock_guard lock(mutex_);
    const QString call = message.path() + " " + message.member();
    calls_.push_back(call.toStdString());
    const QList<QVariant> args = message.arguments();
    if (call == "/Scripting loadScript" && args.size() == 2) {
      QFile file(args[0].toString());
      if (file.open(QIODevice::ReadOnly)) script_ = QString::fromUtf8(file.readAll());
      scriptFile_ = args[0].toString();
      plugin_ = args[1].toString();
      connection.send(message.createReply(leftover_ ? -1 : 7));
      return true;
    }
    if (call == "/Scripting unloadScript") {
      leftover_ = false;
      connection.send(message.createReply(true));
      return true;
    }
    if (call == scriptPath_ + " run") {
      connection.send(message.createReply());
      return true;
    }
    // As KWin answers for an object it does not have.
    connection.send(
        message.createErrorReply(QDBusError::UnknownObject, "No such object path '" + message.path() + "'"));
    return true;
  }

  // What KWin does when the script's handler runs: the call its callDBus line names, with the
  // window's two names.
  QDBusPendingCall Activate(const QString& resourceClass, const QString& desktopFileName) {
    static const QRegularExpression callDBus(R"re(callDBus\("([^"]+)", "([^"]+)", "([^"]+)", "([^"]+)")re");
    const QRegularExpressionMatch match = callDBus.match(Script());
    EXPECT_TRUE(match.hasMatch()) << Script().toStdString();
    QDBusMessage message =
        QDBusMessage::createMethodCall(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
    message << resourceClass << desktopFileName;
    return bus_.asyncCall(message);
  }

  std::vector<std::string> Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  QString Script() const {
    const std::lock_guard lock(mutex_);
    return script_;
  }
  QString ScriptFile() const {
    const std::lock_guard lock(mutex_);
    return scriptFile_;
  }
  QString Plugin() const {
    const std::lock_guard lock(mutex_);
    return plugin_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  QString script_, scriptFile_, plugin_;
  QThread thread_;
  QDBusConnection bus_;
  bool leftover_;
  QString scriptPath_;
};

class KWinFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    if (bus_.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    SetLogSink({});
    QDBusConnection::disconnectFromBus("focus");
  }
  QString Address() const { return QString::fromStdString(bus_.Address()); }
  std::unique_ptr<FocusSource> Open() {
    return MakeKWinFocusSource(QDBusConnection::connectToBus(Address(), "focus"),
                               [this](const ApplicationNames& names) {
                                 std::string joined;
                                 for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
                                 reported_.push_back(joined);
                               });
  }
  bool Ran(const FakeKWin& kwin, const std::string& script = "/Scripting/Script7") {
    return Eventually([&] { return !kwin.Calls().empty() && kwin.Calls().back() == script + " run"; }, Pump);
  }
  // Waits for the call's answer; its error name, empty when it succeeded.
  static std::string Answer(QDBusPendingCall call) {
    EXPECT_TRUE(Eventually([&] { return call.isFinished(); }, Pump));
    return call.isError() ? call.error().name().toStdString() : "";
  }

  PrivateBus bus_{"kwin-focus"};
  std::vector<std::string> reported_;
  std::vector<std::string> log_;
};

TEST_F(KWinFocusTest, LoadsAScriptThatCallsThisConnectionAndRunsIt) {
  FakeKWin kwin(Address(), false);
  const auto source = Open();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(Ran(kwin));
  EXPECT_EQ(kwin.Calls(), (std::vector<std::string>{"/Scripting loadScript", "/Scripting/Script7 run"}));
  EXPECT_EQ(kwin.Plugin(), KWinFocusScriptName);
  const QString unique = QDBusConnection(QDBusConnection::connectToBus(Address(), "focus")).baseService();
  EXPECT_TRUE(kwin.Script().contains(
      QString(R"(callDBus("%1", "%2", "%3", "WindowActivated")").arg(unique, KWinFocusPath, KWinFocusInterface)))
      << kwin.Script().toStdString();
  // Both KWin 6's and KWin 5's activation signal.
  EXPECT_TRUE(kwin.Script().contains("workspace.windowActivated.connect(report)"));
  EXPECT_TRUE(kwin.Script().contains("workspace.clientActivated.connect(report)"));
  EXPECT_TRUE(log_.empty()) << log_[0];
}

TEST_F(KWinFocusTest, KWin5sScriptIsRunWhereKWin5ExportsIt) {
  FakeKWin kwin(Address(), false, 5);
  const auto source = Open();
  ASSERT_TRUE(Ran(kwin, "/7"));
  EXPECT_EQ(kwin.Calls(), (std::vector<std::string>{"/Scripting loadScript", "/Scripting/Script7 run", "/7 run"}));
  EXPECT_EQ(Answer(kwin.Activate("firefox", "")), "");
  EXPECT_EQ(reported_, std::vector<std::string>{"firefox"});
  EXPECT_TRUE(log_.empty()) << log_[0];
}

TEST_F(KWinFocusTest, ActivatedWindowsAreReportedByTheirApplication) {
  struct Case {
    const char* what;
    std::vector<std::pair<QString, QString>> windows;  // resourceClass, desktopFileName
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"two applications in turn", {{"firefox", "firefox"}, {"steam", "steam"}}, {"firefox", "steam"}},
      {"the class before the desktop file", {{"org.kde.dolphin", "dolphin"}}, {"org.kde.dolphin|dolphin"}},
      {"a class the desktop file repeats", {{"Gimp", "gimp"}}, {"Gimp"}},
      {"no class: the desktop file", {{"", "org.kde.konsole"}}, {"org.kde.konsole"}},
      {"two windows of one application", {{"firefox", ""}, {"firefox", ""}}, {"firefox"}},
      {"a window without either name", {{"", ""}, {"foot", ""}}, {"foot"}},
  };
  for (const Case& c : cases) {
    reported_.clear();
    FakeKWin kwin(Address(), false);
    const auto source = Open();
    ASSERT_TRUE(Ran(kwin)) << c.what;
    for (const auto& [resourceClass, desktopFile] : c.windows)
      EXPECT_EQ(Answer(kwin.Activate(resourceClass, desktopFile)), "") << c.what;
    EXPECT_EQ(reported_, c.reported) << c.what;
  }
}

TEST_F(KWinFocusTest, OnlyKWinMaySayWhatIsInFront) {
  FakeKWin kwin(Address(), false);
  const auto source = Open();
  ASSERT_TRUE(Ran(kwin));
  QDBusConnection other = QDBusConnection::connectToBus(Address(), "other");
  const QString unique = QDBusConnection(QDBusConnection::connectToBus(Address(), "focus")).baseService();
  QDBusMessage message = QDBusMessage::createMethodCall(unique, KWinFocusPath, KWinFocusInterface, "WindowActivated");
  message << QString("evil") << QString("");
  EXPECT_EQ(Answer(other.asyncCall(message)), "org.freedesktop.DBus.Error.AccessDenied");
  QDBusConnection::disconnectFromBus("other");
  EXPECT_TRUE(reported_.empty());
}

TEST_F(KWinFocusTest, AScriptLeftLoadedByAnEarlierRunIsReplaced) {
  FakeKWin kwin(Address(), true);
  const auto source = Open();
  ASSERT_TRUE(Ran(kwin));
  EXPECT_EQ(kwin.Calls(), (std::vector<std::string>{"/Scripting loadScript", "/Scripting unloadScript",
                                                    "/Scripting loadScript", "/Scripting/Script7 run"}));
  EXPECT_EQ(Answer(kwin.Activate("firefox", "")), "");
  EXPECT_EQ(reported_, std::vector<std::string>{"firefox"});
}

TEST_F(KWinFocusTest, TheScriptIsUnloadedAndItsFileRemovedWhenTheSourceGoes) {
  FakeKWin kwin(Address(), false);
  auto source = Open();
  ASSERT_TRUE(Ran(kwin));
  ASSERT_TRUE(QFile::exists(kwin.ScriptFile()));
  source.reset();
  ASSERT_TRUE(Eventually([&] { return kwin.Calls().back() == "/Scripting unloadScript"; }, Pump));
  EXPECT_FALSE(QFile::exists(kwin.ScriptFile()));
}

TEST_F(KWinFocusTest, WithoutKWinTheFailureIsLogged) {
  const auto source = Open();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(Eventually([&] { return !log_.empty(); }, Pump));
  EXPECT_NE(log_[0].find("KWin refused"), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos) << log_[0];
}

}  // namespace
}  // namespace korvane
