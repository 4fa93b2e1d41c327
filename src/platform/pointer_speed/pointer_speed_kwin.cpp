// KDE Plasma's pointer speed: KWin keeps one pointerAcceleration (-1..1) an input device and lets
// the session change it over D-Bus. The manager lists the devices by their evdev name
// (devicesSysNames); each is an object of its own that tells its vendor and product, so the mouse's
// devices are those with its identity that support an acceleration. KWin has no speed for all mice, so without a device
// of the mouse nothing is read and nothing is set.
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {
namespace {

constexpr char KWinService[] = "org.kde.KWin";
constexpr char ManagerPath[] = "/org/kde/KWin/InputDevice";
constexpr char ManagerInterface[] = "org.kde.KWin.InputDeviceManager";
constexpr char DeviceInterface[] = "org.kde.KWin.InputDevice";
constexpr std::uint64_t KWinCallTimeoutUsec = 2'000'000;

class BusError {
 public:
  ~BusError() { sd_bus_error_free(&error); }
  std::string Text(int r) const {
    if (sd_bus_error_is_set(&error)) return std::string(error.name) + " (" + (error.message ? error.message : "") + ")";
    return std::string("errno ") + std::to_string(-r);
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
};

class KWinPointerSpeed : public PointerSpeedControl {
 public:
  KWinPointerSpeed(sd_bus* bus, std::vector<HidAttributes> mice, std::filesystem::path keep)
      : bus_(bus), mice_(std::move(mice)), originals_(std::move(keep)) {
    bool givenBack = true;
    const std::vector<std::string> devices = originals_.AnyLeftChanged() ? MouseDevices() : std::vector<std::string>{};
    for (const std::string& device : devices) {
      const std::optional<double> current = Acceleration(device);
      const std::optional<double> own = current ? originals_.LeftChanged(device, *current) : std::nullopt;
      if (!own) continue;
      LogInfo("the pointer speed a previous run left changed is given back: pointerAcceleration of " +
              DevicePath(device) + " " + std::to_string(*current) + " -> " + std::to_string(*own));
      givenBack = SetAcceleration(device, *own) && givenBack;
    }
    if (givenBack) originals_.EndStartUp();
  }
  ~KWinPointerSpeed() override { sd_bus_flush_close_unref(bus_); }

  std::optional<int> GetMouseSpeed() override {
    std::lock_guard lock(mutex_);
    const std::vector<std::string> devices = MouseDevices();
    if (devices.empty()) return std::nullopt;
    const std::optional<double> value = Acceleration(devices.front());
    if (!value) return std::nullopt;
    return SpeedForAccelSpeed(*value, originals_.Remember(devices.front(), *value));
  }

  bool SetMouseSpeed(int speed) override {
    if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return false;
    std::lock_guard lock(mutex_);
    const std::vector<std::string> devices = MouseDevices();
    bool applied = !devices.empty();
    for (const std::string& device : devices) {
      // The value before our first change is read before it is written over.
      const std::optional<double> current = Acceleration(device);
      if (!current) {
        applied = false;
        continue;
      }
      const double value = AccelSpeedForSpeed(speed, originals_.Remember(device, *current));
      if (speed != NeutralPointerSpeed) originals_.Changing(device, value);
      applied = SetAcceleration(device, value) && applied;
    }
    if (speed == NeutralPointerSpeed && applied) originals_.GivenBack();
    return applied;
  }

 private:
  bool SetAcceleration(const std::string& device, double value) {
    BusError error;
    if (int r = sd_bus_set_property(bus_, KWinService, DevicePath(device).c_str(), DeviceInterface,
                                    "pointerAcceleration", &error.error, "d", value);
        r < 0) {
      LogFailure(Fault::System, "cannot set pointerAcceleration: " + error.Text(r), DevicePath(device));
      return false;
    }
    return true;
  }

  static std::string DevicePath(const std::string& sysName) { return std::string(ManagerPath) + "/" + sysName; }

  // The sysNames of the mouse's devices whose acceleration KWin lets us change.
  std::vector<std::string> MouseDevices() {
    std::vector<std::string> found;
    BusError error;
    char** names = nullptr;
    if (int r = sd_bus_get_property_strv(bus_, KWinService, ManagerPath, ManagerInterface, "devicesSysNames",
                                         &error.error, &names);
        r < 0) {
      if (!reportedNoManager_)
        LogFailure(Fault::System, "cannot list KWin's input devices: " + error.Text(r), ManagerPath);
      reportedNoManager_ = true;
      return found;
    }
    for (char** name = names; name && *name; ++name) {
      const std::string path = DevicePath(*name);
      std::uint32_t vendor = 0, product = 0;
      // Only pointers accept an acceleration: the mouse's key interface says no.
      if (Flag(path, "supportsPointerAcceleration") && Trivial(path, "vendor", 'u', &vendor) &&
          Trivial(path, "product", 'u', &product) &&
          std::find(mice_.begin(), mice_.end(),
                    HidAttributes{static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)}) !=
              mice_.end())
        found.emplace_back(*name);
      std::free(*name);
    }
    std::free(names);
    if (found.empty() && !reportedNoMouse_)
      LogInfo("KWin lists no input device of the mouse: the pointer speed is kept in the profile, not applied");
    reportedNoMouse_ = found.empty();
    return found;
  }

  bool Trivial(const std::string& path, const char* property, char type, void* value) {
    BusError error;
    return sd_bus_get_property_trivial(bus_, KWinService, path.c_str(), DeviceInterface, property, &error.error, type,
                                       value) >= 0;
  }

  bool Flag(const std::string& path, const char* property) {
    int value = 0;
    return Trivial(path, property, 'b', &value) && value;
  }

  std::optional<double> Acceleration(const std::string& sysName) {
    double value = 0;
    const std::string path = DevicePath(sysName);
    BusError error;
    if (int r = sd_bus_get_property_trivial(bus_, KWinService, path.c_str(), DeviceInterface, "pointerAcceleration",
                                            &error.error, 'd', &value);
        r < 0) {
      LogFailure(Fault::System, "cannot read pointerAcceleration: " + error.Text(r), path);
      return std::nullopt;
    }
    return value;
  }

  std::mutex mutex_;
  sd_bus* bus_;
  std::vector<HidAttributes> mice_;
  OriginalAccelSpeeds originals_;  // by sysName
  bool reportedNoManager_ = false;
  bool reportedNoMouse_ = false;
};

}  // namespace

std::unique_ptr<PointerSpeedControl> MakeKWinPointerSpeed(std::vector<HidAttributes> mice, std::filesystem::path keep) {
  sd_bus* bus = nullptr;
  if (int r = sd_bus_open_user(&bus); r < 0) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    LogFailure(Fault::System, "cannot connect to the session bus", address ? address : "", -r);
    return nullptr;
  }
  // A download (window or executor thread) waits for these calls: a KWin that does not answer
  // costs a short wait and a logged failure, not sd-bus's 25 s.
  if (int r = sd_bus_set_method_call_timeout(bus, KWinCallTimeoutUsec); r < 0)
    LogFailure(Fault::System, "cannot bound the calls on the session bus", "sd_bus_set_method_call_timeout", -r);
  return std::make_unique<KWinPointerSpeed>(bus, std::move(mice), std::move(keep));
}

}  // namespace korvane
