// GNOME's mouse speed through GSettings, on GSettings' in-memory backend with a stand-in schema
// of the mouse settings: the desktop's value is what 10 and closing give back.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/test_folder.h"

#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {
namespace {

class GnomePointerSpeedTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before the first GSettings call of the process: both are read once.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GSETTINGS_SCHEMA_DIR", KORVANE_GNOME_SCHEMA_DIR, 1);
  }

  void SetUp() override {
    desktop_ = g_settings_new("org.gnome.desktop.peripherals.mouse");
    g_settings_reset(desktop_, "speed");
  }
  void TearDown() override { g_object_unref(desktop_); }

  // The value GNOME reads, through a GSettings object of its own.
  double DesktopSpeed() { return g_settings_get_double(desktop_, "speed"); }

  GSettings* desktop_ = nullptr;
};

TEST_F(GnomePointerSpeedTest, SpeedsSpreadTheDesktopValueAndTenGivesItBack) {
  g_settings_set_double(desktop_, "speed", 0.4);
  std::unique_ptr<PointerSpeedControl> speed = MakeGnomePointerSpeed();
  ASSERT_NE(speed, nullptr);

  EXPECT_EQ(speed->GetMouseSpeed(), NeutralPointerSpeed);
  EXPECT_TRUE(speed->SetMouseSpeed(MaxPointerSpeed));
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 1.0);
  EXPECT_TRUE(speed->SetMouseSpeed(4));
  EXPECT_NEAR(DesktopSpeed(), 0.4 - 1.4 * 6 / 9, 1e-9);
  EXPECT_EQ(speed->GetMouseSpeed(), 4);
  EXPECT_FALSE(speed->SetMouseSpeed(21));
  EXPECT_EQ(speed->GetMouseSpeed(), 4);

  EXPECT_TRUE(speed->SetMouseSpeed(NeutralPointerSpeed));  // what closing sets
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.4);
}

TEST_F(GnomePointerSpeedTest, TheValueBeforeTheFirstChangeStaysTheOriginal) {
  g_settings_set_double(desktop_, "speed", -0.5);
  std::unique_ptr<PointerSpeedControl> speed = MakeGnomePointerSpeed();
  ASSERT_NE(speed, nullptr);
  // A first change without a read before it, as a download after start-up may be.
  EXPECT_TRUE(speed->SetMouseSpeed(15));
  EXPECT_NEAR(DesktopSpeed(), 0.25, 1e-12);
  EXPECT_TRUE(speed->SetMouseSpeed(12));  // from 0.25, but around -0.5
  EXPECT_NEAR(DesktopSpeed(), -0.2, 1e-12);
  EXPECT_TRUE(speed->SetMouseSpeed(NeutralPointerSpeed));
  EXPECT_DOUBLE_EQ(DesktopSpeed(), -0.5);
}

TEST_F(GnomePointerSpeedTest, TheSpeedIsKeptInTheFileUntilItIsGivenBack) {
  const std::filesystem::path keep = FreshTestFolder("gnome_kept") / PointerSpeedKeepFile;
  g_settings_set_double(desktop_, "speed", -0.5);
  {
    std::unique_ptr<PointerSpeedControl> speed = MakeGnomePointerSpeed(keep);
    EXPECT_TRUE(speed->SetMouseSpeed(15));
    std::ifstream file(keep);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "speed\t-0.5\t0.25");
    EXPECT_TRUE(speed->SetMouseSpeed(NeutralPointerSpeed));
    EXPECT_FALSE(std::filesystem::exists(keep));
    EXPECT_TRUE(speed->SetMouseSpeed(12));  // kept again for the next change
    EXPECT_TRUE(std::filesystem::exists(keep));
  }  // ended without giving it back (the mouse unplugged)
  EXPECT_NEAR(DesktopSpeed(), -0.2, 1e-12);

  std::unique_ptr<PointerSpeedControl> next = MakeGnomePointerSpeed(keep);
  EXPECT_DOUBLE_EQ(DesktopSpeed(), -0.5);
  EXPECT_FALSE(std::filesystem::exists(keep));
  EXPECT_EQ(next->GetMouseSpeed(), NeutralPointerSpeed);
}

TEST_F(GnomePointerSpeedTest, ADesktopValueChangedSinceTheLastRunIsTheUsersAndStays) {
  const std::filesystem::path keep = FreshTestFolder("gnome_kept") / PointerSpeedKeepFile;
  g_settings_set_double(desktop_, "speed", 0.0);
  MakeGnomePointerSpeed(keep)->SetMouseSpeed(20);
  g_settings_set_double(desktop_, "speed", 0.3);  // the user, in the desktop's settings

  std::unique_ptr<PointerSpeedControl> next = MakeGnomePointerSpeed(keep);
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.3);
  EXPECT_FALSE(std::filesystem::exists(keep));
  EXPECT_TRUE(next->SetMouseSpeed(NeutralPointerSpeed));
  EXPECT_DOUBLE_EQ(DesktopSpeed(), 0.3);
}

}  // namespace
}  // namespace korvane
