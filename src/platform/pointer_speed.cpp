#include "platform/pointer_speed.h"

#include <array>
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

}  // namespace korvane
