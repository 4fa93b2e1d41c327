// GNOME's mouse speed through the real stack: GSettings' dconf backend, the installed
// org.gnome.desktop.peripherals.mouse schema and dconf's own service, on a private session bus
// with the user database in a folder of the test. What GNOME would read is checked from another
// process with `gsettings get`, as the desktop's settings panel reads it.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/pointer_speed/pointer_speed.h"
#include "support/eventually.h"
#include "support/private_bus.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

constexpr char DconfService[] = "/usr/libexec/dconf-service";

// Runs a command and gives its standard output without the line end; empty when it failed.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The speed as another process reads it from dconf; NaN (which no comparison passes) when
// gsettings said something else.
double DesktopSpeed() {
  const std::string text = Output("gsettings get org.gnome.desktop.peripherals.mouse speed 2>&1");
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') {
    ADD_FAILURE() << "gsettings get said: " << text;
    return std::nan("");
  }
  return value;
}

bool NameHasOwner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

class DconfPointerSpeedTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new std::filesystem::path(FreshTestFolder("dconf"));
    std::filesystem::create_directories(*home_ / "config");
    std::filesystem::create_directories(*home_ / "runtime");
    std::filesystem::permissions(*home_ / "runtime", std::filesystem::perms::owner_all);
    // Before the first GSettings call of the process, and inherited by dconf's service and by
    // gsettings: the user's own database and session are never touched.
    setenv("XDG_CONFIG_HOME", (*home_ / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (*home_ / "runtime").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "dconf", 1);
    unsetenv("GSETTINGS_SCHEMA_DIR");
    bus_ = new PrivateBus("dconf-speed");
    if (bus_->Address().empty()) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
    // The private bus activates nothing: dconf's service is started here and owns its name on it.
    service_ = fork();
    if (service_ == 0) {
      execl(DconfService, DconfService, nullptr);
      _exit(127);
    }
  }
  static void TearDownTestSuite() {
    // dconf's worker ends its process with SIGTERM when its session bus closes, as the private bus
    // is about to: after the last test that is no failure of ours.
    signal(SIGTERM, SIG_IGN);
    if (service_ > 0) {
      kill(service_, SIGTERM);
      waitpid(service_, nullptr, 0);
    }
    delete bus_;
    std::filesystem::remove_all(*home_);
    delete home_;
  }

  void SetUp() override {
    ASSERT_FALSE(bus_->Address().empty()) << "dbus-daemon did not start";
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    const bool owned = Eventually([bus] { return NameHasOwner(bus, "ca.desrt.dconf"); });
    g_object_unref(bus);
    ASSERT_TRUE(owned) << DconfService << " did not take its name on the bus";
  }

  static std::filesystem::path* home_;
  static PrivateBus* bus_;
  static pid_t service_;
};

std::filesystem::path* DconfPointerSpeedTest::home_ = nullptr;
PrivateBus* DconfPointerSpeedTest::bus_ = nullptr;
pid_t DconfPointerSpeedTest::service_ = -1;

TEST_F(DconfPointerSpeedTest, TheSpeedReachesDconfAndTheDesktopValueComesBack) {
  ASSERT_EQ(Output("gsettings set org.gnome.desktop.peripherals.mouse speed 0.4 2>&1"), "");
  ASSERT_DOUBLE_EQ(DesktopSpeed(), 0.4);

  std::unique_ptr<PointerSpeedControl> speed = MakeGnomePointerSpeed();
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetMouseSpeed(), NeutralPointerSpeed);
  EXPECT_TRUE(speed->SetMouseSpeed(MaxPointerSpeed));
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 1.0);
  EXPECT_TRUE(speed->SetMouseSpeed(1));
  EXPECT_NEAR(DesktopSpeed(), -1.0, 1e-12);
  // The user's database holds the change: dconf's service wrote it.
  EXPECT_TRUE(std::filesystem::exists(*home_ / "config" / "dconf" / "user"));

  EXPECT_TRUE(speed->SetMouseSpeed(NeutralPointerSpeed));  // what closing sets
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.4);
}

}  // namespace
}  // namespace korvane
