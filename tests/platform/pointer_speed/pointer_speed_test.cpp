/*
 * Checks the rules behind the pointer speed without needing a desktop: the scale from 1 to 20 as
 * an X acceleration fraction and as an accel speed in -1..1, the memory of the desktop's own
 * value, and the choice of a backend for a session. Both mappings are tested in both directions,
 * since a speed that was set has to read back as the same number. The kept file of an earlier run
 * goes through one parameterized test with good and bad contents. Where log lines matter, a sink
 * collects them and is removed before they are checked.
 */
#include "platform/pointer_speed/pointer_speed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

TEST(PointerSpeedMapping, TenIsUnscaledAndTheScaleIsMonotonic) {
  const PointerAcceleration neutral = AccelerationForSpeed(NeutralPointerSpeed);
  EXPECT_EQ(neutral.numerator, neutral.denominator);
  for (int speed = MinPointerSpeed; speed < MaxPointerSpeed; ++speed) {
    const PointerAcceleration a = AccelerationForSpeed(speed), b = AccelerationForSpeed(speed + 1);
    // Compares the two fractions by cross-multiplying, which avoids division and rounding and
    // holds for positive denominators: 1/2 is below 2/3 because 1 * 3 is below 2 * 2.
    EXPECT_LT(a.numerator * b.denominator, b.numerator * a.denominator) << "speed " << speed;
  }
}

TEST(PointerSpeedMapping, EverySpeedReadsBackAsItself) {
  for (int speed = MinPointerSpeed; speed <= MaxPointerSpeed; ++speed) {
    const PointerAcceleration a = AccelerationForSpeed(speed);
    EXPECT_EQ(SpeedForAcceleration(a.numerator, a.denominator), speed);
  }
}

TEST(PointerSpeedMapping, ForeignAccelerationsReadAsTheNearestSpeed) {
  EXPECT_EQ(SpeedForAcceleration(2, 1), 14);   // the X server's default 2/1
  EXPECT_EQ(SpeedForAcceleration(10, 1), 20);  // beyond the scale
  // Below the scale the result stops at 1, as it stops at 20 above it.
  EXPECT_EQ(SpeedForAcceleration(0, 1), 1);
  EXPECT_EQ(SpeedForAcceleration(1, 0), NeutralPointerSpeed);  // no valid fraction
}

// Speed to libinput acceleration around the desktop's own value: 10 is that value, 1 and 20 the
// ends of -1..1, the steps between evenly spaced on each side.
struct AccelCase {
  double original;
  int speed;
  double accel;
};

TEST(PointerSpeedAccelMapping, SpreadsTheDesktopValueToTheEnds) {
  // There are 10 steps above the original and 9 below. Original 0.5 at speed 15 gives 0.5 + 0.5 *
  // 5 / 10 = 0.75, and at speed 7 it gives 0.5 - 1.5 * 3 / 9 = 0. An original outside the range is
  // first brought to its end: -3.0 counts as -1, so speed 12 gives -1 + 2 * 2 / 10 = -0.6.
  const AccelCase cases[] = {
      {0.0, 1, -1.0},    {0.0, 2, -8.0 / 9},  {0.0, 9, -1.0 / 9}, {0.0, 10, 0.0},    {0.0, 11, 0.1},
      {0.0, 15, 0.5},    {0.0, 20, 1.0},      {0.5, 10, 0.5},     {0.5, 15, 0.75},   {0.5, 20, 1.0},
      {0.5, 1, -1.0},    {0.5, 7, 0.0},       {-0.4, 4, -0.8},    {-0.4, 12, -0.12}, {1.0, 14, 1.0},
      {1.0, 5, 1.0 - 10.0 / 9}, {-1.0, 3, -1.0}, {-1.0, 10, -1.0}, {1.5, 10, 1.0},   {-3.0, 12, -0.6},
  };
  for (const AccelCase& c : cases)
    EXPECT_NEAR(AccelSpeedForSpeed(c.speed, c.original), c.accel, 1e-9)
        << "original " << c.original << " speed " << c.speed;
}

TEST(PointerSpeedAccelMapping, EverySpeedReadsBackAsItselfThroughAFloatProperty) {
  // Originals near an end make the steps small. Above 0.95 only 0.05 is left for 10 steps, so
  // neighbouring speeds are 0.005 apart, still far more than a float's rounding.
  for (double original : {-0.9, -0.35, 0.0, 0.1, 0.5, 0.95}) {
    for (int speed = MinPointerSpeed; speed <= MaxPointerSpeed; ++speed) {
      // The X property holds a float: the value read back is the float nearest to the one set.
      const float stored = static_cast<float>(AccelSpeedForSpeed(speed, original));
      // The original is narrowed to float as well, because it too would have been read from the
      // property.
      EXPECT_EQ(SpeedForAccelSpeed(stored, static_cast<float>(original)), speed)
          << "original " << original << " speed " << speed;
    }
  }
}

TEST(PointerSpeedAccelMapping, ValuesAtOrBeyondAnEndReadAsTheNearestSpeed) {
  // With the desktop at 1.0, the speeds 10 to 20 all map to 1.0 and cannot be told apart, so the
  // answer is 10. The same holds at -1.0 for 1 to 10.
  EXPECT_EQ(SpeedForAccelSpeed(1.0, 1.0), NeutralPointerSpeed);  // nothing above a desktop at the top
  EXPECT_EQ(SpeedForAccelSpeed(-1.0, -1.0), NeutralPointerSpeed);
  EXPECT_EQ(SpeedForAccelSpeed(-1.0, 1.0), MinPointerSpeed);
  EXPECT_EQ(SpeedForAccelSpeed(7.0, 0.0), MaxPointerSpeed);  // a value outside -1..1 counts as its end
  EXPECT_EQ(SpeedForAccelSpeed(-7.0, 0.0), MinPointerSpeed);
  // Around 0 a step up is 0.1, so 0.04 is nearer to speed 10 and 0.06 nearer to 11.
  EXPECT_EQ(SpeedForAccelSpeed(0.04, 0.0), NeutralPointerSpeed);
  EXPECT_EQ(SpeedForAccelSpeed(0.06, 0.0), 11);
}

// Once a place is known, Remember gives the stored value and ignores the new one. Otherwise the
// 1.0 set by the program would become the value to give back. Places do not affect each other.
TEST(OriginalAccelSpeedsTest, TheFirstValueOfAPlaceIsKeptForGood) {
  OriginalAccelSpeeds originals;
  EXPECT_EQ(originals.Remember("event5", 0.25), 0.25);
  EXPECT_EQ(originals.Remember("event5", 1.0), 0.25);  // after our own change
  EXPECT_EQ(originals.Remember("event7", -0.5), -0.5);
  EXPECT_EQ(originals.Remember("event5", -1.0), 0.25);
}

// What a run before left in pointer-speed.orig is read as the other settings files are: only a
// regular file of at most 1 MiB, opened without waiting, its values finite accel speeds (-1..1).
struct KeptFileCase {
  const char* name;
  // Puts a file, a pipe or a link at the given path, in a fresh folder.
  std::function<void(const std::filesystem::path&)> make;
  bool taken;  // the line "event5 0.25 0.5" is given back at start
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const KeptFileCase& c, std::ostream* os) { *os << c.name; }

// Repeats whole lines until the text has at least the given size; the line must not be empty, or
// the loop would not end. The 16-byte line used below ends at 1048592 bytes for a request of
// 1048577, so every line is valid and only the size is wrong.
void Lines(const std::filesystem::path& keep, const std::string& line, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += line;
  WriteFile(keep, text);
}

// A line holds the place, its own value and the value last set, parted by tabs. The pipe has no
// writer, so a plain blocking open would hang the test, and /dev/zero never ends. A nan is false
// in every comparison, so a check for "below -1 or above 1" alone would let it through.
const KeptFileCase KeptFileCases[] = {
    {"Kept", [](const auto& keep) { WriteFile(keep, "event5\t0.25\t0.5\n"); }, true},
    {"Fifo", [](const auto& keep) { ASSERT_EQ(::mkfifo(keep.c_str(), 0600), 0); }, false},
    {"LinkToDevZero", [](const auto& keep) { std::filesystem::create_symlink("/dev/zero", keep); }, false},
    {"OverOneMiB", [](const auto& keep) { Lines(keep, "event5\t0.25\t0.5\n", (1u << 20) + 1); }, false},
    {"NotANumber", [](const auto& keep) { WriteFile(keep, "event5\tnan\t0.5\n"); }, false},
    {"Infinite", [](const auto& keep) { WriteFile(keep, "event5\t0.25\tinf\n"); }, false},
    {"MinusInfinite", [](const auto& keep) { WriteFile(keep, "event5\t-inf\t0.5\n"); }, false},
    {"OutsideTheAccelRange", [](const auto& keep) { WriteFile(keep, "event5\t0.25\t1.5\n"); }, false},
};

class KeptFileTest : public testing::TestWithParam<KeptFileCase> {};

TEST_P(KeptFileTest, IsReadAsTheSettingsFilesAre) {
  const std::filesystem::path keep = FreshTestFolder("kept_speed") / PointerSpeedKeepFile;
  GetParam().make(keep);
  std::vector<std::string> log;
  SetLogSink([&](std::string_view line) { log.emplace_back(line); });
  // The sink is in place only around the constructor, so the complaint about a bad file has to
  // come from there and not from the queries below.
  OriginalAccelSpeeds originals(keep);
  SetLogSink({});
  EXPECT_EQ(originals.AnyLeftChanged(), GetParam().taken);
  // The 0.5 passed in equals the value that the kept line says was set, and the place's own 0.25
  // comes back.
  EXPECT_EQ(originals.LeftChanged("event5", 0.5), GetParam().taken ? std::optional<double>(0.25) : std::nullopt);
  if (GetParam().taken) {
    EXPECT_TRUE(log.empty());
  } else {
    ASSERT_EQ(log.size(), 1u);  // the file and what is wrong with it, once
    EXPECT_NE(log[0].find(keep.string()), std::string::npos) << log[0];
  }
  std::error_code ec;
  // symlink_status looks at the entry itself, so in the link case this checks the link and not
  // /dev/zero.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(keep, ec)));  // left as it was
}

// The names become part of the gtest test names, so each must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KeptFileTest, testing::ValuesIn(KeptFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SessionCase {
  DesktopSession session;
  PointerSpeedBackend backend;
  bool xwayland;
};

TEST(PointerSpeedBackendChoice, FollowsTheSession) {
  using B = PointerSpeedBackend;
  // The session fields are type, desktop, Wayland display and X display. The desktop is a
  // colon-separated list, so "ubuntu:GNOME" counts as GNOME, and "kde" matches in lower case.
  // Xwayland is a separate question: sway gets no backend but still wants it.
  const SessionCase cases[] = {
      {{"x11", "GNOME", "", ":0"}, B::X11, false},
      {{"x11", "KDE", "", ":0"}, B::X11, false},
      {{"", "", "", ":1"}, B::X11, false},  // a bare X server (Xvfb, ssh -X)
      {{"wayland", "GNOME", "wayland-0", ":0"}, B::Gnome, true},
      {{"wayland", "ubuntu:GNOME", "wayland-0", ":0"}, B::Gnome, true},
      {{"wayland", "KDE", "wayland-0", ":1"}, B::KWin, true},
      {{"wayland", "KDE", "wayland-0", ""}, B::KWin, false},  // no Xwayland: Qt keeps its own choice
      {{"", "kde", "wayland-1", ":0"}, B::KWin, true},        // no type, but a Wayland display
      {{"wayland", "sway", "wayland-1", ":0"}, B::NotApplied, true},
      {{"wayland", "GNOMEish", "wayland-0", ":0"}, B::NotApplied, true},  // names are whole list entries
      {{"tty", "", "", ""}, B::NotApplied, false},
      {{"", "", "", ""}, B::NotApplied, false},
  };
  for (const SessionCase& c : cases) {
    const std::string what = c.session.sessionType + "/" + c.session.currentDesktop + "/" +
                             c.session.waylandDisplay + "/" + c.session.display;
    EXPECT_EQ(ChoosePointerSpeedBackend(c.session), c.backend) << what;
    EXPECT_EQ(WantsXwayland(c.session), c.xwayland) << what;
  }
}

TEST(PointerSpeedBackendChoice, ADesktopWithoutAWayToChangeItGetsNoneAndOneLogLine) {
  std::vector<std::string> log;
  SetLogSink([&](std::string_view line) { log.emplace_back(line); });
  const ChosenPointerSpeed chosen = OpenSystemPointerSpeed({"wayland", "sway", "wayland-1", ":0"}, {{0x1209, 0x0001}});
  SetLogSink({});
  // A null control is a regular result here: the name is still filled in, and the reason goes to
  // the log.
  EXPECT_EQ(chosen.control, nullptr);
  EXPECT_EQ(chosen.name, "none");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("not applied"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("wayland, sway"), std::string::npos) << log[0];
}

TEST(PointerSpeedDoubleTest, RefusesSpeedsOutsideTheScale) {
  PointerSpeedDouble speed(10);
  EXPECT_FALSE(speed.SetMouseSpeed(0));
  EXPECT_FALSE(speed.SetMouseSpeed(21));
  EXPECT_TRUE(speed.SetMouseSpeed(20));
  EXPECT_EQ(speed.Speed(), 20);
  // Only the accepted speed is recorded; the refused 0 and 21 leave no trace.
  EXPECT_EQ(speed.Sets(), std::vector<int>{20});
  speed.SetReadable(false);
  EXPECT_EQ(speed.GetMouseSpeed(), std::nullopt);
}

}  // namespace
}  // namespace korvane
