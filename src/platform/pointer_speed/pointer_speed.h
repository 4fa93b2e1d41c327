// The system pointer speed, 1..20 as the settings file stores it (DPI_SPEED).
//
// Where the pointer obeys a libinput acceleration of -1..1 (the "libinput Accel Speed" of an X
// input device, GNOME's mouse speed, KWin's pointerAcceleration), 10 is the value the desktop had
// before the program's first change, and the steps spread that value out to the ends of -1..1:
// linearly down to -1 at 1 and up to 1 at 20, so every step changes the speed unless the desktop
// already sits at an end. With a desktop at 0:
//
//   speed   1     2      3      4      5      6      7      8      9      10   11   12  ...  20
//   accel  -1  -0.889 -0.778 -0.667 -0.556 -0.444 -0.333 -0.222 -0.111   0   0.1  0.2  ...  1
//
// Setting 10 (as closing does) therefore gives the desktop its own value back.
//
// Where the pointer obeys the core pointer control (XChangePointerControl), the speed is a
// multiplier applied to every motion (threshold 0). The mapping follows the usual 1..20 speed scale: 10 moves the
// pointer unscaled, each step below takes away an eighth down to 1/8 at 3 and halves after that,
// each step above adds a quarter:
//
//   speed        1     2     3    4    5    6    7    8    9    10   11    12   ...  20
//   multiplier   1/32  1/16  1/8  2/8  3/8  4/8  5/8  6/8  7/8  1    5/4   6/4  ...  14/4
//
// Reading maps the current acceleration back to the nearest speed.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_session.h"
#include "platform/hid/hid.h"

namespace korvane {

constexpr int MinPointerSpeed = 1;
constexpr int MaxPointerSpeed = 20;
constexpr int NeutralPointerSpeed = 10;

struct PointerAcceleration {
  int numerator;
  int denominator;
};

// The multiplier of speed 1..20 (the multiplier table above).
PointerAcceleration AccelerationForSpeed(int speed);
// The speed whose multiplier is nearest to numerator/denominator (ties go to the lower speed).
int SpeedForAcceleration(int numerator, int denominator);

// The libinput acceleration of speed 1..20 for a desktop whose own value is original (the accel
// table above); original outside -1..1 counts as the nearest end.
double AccelSpeedForSpeed(int speed, double original);
// The speed whose acceleration is nearest to accel, for that original.
int SpeedForAccelSpeed(double accel, double original);

// The value each place (an input device, a desktop setting) had when the program first met it:
// what speed 10 and closing give back. The first value seen for a place is kept for good.
//
// With a file, the originals also outlive the process: before a place is first set away from its
// own value, the file gets the place, its original and the value set (each later set updates it),
// and the file goes once every place has its own value back (speed 10). A run that ends without
// giving them back (the mouse unplugged, a crash, SIGKILL) thus leaves the file, and the next start
// gives each place its original back - unless the place no longer holds what we set (the user
// changed it since), which then stays. One line a place: "place<TAB>original<TAB>set".
class OriginalAccelSpeeds {
 public:
  OriginalAccelSpeeds() = default;  // memory only
  // Reads what a run before left changed in keep (a missing file: nothing), as the settings files
  // are read (platform/ini: a regular file of at most 1 MiB, opened without waiting; anything else
  // is refused, logged and left). A line whose values are no finite accel speeds in -1..1 is
  // logged and skipped.
  explicit OriginalAccelSpeeds(std::filesystem::path keep);

  double Remember(const std::string& place, double current);

  // Before value (other than the original) is written to a remembered place: the file then holds
  // every remembered place's original and what was set. A file that cannot be written is logged
  // and the change goes on.
  void Changing(const std::string& place, double value);
  // Every remembered place has its original again: the file goes.
  void GivenBack();

  // At start, for a place the backend can read now (current): its original when a run before left
  // it changed and it still holds what that run set; the original is then remembered. Nothing
  // otherwise.
  std::optional<double> LeftChanged(const std::string& place, double current);
  bool AnyLeftChanged() const { return !leftChanged_.empty(); }
  // The start's giving back is over: what a run before left is forgotten (also the places no
  // longer there) and the file goes.
  void EndStartUp();

 private:
  struct Kept {
    double original;
    double set;
  };
  void Write();

  std::filesystem::path keep_;
  std::map<std::string, double> values_;
  std::map<std::string, double> sets_;       // what we last set, by place
  std::map<std::string, Kept> leftChanged_;  // read at start
  bool written_ = false;                     // the file holds values_ and sets_
};

class PointerSpeedControl {
 public:
  virtual ~PointerSpeedControl() = default;

  // The current speed; nothing when it cannot be read (no display).
  virtual std::optional<int> GetMouseSpeed() = 0;

  // Sets the speed for the whole session. A speed outside 1..20 is refused: false, and nothing
  // changes.
  virtual bool SetMouseSpeed(int speed) = 0;
};

// The X11 backend on its own connection to $DISPLAY (calls are serialised inside): the
// "libinput Accel Speed" of the X input devices of the given mice, else the core pointer control.
// Without a display every read fails, so the download leaves the speed alone.
// keep: the file of OriginalAccelSpeeds (empty: originals in memory only); the factories below
// give back at once what a run before left changed, and log it.
std::unique_ptr<PointerSpeedControl> MakeX11PointerSpeed(std::vector<HidAttributes> mice = {},
                                                         std::filesystem::path keep = {});

// GNOME's mouse speed (org.gnome.desktop.peripherals.mouse, key speed) through GSettings, which
// writes through the session's dconf service. Null when the schema is not installed.
std::unique_ptr<PointerSpeedControl> MakeGnomePointerSpeed(std::filesystem::path keep = {});

// KWin's pointerAcceleration of the given mice's input devices, on the session bus. Null when the
// session bus cannot be reached.
std::unique_ptr<PointerSpeedControl> MakeKWinPointerSpeed(std::vector<HidAttributes> mice,
                                                          std::filesystem::path keep = {});

// Where the speed is applied, chosen from the session at start: the X11 backend in an X11 session,
// the desktop's own setting under Wayland on GNOME and KDE Plasma. Elsewhere (another Wayland
// desktop, no display) the speed is kept in the profile and shown, not applied: the core control
// would reach only Xwayland's programs.
enum class PointerSpeedBackend { X11, Gnome, KWin, NotApplied };
PointerSpeedBackend ChoosePointerSpeedBackend(const DesktopSession& session);

struct ChosenPointerSpeed {
  std::unique_ptr<PointerSpeedControl> control;  // null: not applied
  std::string name;                               // "x11", "gnome", "kwin" or "none"
};
// The chosen backend for the given mice; a backend that cannot start gives none. The log says
// once why the speed is not applied.
// keep: as for the factories above.
ChosenPointerSpeed OpenSystemPointerSpeed(const DesktopSession& session, std::vector<HidAttributes> mice,
                                          std::filesystem::path keep = {});

// The file in which the program keeps the desktop's own pointer speed, in the user's folder.
constexpr char PointerSpeedKeepFile[] = "pointer-speed.orig";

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
