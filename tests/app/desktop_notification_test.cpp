// Desktop notifications against a real notification daemon, dunst, on a private session bus and a
// private X server: quick texts leave one bubble of ours, and without a daemon the log says so
// once.
#include "app/desktop_notification.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "support/eventually.h"
#include "support/private_bus.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

// Handles the Qt events already waiting and returns at once. The D-Bus answers reach this process
// through the event loop, so the tests have to call this for an answer to be noticed.
void Pump() { QCoreApplication::processEvents(); }

// Starts argv[0] with this process's environment plus the given NAME=value entries. It returns the
// child's pid, or -1 if it could not be started; the caller has to end and reap the child.
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& environment) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), environment.begin(), environment.end());
  // These arrays point into the strings of argv and env, so neither vector may change before the
  // spawn below. posix_spawnp finds the end of each array by its closing null pointer.
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp reports failure by its return value and may leave pid undefined then, so pid is
  // set back to -1.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// What `dunstctl count displayed` prints for the daemon on bus.
std::string Displayed(const std::string& bus) {
  // The quotes keep the shell from splitting the address, and the timeout keeps an unanswered call
  // from hanging the test. The result keeps its newline, so one bubble reads "1\n"; a failed start
  // or no output gives "".
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus + "' timeout 10 dunstctl count displayed";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char buffer[64] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  pclose(pipe);
  return read ? std::string(buffer) : "";
}

class DesktopNotificationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    // The sink writes to this fixture's log_, so TearDown has to take it out before the fixture is
    // destroyed.
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    connection_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(bus_.Address()), "notification-test"));
    ASSERT_TRUE(connection_->isConnected());
  }
  void TearDown() override {
    connection_.reset();
    // Qt keeps a connection under its name until this call. Without it the next test's
    // connectToBus would get the old connection, to a bus that is gone.
    QDBusConnection::disconnectFromBus("notification-test");
    // daemon_ stays -1 in a test that starts no daemon, and kill with -1 would signal every
    // process this user may signal.
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    SetLogSink({});
  }
  void StartDunst() {
    ASSERT_FALSE(x_.Display().empty()) << "Xvfb did not start";
    daemon_ = Spawn({"dunst"}, {"DISPLAY=" + x_.Display(), "DBUS_SESSION_BUS_ADDRESS=" + bus_.Address()});
    // A started process does not yet serve the bus; only once the name is taken can a notification
    // reach it.
    ASSERT_TRUE(Eventually([&] { return connection_->interface()->isServiceRegistered("org.freedesktop.Notifications"); }, Pump))
        << "dunst did not take org.freedesktop.Notifications";
  }

  PrivateBus bus_{"notification"};
  XvfbServer x_;
  std::unique_ptr<QDBusConnection> connection_;
  pid_t daemon_ = -1;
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
  // A nonzero Id tells only that a first answer came; these rounds let the remaining texts go out
  // before the bubbles are counted.
  for (int i = 0; i < 50; ++i) Pump();
  EXPECT_EQ(Displayed(bus_.Address()), "1\n");
  // Later texts replace it too.
  notification.Tell("Profile 2: firefox");
  notification.Tell("Profile 3: steam");
  for (int i = 0; i < 50; ++i) Pump();
  EXPECT_EQ(notification.Id(), first) << "each text replaces our bubble";
  EXPECT_EQ(Displayed(bus_.Address()), "1\n");
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // log.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(DesktopNotificationTest, WithoutADaemonTheLogSaysSoOnce) {
  DesktopNotification notification(*connection_, "org.korvane.Korvane");
  notification.Tell("Profile 2: firefox");
  ASSERT_TRUE(Eventually([&] { return !log_.empty(); }, Pump));
  notification.Tell("Profile 3: steam");
  notification.Tell("Profile 4: gimp");
  // The first text has already logged its line; these rounds give the two later ones time to add
  // another, which the count of one would show.
  for (int i = 0; i < 100; ++i) Pump();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("no desktop notification shown"), std::string::npos) << log_[0];
  EXPECT_EQ(notification.Id(), 0u);
}

}  // namespace
}  // namespace korvane
