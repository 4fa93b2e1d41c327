// GNOME's mouse speed: the key speed (-1..1) of org.gnome.desktop.peripherals.mouse, which GNOME's
// compositor applies to every mouse. GSettings runs in the process and hands each change to the
// session's dconf service over D-Bus: no helper process a change.
#include <gio/gio.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {
namespace {

constexpr char MouseSchema[] = "org.gnome.desktop.peripherals.mouse";
constexpr char SpeedKey[] = "speed";
// g_settings_sync waits for dconf's answer without a limit; a dconf that does not answer holds the
// download that sets the speed (window or executor thread) this long at most.
constexpr std::chrono::seconds DconfWait{2};

// g_settings_sync on a thread of its own, waited for at most limit. A sync still waiting then
// finishes on its own (GSettings is thread-safe); nothing waits for it any more.
bool SyncWithin(std::chrono::milliseconds limit) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> synced = done->get_future();
  std::thread([done] {
    g_settings_sync();
    done->set_value();
  }).detach();
  return synced.wait_for(limit) == std::future_status::ready;
}

class GnomePointerSpeed : public PointerSpeedControl {
 public:
  GnomePointerSpeed(GSettings* settings, std::filesystem::path keep)
      : settings_(settings), originals_(std::move(keep)) {
    const double current = g_settings_get_double(settings_, SpeedKey);
    bool givenBack = true;
    if (const std::optional<double> own = originals_.LeftChanged(SpeedKey, current)) {
      LogInfo("the pointer speed a previous run left changed is given back: " + Place() + " " +
              std::to_string(current) + " -> " + std::to_string(*own));
      givenBack = Write(*own);
    }
    // Kept for a later try (closing gives it back) when it could not be written now.
    if (givenBack) originals_.EndStartUp();
  }
  ~GnomePointerSpeed() override { g_object_unref(settings_); }

  std::optional<int> GetMouseSpeed() override {
    std::lock_guard lock(mutex_);
    const double value = g_settings_get_double(settings_, SpeedKey);
    return SpeedForAccelSpeed(value, originals_.Remember(SpeedKey, value));
  }

  bool SetMouseSpeed(int speed) override {
    if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return false;
    std::lock_guard lock(mutex_);
    const double original = originals_.Remember(SpeedKey, g_settings_get_double(settings_, SpeedKey));
    const double value = AccelSpeedForSpeed(speed, original);
    if (speed != NeutralPointerSpeed) originals_.Changing(SpeedKey, value);
    if (!Write(value)) return false;
    if (speed == NeutralPointerSpeed) originals_.GivenBack();
    return true;
  }

 private:
  static std::string Place() { return std::string(MouseSchema) + " " + SpeedKey; }

  bool Write(double value) {
    if (!g_settings_set_double(settings_, SpeedKey, value)) {
      LogFailure(Fault::System, "cannot change (the key is locked)", Place());
      return false;
    }
    // The write leaves the process now, not at some later turn of a main loop.
    if (!SyncWithin(DconfWait))
      LogFailure(Fault::System,
                 "no answer from dconf within " + std::to_string(DconfWait.count()) + " s (the change is pending) for",
                 Place());
    return true;
  }

  std::mutex mutex_;
  GSettings* settings_;
  OriginalAccelSpeeds originals_;
};

}  // namespace

std::unique_ptr<PointerSpeedControl> MakeGnomePointerSpeed(std::filesystem::path keep) {
  // g_settings_new ends the process on an unknown schema; look it up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, MouseSchema, TRUE) : nullptr;
  if (!schema) {
    LogFailure(Fault::System, "cannot find the settings schema", MouseSchema);
    return nullptr;
  }
  const bool hasKey = g_settings_schema_has_key(schema, SpeedKey);
  g_settings_schema_unref(schema);
  if (!hasKey) {
    LogFailure(Fault::System, "cannot find the key speed in", MouseSchema);
    return nullptr;
  }
  return std::make_unique<GnomePointerSpeed>(g_settings_new(MouseSchema), std::move(keep));
}

}  // namespace korvane
