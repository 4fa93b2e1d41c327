/*
 * Converts between speeds 1..20 and two acceleration scales: a multiplier given as a fraction over
 * 32, and a value of -1..1 that pivots on the desktop's original one. A speed turned into a
 * fraction and back returns itself, because its own table entry then has distance zero. Remember
 * supplies the pivot by keeping the first value it is given for a place.
 */
#include "platform/pointer_speed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace korvane {
namespace {

// Multipliers of speeds 1..20 in 32nds.
constexpr int Thirtyseconds = 32;
constexpr std::array<int, MaxPointerSpeed> SpeedMultiplier = {
    1, 2, 4, 8, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112};

}  // namespace

PointerAcceleration AccelerationForSpeed(int speed) {
  if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return {1, 1};
  return {SpeedMultiplier[static_cast<std::size_t>(speed - 1)], Thirtyseconds};
}

int SpeedForAcceleration(int numerator, int denominator) {
  if (denominator <= 0) return NeutralPointerSpeed;
  int best = MinPointerSpeed;
  // -1 marks that nothing has been compared yet, as a real distance is at least 0. For 2/1 the
  // distance |2*32 - m*1| reaches 0 at m = 64, which is speed 14.
  long long bestDistance = -1;
  for (int speed = MinPointerSpeed; speed <= MaxPointerSpeed; ++speed) {
    // |numerator/denominator - m/32|, compared without division.
    const long long distance = std::llabs(static_cast<long long>(numerator) * Thirtyseconds -
                                          static_cast<long long>(SpeedMultiplier[speed - 1]) * denominator);
    if (bestDistance < 0 || distance < bestDistance) {
      best = speed;
      bestDistance = distance;
    }
  }
  return best;
}

double AccelSpeedForSpeed(int speed, double original) {
  original = std::clamp(original, -1.0, 1.0);
  speed = std::clamp(speed, MinPointerSpeed, MaxPointerSpeed);
  // With original 0.5, speed 4 gives 0.5 - 1.5 * 6 / 9 = -0.5, and speed 15 gives 0.5 + 0.5 * 5 /
  // 10 = 0.75.
  const double accel =
      speed < NeutralPointerSpeed
          ? original - (original + 1.0) * (NeutralPointerSpeed - speed) / (NeutralPointerSpeed - MinPointerSpeed)
          : original + (1.0 - original) * (speed - NeutralPointerSpeed) / (MaxPointerSpeed - NeutralPointerSpeed);
  // Rounding must not step outside the range the desktops accept.
  return std::clamp(accel, -1.0, 1.0);
}

int SpeedForAccelSpeed(double accel, double original) {
  original = std::clamp(original, -1.0, 1.0);
  accel = std::clamp(accel, -1.0, 1.0);
  // The inverse of the two lines; an end the original already sits at reads as 10.
  double speed = NeutralPointerSpeed;
  if (accel < original)
    speed -= (original - accel) / (original + 1.0) * (NeutralPointerSpeed - MinPointerSpeed);
  else if (accel > original)
    speed += (accel - original) / (1.0 - original) * (MaxPointerSpeed - NeutralPointerSpeed);
  return std::clamp(static_cast<int>(std::lround(speed)), MinPointerSpeed, MaxPointerSpeed);
}

double OriginalAccelSpeeds::Remember(const std::string& place, double current) {
  return values_.try_emplace(place, current).first->second;
}

}  // namespace korvane
