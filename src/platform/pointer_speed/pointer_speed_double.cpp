/*
 * Keeps the speed in memory under one mutex, which each method holds for its whole body, so the
 * speed and the log of sets change together.
 */
#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {

std::optional<int> PointerSpeedDouble::GetMouseSpeed() {
  std::lock_guard lock(mutex_);
  // Only this read fails; speed_ is kept, and Speed() still returns it.
  if (!readable_) return std::nullopt;
  return speed_;
}

bool PointerSpeedDouble::SetMouseSpeed(int speed) {
  std::lock_guard lock(mutex_);
  if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return false;
  speed_ = speed;
  sets_.push_back(speed);
  return true;
}

void PointerSpeedDouble::SetReadable(bool readable) {
  std::lock_guard lock(mutex_);
  readable_ = readable;
}

std::optional<int> PointerSpeedDouble::Speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}

std::vector<int> PointerSpeedDouble::Sets() const {
  std::lock_guard lock(mutex_);
  return sets_;
}

}  // namespace korvane
