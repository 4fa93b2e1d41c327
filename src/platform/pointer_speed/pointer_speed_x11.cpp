/*
 * Reads and sets the pointer speed of the given mice through the X calls it is handed. Get and set
 * each list the pointers afresh and keep those whose node leads to one of the mice, so a device
 * plugged in later is found without further setup. libinput pointers are handled one by one, with
 * their values converted relative to what the store of originals returns; the core control serves
 * where libinput drives none of them. Construction first gives back what an earlier run left
 * changed, and a mutex then serialises get and set.
 */
#include "platform/pointer_speed/pointer_speed_x11.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/log.h"

namespace korvane {
namespace {

class X11PointerSpeed : public PointerSpeedControl {
 public:
  X11PointerSpeed(std::unique_ptr<X11PointerCalls> calls, NodeIdentity identity, std::vector<HidAttributes> mice,
                  std::filesystem::path keep)
      : calls_(std::move(calls)), identity_(std::move(identity)), mice_(std::move(mice)), originals_(std::move(keep)) {
    // A device unplugged since comes back with the server's default: nothing of it to give back.
    bool givenBack = true;
    // The store is asked first, so a start with nothing left to give back sends no device queries.
    if (originals_.AnyLeftChanged() && calls_->Connected()) {
      for (const XPointerDevice& device : FindMouseDevices().libinput) {
        const std::optional<float> current = calls_->AccelSpeed(device.id);
        const std::optional<double> own = current ? originals_.LeftChanged(device.node, *current) : std::nullopt;
        if (!own) continue;
        LogInfo("the pointer speed a previous run left changed is given back: libinput Accel Speed of " + device.node +
                " " + std::to_string(*current) + " -> " + std::to_string(*own));
        if (!calls_->SetAccelSpeed(device.id, static_cast<float>(*own))) {
          LogFailure(Fault::System, "cannot set the libinput Accel Speed of", device.node);
          // One refused device keeps EndStartUp from being called, but the loop still tries the
          // remaining ones.
          givenBack = false;
        }
      }
    }
    if (givenBack) originals_.EndStartUp();
  }

  // Nothing comes back without a display or when the first device's property cannot be read. The
  // first libinput pointer speaks for all of them.
  std::optional<int> GetMouseSpeed() override {
    std::lock_guard lock(mutex_);
    if (!calls_->Connected()) return std::nullopt;
    const MouseDevices devices = FindMouseDevices();
    if (devices.libinput.empty()) {
      const PointerAcceleration a = calls_->CoreAcceleration();
      return SpeedForAcceleration(a.numerator, a.denominator);
    }
    const XPointerDevice& first = devices.libinput.front();
    const std::optional<float> value = calls_->AccelSpeed(first.id);
    if (!value) return std::nullopt;
    // Reading goes through Remember as setting does, so both directions of the conversion use the
    // same base value for a node.
    return SpeedForAccelSpeed(*value, originals_.Remember(first.node, *value));
  }

  // An out-of-range speed is refused before anything is locked or sent. A device that fails makes
  // the result false, yet the others are still set.
  bool SetMouseSpeed(int speed) override {
    if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return false;
    std::lock_guard lock(mutex_);
    if (!calls_->Connected()) return false;
    const MouseDevices devices = FindMouseDevices();
    bool applied = true;
    for (const XPointerDevice& device : devices.libinput) {
      // The value before our first change is read before it is written over.
      const std::optional<float> current = calls_->AccelSpeed(device.id);
      bool set = false;
      if (current) {
        const auto value = static_cast<float>(AccelSpeedForSpeed(speed, originals_.Remember(device.node, *current)));
        // The store hears of the change before the request goes out, and gets the same float that
        // is sent. The neutral speed is not announced as a change.
        if (speed != NeutralPointerSpeed) originals_.Changing(device.node, value);
        set = calls_->SetAccelSpeed(device.id, value);
      }
      if (!set) {
        LogFailure(Fault::System, "cannot set the libinput Accel Speed of", device.node);
        applied = false;
      }
    }
    // A mouse with one libinput pointer and one evdev pointer takes both paths. This call reports
    // no result, so it cannot turn the answer false.
    if (devices.libinput.empty() || devices.otherDrivers) calls_->SetCoreAcceleration(AccelerationForSpeed(speed));
    // Only when each libinput device took the neutral value may the store be told; after a partial
    // failure it keeps its record.
    if (speed == NeutralPointerSpeed && applied) originals_.GivenBack();
    return applied;
  }

 private:
  struct MouseDevices {
    std::vector<XPointerDevice> libinput;  // the mouse's pointers that libinput drives
    bool otherDrivers = false;             // one of its pointers obeys the core control instead
  };

  // Get and set call this with mutex_ held; the constructor needs no lock, as no other thread has
  // the object yet.
  MouseDevices FindMouseDevices() {
    MouseDevices found;
    for (const XPointerDevice& device : calls_->Pointers()) {
      if (device.node.empty()) continue;
      const std::optional<HidAttributes> identity = identity_(device.node);
      if (!identity || std::find(mice_.begin(), mice_.end(), *identity) == mice_.end()) continue;
      if (device.libinputAccel) found.libinput.push_back(device);
      else found.otherDrivers = true;
    }
    return found;
  }

  // One connection, used by the window and the executor thread (both download).
  std::mutex mutex_;
  std::unique_ptr<X11PointerCalls> calls_;
  NodeIdentity identity_;
  std::vector<HidAttributes> mice_;
  OriginalAccelSpeeds originals_;  // by evdev node
};

}  // namespace

std::unique_ptr<PointerSpeedControl> MakeX11PointerSpeed(std::unique_ptr<X11PointerCalls> calls, NodeIdentity identity,
                                                         std::vector<HidAttributes> mice, std::filesystem::path keep) {
  return std::make_unique<X11PointerSpeed>(std::move(calls), std::move(identity), std::move(mice), std::move(keep));
}

std::unique_ptr<PointerSpeedControl> MakeX11PointerSpeed(std::vector<HidAttributes> mice, std::filesystem::path keep) {
  return MakeX11PointerSpeed(OpenX11PointerCalls(), UdevNodeIdentity, std::move(mice), std::move(keep));
}

}  // namespace korvane
