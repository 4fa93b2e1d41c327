/*
 * Serves profile switches through a one-request slot: askers fill it under queueMutex_, and a
 * single Drain job on the settings worker empties it, records the profile and downloads it, until
 * nothing waits. queueMutex_ guards the slot, the flags and the counters; inMouseMutex_ guards
 * whole changes of the profile and its number. No method here holds both at once.
 */
#include "device/profile_switch.h"

#include <string>
#include <utility>

#include "device/driver.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/macro_bindings.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvane {

void ProfileSwitch::SwitchProfile(SwitchRequest request) {
  std::optional<SwitchRequest> dropped;
  bool startDrain = false;
  {
    // Filling the slot and reading draining_ share one lock, as do Drain's finding the slot empty
    // and clearing the flag, so a request either reaches the running Drain or starts a new one.
    std::lock_guard lock(queueMutex_);
    ++asked_;
    dropped = std::exchange(waiting_, std::move(request));
    startDrain = !draining_;
    draining_ = true;
  }
  // Called with the mutex released, so the callback may itself ask for a switch.
  if (dropped && dropped->done) dropped->done(SwitchOutcome::Superseded);
  if (!startDrain || driver_.workers.Start(Worker::SettingsFile, [this] { Drain(); })) return;
  // The workers are being stopped: nothing will serve what waits.
  std::optional<SwitchRequest> unserved;
  {
    std::lock_guard lock(queueMutex_);
    // May be another asker's request: one that came after the first lock was released saw
    // draining_ set and started no Drain.
    unserved = std::exchange(waiting_, std::nullopt);
    draining_ = false;
  }
  idle_.notify_all();
  if (!unserved) return;
  LogFailure(Fault::Ours, "not done, the program is ending:", "the switch to profile " + std::to_string(unserved->number));
  if (unserved->done) unserved->done(SwitchOutcome::Ended);
}

void ProfileSwitch::Resend(Confirmation confirmation) {
  {
    std::lock_guard lock(queueMutex_);
    if (waiting_) return;
  }
  auto [n, values] = InMouseWithNumber();
  if (n == 0) return;  // nothing was ever put into the mouse: start-up's switch does it
  SwitchProfile({n, std::move(values), confirmation, {}});
}

std::pair<std::int32_t, Profile> ProfileSwitch::InMouseWithNumber() {
  std::lock_guard lock(inMouseMutex_);
  return {number_, inMouse_};
}

// With 3 being served and 2 waiting this gives 2; with nothing waiting it gives the number being
// served, else the recorded one.
std::int32_t ProfileSwitch::Target() const {
  std::lock_guard lock(queueMutex_);
  if (waiting_) return waiting_->number;
  if (serving_ != 0) return serving_;
  return number_;
}

void ProfileSwitch::Record(std::int32_t n, const Profile& values) {
  std::lock_guard lock(inMouseMutex_);
  inMouse_ = values;
  number_ = n;
}

HostStep ProfileSwitch::StepDpiLevel(std::int32_t direction) {
  std::lock_guard lock(inMouseMutex_);
  return {number_, korvane::StepDpiLevel(inMouse_, direction)};
}

HostStep ProfileSwitch::ToggleLed() {
  std::lock_guard lock(inMouseMutex_);
  korvane::ToggleLed(inMouse_);
  return {number_, inMouse_.LedMode};
}

void ProfileSwitch::FollowMacroDelete(int deleted, int count) {
  std::lock_guard lock(inMouseMutex_);
  korvane::FollowMacroDelete(inMouse_, deleted, count);
}

void ProfileSwitch::WaitIdle() {
  std::unique_lock lock(queueMutex_);
  idle_.wait(lock, [this] { return !draining_; });
}

void ProfileSwitch::Finish() {
  std::optional<SwitchRequest> dropped;
  {
    std::lock_guard lock(queueMutex_);
    // Emptying the slot first lets Drain stop after the switch it is serving; WaitIdle would
    // otherwise wait for this one too.
    dropped = std::exchange(waiting_, std::nullopt);
  }
  if (dropped) {
    LogInfo("not done, the program is ending: the switch to profile " + std::to_string(dropped->number));
    if (dropped->done) dropped->done(SwitchOutcome::Ended);
  }
  WaitIdle();
}

std::uint64_t ProfileSwitch::Asked() const {
  std::lock_guard lock(queueMutex_);
  return asked_;
}

std::uint64_t ProfileSwitch::Served() const {
  std::lock_guard lock(queueMutex_);
  return served_;
}

void ProfileSwitch::Drain() {
  for (;;) {
    std::optional<SwitchRequest> request;
    {
      std::lock_guard lock(queueMutex_);
      request = std::exchange(waiting_, std::nullopt);
      if (!request) {
        draining_ = false;
        serving_ = 0;
        idle_.notify_all();
        return;
      }
      serving_ = request->number;
    }
    Serve(*request);
    // Counted after Serve returns, so a done callback that reads Served does not yet find its own
    // switch in it.
    std::lock_guard lock(queueMutex_);
    ++served_;
  }
}

// Runs while draining_ is still true, so a done callback called from here must not call WaitIdle:
// it would wait for its own thread.
void ProfileSwitch::Serve(SwitchRequest& request) {
  const std::int32_t n = request.number;
  if (!request.values) {
    request.values.emplace();
    LoadProfile(ConfigFilePath, n, false, *request.values);
  }
  // Recorded before the download: a host-side press from here on acts on the profile the mouse
  // is being given, and a DPI or LED step it makes is in what the download sends and saves.
  Record(n, *request.values);
  {
    std::lock_guard lock(queueMutex_);
    lastAnnounces_ = request.announce;
  }
  const bool saved = driver_.DownloadProfile(n, inMouse_, request.confirmation);
  if (request.done) request.done(saved ? SwitchOutcome::Saved : SwitchOutcome::NotSaved);
  NoteProfileDownloaded();
}

bool ProfileSwitch::LastServedAnnounces() const {
  std::lock_guard lock(queueMutex_);
  return lastAnnounces_;
}

}  // namespace korvane
