// GNOME's mouse speed after a run killed with SIGKILL: the killed run leaves the desktop at its
// speed 15 and the kept file; the next start gives the desktop its own value back, so the desktop's
// value does not drift from run to run. The desktop's store is GSettings' keyfile backend in the
// test's folder (the memory backend would die with the killed process), with the stand-in schema.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/pointer_speed/pointer_speed.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

constexpr char Schema[] = "org.gnome.desktop.peripherals.mouse";

// The desktop's value through a GSettings object of its own (as GNOME reads it).
double DesktopSpeed() {
  GSettings* desktop = g_settings_new(Schema);
  const double value = g_settings_get_double(desktop, "speed");
  g_object_unref(desktop);
  return value;
}

// One run of the program in a child: the desktop at own, the profile's speed set, then SIGKILL.
// The child is forked before this process touches GSettings, so it starts as a program does.
void RunKilled(const std::filesystem::path& keep, double own, int speed) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GSettings* desktop = g_settings_new(Schema);
    g_settings_set_double(desktop, "speed", own);
    g_settings_sync();
    std::unique_ptr<PointerSpeedControl> control = MakeGnomePointerSpeed(keep);
    if (!control || !control->SetMouseSpeed(speed)) _exit(1);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

TEST(KilledRunTest, TheNextStartGivesTheDesktopItsOwnSpeedBack) {
  const std::filesystem::path folder = FreshTestFolder("killed_run");
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  setenv("GSETTINGS_SCHEMA_DIR", KORVANE_GNOME_SCHEMA_DIR, 1);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  const std::filesystem::path keep = folder / PointerSpeedKeepFile;

  RunKilled(keep, 0.0, 15);
  ASSERT_TRUE(std::filesystem::exists(folder / "glib-2.0/settings/keyfile")) << "the keyfile backend is not in use";
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.5);  // left changed by the killed run
  ASSERT_TRUE(std::filesystem::exists(keep));

  std::unique_ptr<PointerSpeedControl> next = MakeGnomePointerSpeed(keep);
  ASSERT_NE(next, nullptr);
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.0);
  EXPECT_EQ(next->GetMouseSpeed(), NeutralPointerSpeed);
  EXPECT_TRUE(next->SetMouseSpeed(15));
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.5);  // around the desktop's own 0, not around 0.5
  EXPECT_TRUE(next->SetMouseSpeed(NeutralPointerSpeed));
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.0);
  EXPECT_FALSE(std::filesystem::exists(keep));
}

}  // namespace
}  // namespace korvane
