// The program's interface on a private session bus: a client of our own (QtDBus) and korvanectl
// (sd-bus) call it while the window thread serves it; the emulated mouse shows what a switch sent.
#include "app/desktop/bus_service.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>

#include <future>
#include <utility>

#include "app/desktop/profile_follower.h"
#include "device/profile_download.h"
#include "profile/settings_file.h"
#include "app/start_up_fixture.h"
#include "ui/window_painting.h"
#include "support/private_bus.h"
#include "support/switch_now.h"

namespace korvane {

// Every PropertiesChanged of our interface that reached the client.
class PropertiesWatch : public QObject {
  Q_OBJECT

 public:
  std::vector<QVariantMap> changes;

 public slots:
  // The parameter types have to match the SLOT(...) text in SetUp, as QtDBus finds the slot by
  // that signature at run time.
  void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface == QLatin1String(BusInterface)) changes.push_back(changed);
  }
};

namespace {

// Service and client sit in one process and one thread but on two bus connections, so each call
// still passes through the daemon. Nothing is answered unless that thread runs its events, which
// is why the helpers below wait with Eventually rather than block.
class BusServiceTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    // After the base fixture is ready and before the window starts, so a derived fixture can still
    // change the mouse and services_.
    BeforeStartUp();
    InitMainWindow(*window_, services_);
    RunWindowEvents();
    const QString address = QString::fromStdString(bus_.Address());
    follower_ = std::make_unique<ProfileFollower>(*window_, [](const ApplicationNames&) { return 0; });
    service_ = std::make_unique<BusService>(QDBusConnection::connectToBus(address, QStringLiteral("korvane-service")),
                                            *window_, *follower_);
    ASSERT_TRUE(service_->Registered());
    client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("korvane-client")));
    ASSERT_TRUE(client_->connect(QString::fromLatin1(BusName), QString::fromLatin1(BusObjectPath),
                                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                                 &watch_, SLOT(Changed(QString, QVariantMap, QStringList))));
    // Drops what start-up sent to the mouse, so that an empty Events() means the test itself sent
    // nothing.
    timeline_.Clear();
  }

  // Takes down in reverse: the client, then the service, which was given the follower and the
  // window, then the follower, and the base fixture last. Each connection object goes before its
  // name is disconnected, because QtDBus keeps a connection open while a copy of it exists.
  void TearDown() override {
    client_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("korvane-client"));
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("korvane-service"));
    follower_.reset();
    StartUpTest::TearDown();
  }

  virtual void BeforeStartUp() {}

  // A call of our interface (or of Properties), answered while the window thread runs.
  QDBusMessage Call(const QString& interface, const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(BusName), QString::fromLatin1(BusObjectPath),
                                                          interface, method);
    message.setArguments(arguments);
    // A blocking call would stop the thread that has to serve it and so get no answer.
    QDBusPendingCall call = client_->asyncCall(message);
    EXPECT_TRUE(Eventually([&call] { return call.isFinished(); }));
    return call.reply();
  }
  QDBusMessage CallOurs(const QString& method, const QVariantList& arguments = {}) {
    return Call(QString::fromLatin1(BusInterface), method, arguments);
  }
  // Get wraps the value in a variant, which is unwrapped here. An error reply holds none, and then
  // the result is an invalid QVariant whose toInt() is 0.
  QVariant Property(const char* name) {
    const QDBusMessage reply = Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {QString::fromLatin1(BusInterface), QString::fromLatin1(name)});
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }

  // korvanectl with the private bus as its session bus: its exit status and stderr.
  std::pair<int, std::string> Korvanectl(const QStringList& arguments, const std::string& address) {
    QProcess korvanectl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(address));
    korvanectl.setProcessEnvironment(environment);
    korvanectl.start(QStringLiteral(KORVANECTL), arguments);
    // start() leaves NotRunning at once, so coming back to it means that the process has ended or
    // could not be started. The window thread keeps serving the bus meanwhile.
    EXPECT_TRUE(Eventually([&korvanectl] { return korvanectl.state() == QProcess::NotRunning; }));
    return {korvanectl.exitCode(), korvanectl.readAllStandardError().toStdString()};
  }

  PrivateBus bus_{"bus_service"};
  std::unique_ptr<ProfileFollower> follower_;
  std::unique_ptr<BusService> service_;
  std::unique_ptr<QDBusConnection> client_;
  PropertiesWatch watch_;
};

TEST_F(BusServiceTest, SwitchProfileDownloadsItAndAnnouncesTheNewActiveProfile) {
  EXPECT_EQ(Property("ActiveProfile").toInt(), 1);
  const QDBusMessage reply = CallOurs(QStringLiteral("SwitchProfile"), {4});
  // The reply does not wait for the download, so the mouse is read only once the switch is idle.
  driver_.MouseProfile.WaitIdle();
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  // Profile 4's DPI level and LED mode are in the mouse.
  EXPECT_EQ(mouse_.Firmware().dpiLevel, 1);
  EXPECT_EQ(mouse_.Firmware().ledMode, 1);
  EXPECT_EQ(Property("ActiveProfile").toInt(), 4);
  ASSERT_TRUE(Eventually([this] { return !watch_.changes.empty(); }));
  EXPECT_EQ(watch_.changes, (std::vector<QVariantMap>{{{QStringLiteral("ActiveProfile"), 4}}}));
}

TEST_F(BusServiceTest, AChangeMadeElsewhereIsAnnouncedToo) {
  // The mouse's next-profile button, as the executor's settings worker does it.
  CurrentProfileNumber = 2;
  LoadProfile(ConfigFilePath, 2, false);
  SwitchNow(driver_);
  ASSERT_TRUE(Eventually([this] { return !watch_.changes.empty(); }));
  EXPECT_EQ(watch_.changes, (std::vector<QVariantMap>{{{QStringLiteral("ActiveProfile"), 2}}}));
  // A download of the same profile again changes nothing to announce.
  SwitchNow(driver_);
  // Besides the value, this round trip gives a second announcement time to arrive: the bus
  // delivers in order, so a signal sent before the reply comes ahead of it and would be counted
  // below.
  EXPECT_EQ(Property("ActiveProfile").toInt(), 2);
  EXPECT_EQ(watch_.changes.size(), 1U);
}

TEST_F(BusServiceTest, SwitchProfileRefusesWhatItCannotDoAndSendsNothing) {
  struct Case {
    int profile;
    std::function<void()> arrange;
    const char* error;
  };
  // The cases run in order on one fixture and build on each other: 0, 6 and -1 lie outside 1..5,
  // the fourth leaves an edited WheelMode behind, and the last takes the edit back so that the
  // missing mouse is the reason left. The link is not restored, so that case stays last.
  const Case cases[] = {
      {0, [] {}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {6, [] {}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {-1, [] {}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {3, [] { CurrentProfile.WheelMode = 1; }, UnsavedEditsError},
      {3,
       [this] {
         CurrentProfile.WheelMode = 0;
         driver_.ResetDeviceLink();
       },
       NoMouseError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    SCOPED_TRACE(c.error);
    c.arrange();
    const QDBusMessage reply = CallOurs(QStringLiteral("SwitchProfile"), {c.profile});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName().toStdString(), c.error);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(driver_.MouseProfile.Number(), 1);
  }
}

// Started into the tray (--hidden) without the mouse: the program waits for it.
class BusServiceWaitingForTheMouseTest : public BusServiceTest {
 protected:
  // This has to be in place before InitMainWindow, which is given services_ and would otherwise
  // start up with the mouse plugged.
  void BeforeStartUp() override {
    mouse_.Unplug();
    mouse_.TakeChanges();
    services_.waitForMouse = true;
  }
};

TEST_F(BusServiceWaitingForTheMouseTest, NoProfileIsActiveAndTheWindowAsksForTheMouseUntilItIsPlugged) {
  EXPECT_EQ(Property("ActiveProfile").toInt(), 0) << "0: no mouse holds a profile of ours";
  CallOurs(QStringLiteral("Show"));
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(StatusText(driver_, window_->State()), "请插入【Korva】USB鼠标");
  const QDBusMessage refused = CallOurs(QStringLiteral("SwitchProfile"), {2});
  EXPECT_EQ(refused.errorName().toStdString(), NoMouseError);

  mouse_.Plug();
  ASSERT_TRUE(Eventually([this] { return !watch_.changes.empty(); }));
  // Plugging alone brings the profile in: one change, from 0 to 1, with no call from the client.
  EXPECT_EQ(watch_.changes, (std::vector<QVariantMap>{{{QStringLiteral("ActiveProfile"), 1}}}));
  EXPECT_EQ(Property("ActiveProfile").toInt(), 1);
  EXPECT_NE(StatusText(driver_, window_->State()), "请插入【Korva】USB鼠标");
}

TEST_F(BusServiceTest, ProfileNamesAreTheWindowsOwn) {
  EXPECT_EQ(Property("ProfileNames").toStringList(),
            (QStringList{"配置 1", "配置 2", "配置 3", "配置 4", "配置 5"}));
}

TEST_F(BusServiceTest, ShowBringsTheHiddenWindowBack) {
  window_->hide();
  const QDBusMessage reply = CallOurs(QStringLiteral("Show"));
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(BusServiceTest, KorvanectlSwitchesThroughTheRunningProgram) {
  struct Case {
    QStringList arguments;
    int status;
    const char* error;  // in stderr
    std::int32_t active;
  };
  const Case cases[] = {
      {{"profile", "switch", "2"}, 0, "", 2},
      // A number that is no profile is a usage error, the program is not asked.
      {{"profile", "switch", "9"}, 2, "N must be a profile 1..5", 2},
      {{"profile", "switch", "two"}, 2, "N must be a profile 1..5", 2},
  };
  // The profile switch's thread is started before korvanectl is, held until the first call is
  // answered, and then serves the switch: under ThreadSanitizer a process that QProcess has
  // started a program from counts as a fork's child, in which no new thread may start.
  std::promise<void> gate;
  // share() keeps the lambda copyable, which it would not be with a std::future inside.
  ASSERT_TRUE(driver_.workers.Start(Worker::SettingsFile, [opened = gate.get_future().share()] { opened.wait(); }));
  bool held = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const auto [status, error] = Korvanectl(c.arguments, bus_.Address());
    // Opens the gate in the first round only, since a second set_value would throw. korvanectl has
    // already exited by then, so its status 0 means that the switch was accepted and not that the
    // mouse has it.
    if (std::exchange(held, false)) gate.set_value();
    driver_.MouseProfile.WaitIdle();
    EXPECT_EQ(status, c.status);
    // An empty text is found in whatever was written, so the first case does not check stderr.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(driver_.MouseProfile.Number(), c.active);
  }
}

TEST_F(BusServiceTest, KorvanectlSaysSoWhenTheProgramDoesNotRun) {
  PrivateBus empty("bus_service_empty");
  // A bus on which nobody owns the program's name, and an address where no bus listens. Both exit
  // with 1, apart from the 2 of a usage error.
  for (const std::string& address : {empty.Address(), std::string("unix:path=/nonexistent/bus")}) {
    SCOPED_TRACE(address);
    const auto [status, error] = Korvanectl({"profile", "switch", "2"}, address);
    EXPECT_EQ(status, 1);
    if (address == empty.Address()) EXPECT_EQ(error, "korvanectl: profile switch: korvane is not running\n");
    else EXPECT_NE(error.find("no session bus"), std::string::npos) << error;
  }
  EXPECT_EQ(driver_.MouseProfile.Number(), 1);
}

TEST_F(BusServiceTest, WithoutASessionBusTheProgramGoesOnWithoutTheInterface) {
  // A QDBusConnection made from a name that was never connected is a disconnected one, so the
  // service has nothing to register on.
  BusService offline(QDBusConnection(QStringLiteral("not connected")), *window_, *follower_);
  EXPECT_FALSE(offline.Registered());
  // The switch and the events after it run with that service in place; getting through them is the
  // whole check.
  SwitchNow(driver_);
  RunWindowEvents();
}

}  // namespace
}  // namespace korvane

#include "bus_service_test.moc"
