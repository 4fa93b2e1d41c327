#include <X11/Xlib.h>

#include <mutex>

#include "platform/pointer_speed.h"

namespace korvane {
namespace {

class X11PointerSpeed : public PointerSpeedControl {
 public:
  X11PointerSpeed() : display_(XOpenDisplay(nullptr)) {}
  ~X11PointerSpeed() override {
    if (display_) XCloseDisplay(display_);
  }

  std::optional<int> GetMouseSpeed() override {
    std::lock_guard lock(mutex_);
    if (!display_) return std::nullopt;
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(display_, &numerator, &denominator, &threshold);
    return SpeedForAcceleration(numerator, denominator);
  }

  bool SetMouseSpeed(int speed) override {
    if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return false;
    std::lock_guard lock(mutex_);
    if (!display_) return false;
    const PointerAcceleration a = AccelerationForSpeed(speed);
    // Threshold 0: the multiplier applies to every motion, as a speed setting should.
    XChangePointerControl(display_, True, True, a.numerator, a.denominator, 0);
    XSync(display_, False);
    return true;
  }

 private:
  // One connection, used by the window and the executor thread (both download).
  std::mutex mutex_;
  Display* display_;
};

}  // namespace

std::unique_ptr<PointerSpeedControl> MakeX11PointerSpeed() { return std::make_unique<X11PointerSpeed>(); }

}  // namespace korvane
