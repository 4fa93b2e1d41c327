// One copy per user: a later copy asks the first to bring its window back and ends; with a session
// bus (a private dbus-daemon here) through the bus name and Show(), else through the local socket.
#include "app/life/single_instance.h"

#include <chrono>
#include <thread>

#include <atomic>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/life/app_directory.h"
#include "app/desktop/bus_service.h"
#include "app/window/main_window.h"
#include "app/window/platform_services.h"
#include "device/driver.h"
#include "support/eventually.h"
#include "support/private_bus.h"
#include "support/window_events.h"

namespace korvane {

// The first copy's Show(), answered on a thread of its own (the later copy's call blocks this
// one), counted where the test reads it.
class ShowCounter : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvane.Korvane1")

 public:
  // Only a reference is kept, so the atomic must outlive this object.
  explicit ShowCounter(std::atomic<int>& shows) : shows_(shows) {}

 public slots:
  // Q_SCRIPTABLE is what exports the slot: ServeShow registers the object with
  // ExportScriptableSlots, and a plain slot would stay invisible on the bus.
  Q_SCRIPTABLE void Show() { ++shows_; }

 private:
  std::atomic<int>& shows_;
};

namespace {

// The process id and the test's name keep runs and tests apart in the shared runtime folder. Two
// calls within one test give the same name, which the bus tests use to make both copies compete.
QString UniqueName() {
  return QStringLiteral("korvane-test-%1-%2")
      .arg(getpid())
      .arg(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// The qualified call is needed: unqualified, this one-argument function would hide the shared
// helper of the same name.
bool Eventually(const std::function<bool()>& condition) { return korvane::Eventually(condition, RunWindowEvents); }

TEST(SingleInstanceTest, LaterCopyAsksTheFirstToRestoreAndEnds) {
  const QString name = UniqueName();
  int restores = 0;
  SingleInstance first(name);
  ASSERT_TRUE(first.Claim([&] { ++restores; }));

  SingleInstance second(name);
  EXPECT_FALSE(second.Claim([] { ADD_FAILURE() << "the later copy must not listen"; }));
  EXPECT_TRUE(Eventually([&] { return restores == 1; }));
}

TEST(SingleInstanceTest, LaterCopyEndsSilentlyWhileTheFirstIsStillStarting) {
  // The lock is held, but nobody listens yet.
  const QString name = UniqueName();
  // The path has to be the one Claim locks, the instance's name plus ".lock" in the runtime
  // folder; with another path the later copy would find the name free.
  QLockFile held(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(name) + ".lock");
  ASSERT_TRUE(held.tryLock(0));
  SingleInstance later(name);
  EXPECT_FALSE(later.Claim({}));
}

TEST(SingleInstanceTest, TheNameIsFreeAgainOnceTheFirstCopyEnded) {
  const QString name = UniqueName();
  {
    // The inner scope ends the first copy before the next one claims, so its destructor has to
    // give up the name.
    SingleInstance first(name);
    ASSERT_TRUE(first.Claim({}));
  }
  SingleInstance next(name);
  EXPECT_TRUE(next.Claim({}));
}

TEST(SingleInstanceTest, RestoreBringsAHiddenOrMinimisedWindowBack) {
  const QString name = UniqueName();
  Driver driver;
  CQOV_GMouseDlg window(driver);
  window.setWindowTitle(QString::fromUtf8(ProgramName));
  window.resize(200, 100);
  // Minimised and then hidden, so that Restore() has both states to undo; the final check asks for
  // both.
  window.showMinimized();
  window.hide();
  SingleInstance first(name);
  ASSERT_TRUE(first.Claim([] {
    if (CQOV_GMouseDlg* found = FindMainWindow()) found->Restore();
  }));
  // The later copy is a temporary that is gone at the end of this statement, so its request must
  // reach the first copy without it living on.
  SingleInstance(name).Claim({});
  EXPECT_TRUE(Eventually([&] { return window.isVisible() && !window.isMinimized(); }));
}

// Both copies run in one process here, each with its own connection to the private bus. Show() is
// answered on server_, since the test's thread is blocked while the later copy calls it.
class BusInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    // Made, used and deleted on the server's thread only.
    counter_ = new ShowCounter(shows_);
    counter_->moveToThread(&server_);
    // deleteLater runs as the thread finishes, so TearDown does not delete the counter itself.
    QObject::connect(&server_, &QThread::finished, counter_, &QObject::deleteLater);
    server_.start();
  }
  void TearDown() override {
    // Qt keeps named connections for the whole process and hands out an existing one for a known
    // name; without this a later test in the same process would get this test's connection.
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("later")})
      QDBusConnection::disconnectFromBus(name);
    server_.quit();
    // A QThread must not be destroyed while it runs, so the end of the thread is awaited before
    // the members go.
    server_.wait();
  }
  QDBusConnection Connection(const QString& name) {
    return QDBusConnection::connectToBus(QString::fromStdString(bus_.Address()), name);
  }
  // Qt delivers a call on the thread the registered object lives in, which SetUp made server_.
  bool ServeShow(QDBusConnection& connection) {
    return connection.registerObject(QString::fromLatin1(BusObjectPath), counter_,
                                     QDBusConnection::ExportScriptableSlots);
  }

  const QString busName_ = QStringLiteral("org.korvane.Korvane1.Test");
  PrivateBus bus_{"single_instance"};
  std::atomic<int> shows_{0};
  QThread server_;
  ShowCounter* counter_ = nullptr;
};

TEST_F(BusInstanceTest, LaterCopyCallsShowOnTheNamesOwnerAndEnds) {
  const QString name = UniqueName();
  QDBusConnection firstBus = Connection(QStringLiteral("first"));
  SingleInstance first(name, firstBus, busName_);
  ASSERT_TRUE(first.Claim([] { ADD_FAILURE() << "with a bus, nothing comes over the socket"; }));
  // The owner is compared with the connection's unique name, which shows that Claim itself took
  // busName_ on this connection.
  EXPECT_EQ(firstBus.interface()->serviceOwner(busName_).value(), firstBus.baseService());
  ASSERT_TRUE(ServeShow(firstBus));

  SingleInstance later(name, Connection(QStringLiteral("later")), busName_);
  EXPECT_FALSE(later.Claim([] { ADD_FAILURE() << "the later copy must not listen"; }));
  // Read without waiting: the later copy's call returns only after Show() was answered.
  EXPECT_EQ(shows_, 1);
  // The bus name is the instance: no lock file, no socket beside it.
  EXPECT_FALSE(QFileInfo::exists(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(name)));
}

TEST_F(BusInstanceTest, LaterCopyEndsWhileTheFirstHasNoObjectYet) {
  SingleInstance first(UniqueName(), Connection(QStringLiteral("first")), busName_);
  ASSERT_TRUE(first.Claim({}));
  SingleInstance later(UniqueName(), Connection(QStringLiteral("later")), busName_);
  // No object is registered, so Show() finds nothing to answer it; the taken name alone must make
  // Claim return false.
  EXPECT_FALSE(later.Claim({}));
}

TEST_F(BusInstanceTest, TheNameIsFreeAgainOnceTheFirstCopyEnded) {
  {
    // Qt keeps the connection "first" open until TearDown, so the name becomes free through the
    // destructor of SingleInstance, not through a closed connection.
    SingleInstance first(UniqueName(), Connection(QStringLiteral("first")), busName_);
    ASSERT_TRUE(first.Claim({}));
  }
  SingleInstance next(UniqueName(), Connection(QStringLiteral("later")), busName_);
  EXPECT_TRUE(next.Claim({}));
}

TEST(SingleInstanceTest, WithoutABusTheSocketIsTheInstance) {
  const QString name = UniqueName();
  // No socket exists at this path, so the result is an unconnected connection, the case in which
  // Claim has to turn to the socket.
  const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                              QStringLiteral("none"));
  ASSERT_FALSE(none.isConnected());
  int restores = 0;
  SingleInstance first(name, none, QStringLiteral("org.korvane.Korvane1.Test"));
  ASSERT_TRUE(first.Claim([&] { ++restores; }));
  SingleInstance later(name, none, QStringLiteral("org.korvane.Korvane1.Test"));
  EXPECT_FALSE(later.Claim({}));
  EXPECT_TRUE(Eventually([&] { return restores == 1; }));
}

TEST(AppDirectoryTest, IsTheExecutablesFolder) {
  EXPECT_EQ(QString::fromStdString(ExecutableDirectory().string()), QCoreApplication::applicationDirPath());
}

}  // namespace
}  // namespace korvane

#include "single_instance_test.moc"
