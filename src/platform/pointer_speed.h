// The system pointer speed, 1..20 as the settings file stores it (DPI_SPEED).
//
// On X11 it becomes the core pointer acceleration (XChangePointerControl), a multiplier applied to
// every motion (threshold 0). The mapping follows the usual 1..20 speed scale: 10 moves the
// pointer unscaled, each step below takes away an eighth down to 1/8 at 3 and halves after that,
// each step above adds a quarter:
//
//   speed        1     2     3    4    5    6    7    8    9    10   11    12   ...  20
//   multiplier   1/32  1/16  1/8  2/8  3/8  4/8  5/8  6/8  7/8  1    5/4   6/4  ...  14/4
//
// Reading maps the current acceleration back to the nearest speed.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane {

constexpr int MinPointerSpeed = 1;
constexpr int MaxPointerSpeed = 20;
constexpr int NeutralPointerSpeed = 10;

struct PointerAcceleration {
  int numerator;
  int denominator;
};

// The multiplier of speed 1..20 (the table above).
PointerAcceleration AccelerationForSpeed(int speed);
// The speed whose multiplier is nearest to numerator/denominator (ties go to the lower speed).
int SpeedForAcceleration(int numerator, int denominator);

class PointerSpeedControl {
 public:
  virtual ~PointerSpeedControl() = default;

  // The current speed; nothing when it cannot be read (no display).
  virtual std::optional<int> GetMouseSpeed() = 0;

  // Sets the speed for the whole session. A speed outside 1..20 is refused: false, and nothing
  // changes.
  virtual bool SetMouseSpeed(int speed) = 0;
};

// The X11 backend on its own connection to $DISPLAY (calls are serialised inside). Without a
// display every read fails, so the download leaves the speed alone.
std::unique_ptr<PointerSpeedControl> MakeX11PointerSpeed();

// The test double: a speed held in memory, with a log of every accepted set.
class PointerSpeedDouble : public PointerSpeedControl {
 public:
  explicit PointerSpeedDouble(std::optional<int> speed = NeutralPointerSpeed) : speed_(speed) {}

  std::optional<int> GetMouseSpeed() override;
  bool SetMouseSpeed(int speed) override;

  // Makes reads fail (readable false) or succeed again.
  void SetReadable(bool readable);
  std::optional<int> Speed() const;
  std::vector<int> Sets() const;  // every accepted set, in order

 private:
  mutable std::mutex mutex_;
  std::optional<int> speed_;
  bool readable_ = true;
  std::vector<int> sets_;
};

}  // namespace korvane
