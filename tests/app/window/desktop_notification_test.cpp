// Desktop notifications against a real notification daemon, dunst, on a private session bus and a
// private X server: quick texts leave one bubble of ours, and without a daemon the log says so
// once.
#include "app/window/desktop_notification.h"


#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "support/eventually.h"
#include "support/notification_daemon.h"
#include "support/private_bus.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

// Each test gets its own bus, and a notification daemon only if it calls StartDunst.
// DesktopNotification sends over the fixture's connection, and the outcome is read from three
// places: the id it holds, the daemon's count of displayed bubbles and the log lines caught in
// log_. Answers arrive through the Qt event loop, so the tests turn it with Pump, either until a
// condition holds or for a fixed number of rounds.
void Pump() { QCoreApplication::processEvents(); }

class DesktopNotificationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    // The sink captures this fixture, so TearDown has to clear it before log_ goes away.
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    connection_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(bus_.Address()), "notification-test"));
    ASSERT_TRUE(connection_->isConnected());
  }
  void TearDown() override {
    connection_.reset();
    // Qt keeps a named connection until it is disconnected by name; left in place, the next test's
    // connectToBus would get this one back instead of connecting to its own bus.
    QDBusConnection::disconnectFromBus("notification-test");
    daemon_.reset();
    SetLogSink({});
  }
  void StartDunst() {
    ASSERT_FALSE(x_.Display().empty()) << "Xvfb did not start";
    daemon_ = std::make_unique<NotificationDaemon>(bus_.Address(), x_.Display());
    ASSERT_TRUE(Eventually([&] { return connection_->interface()->isServiceRegistered("org.freedesktop.Notifications"); }, Pump))
        << "dunst did not take org.freedesktop.Notifications";
  }

  PrivateBus bus_{"notification"};
  XvfbServer x_;
  std::unique_ptr<QDBusConnection> connection_;
  std::unique_ptr<NotificationDaemon> daemon_;
  std::vector<std::string> log_;
};

TEST_F(DesktopNotificationTest, FiveQuickTextsLeaveOneBubble) {
  StartDunst();
  DesktopNotification notification(*connection_, "org.korvane.Korvane");
  // Alt+Tab through five windows: all asked for before the daemon answered the first.
  for (const char* text : {"Profile 1: foot", "Profile 2: firefox", "Profile 3: steam", "Profile 4: gimp", "Profile 5: kate"})
    notification.Tell(text);
  ASSERT_TRUE(Eventually([&] { return notification.Id() != 0; }, Pump));
  const std::uint32_t first = notification.Id();
  // Nonzero only shows that one answer came; these rounds let the other texts' answers arrive
  // before bubbles are counted.
  for (int i = 0; i < 50; ++i) Pump();
  EXPECT_EQ(daemon_->Displayed(), "1\n");
  // Later texts replace it too.
  notification.Tell("Profile 2: firefox");
  notification.Tell("Profile 3: steam");
  for (int i = 0; i < 50; ++i) Pump();
  EXPECT_EQ(notification.Id(), first) << "each text replaces our bubble";
  EXPECT_EQ(daemon_->Displayed(), "1\n");
  // The message operand is evaluated only on failure, when log_ has a first line.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(DesktopNotificationTest, WithoutADaemonTheLogSaysSoOnce) {
  DesktopNotification notification(*connection_, "org.korvane.Korvane");
  notification.Tell("Profile 2: firefox");
  ASSERT_TRUE(Eventually([&] { return !log_.empty(); }, Pump));
  notification.Tell("Profile 3: steam");
  notification.Tell("Profile 4: gimp");
  // A second log line that must not come cannot be waited for, so it is given 100 rounds to
  // appear.
  for (int i = 0; i < 100; ++i) Pump();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("no desktop notification shown"), std::string::npos) << log_[0];
  EXPECT_EQ(notification.Id(), 0u);
}

}  // namespace
}  // namespace korvane
