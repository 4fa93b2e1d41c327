/*
 * Checks the conversion between the 1 to 20 speed scale and acceleration fractions in both
 * directions, including fractions beyond the scale's ends, and that the test double refuses speeds
 * off the scale.
 */
#include "platform/pointer_speed.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(PointerSpeedMapping, TenIsUnscaledAndTheScaleIsMonotonic) {
  const PointerAcceleration neutral = AccelerationForSpeed(NeutralPointerSpeed);
  EXPECT_EQ(neutral.numerator, neutral.denominator);
  // Stops one short of the maximum, since every step also takes speed + 1.
  for (int speed = MinPointerSpeed; speed < MaxPointerSpeed; ++speed) {
    const PointerAcceleration a = AccelerationForSpeed(speed), b = AccelerationForSpeed(speed + 1);
    // Compares the two fractions exactly by cross-multiplying, as 1/2 < 2/3 becomes 1 * 3 < 2 * 2;
    // this needs positive denominators.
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
  EXPECT_EQ(SpeedForAcceleration(0, 1), 1);
  EXPECT_EQ(SpeedForAcceleration(1, 0), NeutralPointerSpeed);  // no valid fraction
}

TEST(PointerSpeedDoubleTest, RefusesSpeedsOutsideTheScale) {
  PointerSpeedDouble speed(10);
  EXPECT_FALSE(speed.SetMouseSpeed(0));
  EXPECT_FALSE(speed.SetMouseSpeed(21));
  EXPECT_TRUE(speed.SetMouseSpeed(20));
  EXPECT_EQ(speed.Speed(), 20);
  // The refused 0 and 21 leave no entry, so the list holds just the accepted speed.
  EXPECT_EQ(speed.Sets(), std::vector<int>{20});
  speed.SetReadable(false);
  EXPECT_EQ(speed.GetMouseSpeed(), std::nullopt);
}

}  // namespace
}  // namespace korvane
