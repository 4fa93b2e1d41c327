/*
 * Plays a mouse in memory for code that expects a HID bus. The bus object and every handle it
 * opens share one Core, so a handle keeps working on valid state after the bus object is gone.
 * Button presses pass through the firmware model into a queue per reading handle, where Read waits
 * for them; feature reports go the other way, from SetFeature into the firmware. One mutex guards
 * all changing state, and Core's own helpers expect the caller to hold it.
 */
#include "device/emulated_mouse.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "device/mouse_model.h"
#include "platform/hid/hid_descriptor.h"
#include "platform/wake_event.h"

namespace korvane {

struct EmulatedMouse::Core {
  explicit Core(const MouseModel& m) : model(m), firmware(m) {}

  // A reference, not a copy: the model must outlive the open handles too, since they keep Core
  // alive.
  const MouseModel& model;
  mutable std::mutex mutex;
  std::condition_variable readable;

  std::vector<std::optional<HidInterface>> enumeration;
  bool plugged = true;
  bool failOpens = false;
  int generation = 0;  // grows at each unplug: handles of an older one fail
  MouseFirmware firmware;

  int registrations = 0;
  std::vector<HidChange> changes;
  WakeEvent changeEvent;

  struct Reader {
    std::deque<std::vector<std::uint8_t>> queue;
    bool woken = false;
    int generation = 0;
  };
  std::set<Reader*> readers;
  int blockedReads = 0;
  std::uint64_t droppedInputReports = 0;

  bool IsMouse(const HidInterface& hid) const { return hid.attributes == model.identity; }

  // A set, because the mouse's collections share one path: two entries on one node give one path,
  // hence one change per unplug or plug.
  std::set<std::string> MousePaths() const {
    std::set<std::string> paths;
    for (const auto& e : enumeration)
      if (e && IsMouse(*e)) paths.insert(e->path);
    return paths;
  }

  // Locked by the caller. Changes before the first registration are not kept for later.
  void Notify(HidChangeKind kind) {
    if (registrations == 0) return;
    for (const std::string& path : MousePaths()) changes.push_back({kind, path});
    changeEvent.Signal();
  }

  // Locked by the caller.
  void Queue(std::vector<std::uint8_t> report) {
    // Pads a short report with zeros and also cuts a longer one to the report length.
    report.resize(InputReportLength, 0);
    for (Reader* r : readers) {
      // A handle from before an unplug stays in the set until it is destroyed; it gets nothing
      // more and counts no drops.
      if (r->generation != generation) continue;
      if (r->queue.size() == ReadQueueKept) ++droppedInputReports;
      else r->queue.push_back(report);
    }
    // All readers share this condition variable, so all are woken and each checks its own queue.
    readable.notify_all();
  }
};

namespace {

class EmulatedHandle : public HidHandle {
 public:
  EmulatedHandle(std::shared_ptr<EmulatedMouse::Core> core, HidAccess access) : core_(std::move(core)), access_(access) {
    std::lock_guard lock(core_->mutex);
    reader_.generation = core_->generation;
    if (access_ == HidAccess::Read) core_->readers.insert(&reader_);
  }
  ~EmulatedHandle() override {
    std::lock_guard lock(core_->mutex);
    // Under the mutex, so Queue never follows a pointer to a destroyed reader. For a write handle,
    // which was never inserted, this does nothing.
    core_->readers.erase(&reader_);
  }

  bool SetFeature(std::span<const std::uint8_t> report) override {
    std::lock_guard lock(core_->mutex);
    if (access_ != HidAccess::Write || !Alive()) return false;
    return core_->firmware.TakeFeature(report);
  }

  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    std::unique_lock lock(core_->mutex);
    if (access_ != HidAccess::Read || buffer.empty()) return std::nullopt;
    // Counted with the mutex held until the wait releases it, so a read that finds a report
    // already queued never shows in BlockedReads.
    ++core_->blockedReads;
    core_->readable.wait(lock, [&] { return reader_.woken || !Alive() || !reader_.queue.empty(); });
    --core_->blockedReads;
    // A wake or an unplug wins over reports still queued. Nothing resets woken, so every later
    // Read on this handle fails as well.
    if (reader_.woken || !Alive()) return std::nullopt;
    const std::vector<std::uint8_t> report = std::move(reader_.queue.front());
    reader_.queue.pop_front();
    // A short buffer gets the head of the report; the rest is lost, as the whole report has left
    // the queue.
    const std::size_t length = std::min(report.size(), buffer.size());
    std::copy_n(report.begin(), length, buffer.begin());
    return length;
  }

  void Wake() override {
    std::lock_guard lock(core_->mutex);
    reader_.woken = true;
    core_->readable.notify_all();
  }

 private:
  // The generation keeps old handles dead after a replug: one opened at 0 sees plugged true again,
  // but the count is now 1.
  bool Alive() const { return core_->plugged && reader_.generation == core_->generation; }

  std::shared_ptr<EmulatedMouse::Core> core_;
  HidAccess access_;
  EmulatedMouse::Core::Reader reader_;
};

}  // namespace

std::vector<HidInterface> EmulatedMouse::MouseInterfaces(const std::string& path, const MouseModel& model) {
  std::vector<HidInterface> interfaces;
  // A descriptor that does not parse gives no interfaces at all.
  const std::vector<HidCollection> collections =
      ParseReportDescriptor(MouseFirmware::VendorDescriptor(model)).value_or(std::vector<HidCollection>{});
  for (const HidCollection& c : collections)
    interfaces.push_back(HidInterface{path, model.identity, c.caps, c.inputReportIds});
  return interfaces;
}

EmulatedMouse::EmulatedMouse(const MouseModel& model) : EmulatedMouse([&model] {
  std::vector<std::optional<HidInterface>> alone;
  for (HidInterface& hid : MouseInterfaces(DefaultPath, model)) alone.emplace_back(std::move(hid));
  return alone;
}(), model) {}

EmulatedMouse::EmulatedMouse(std::vector<std::optional<HidInterface>> enumeration, const MouseModel& model)
    : core_(std::make_shared<Core>(model)) {
  core_->enumeration = std::move(enumeration);
}

const MouseModel& EmulatedMouse::Model() const { return core_->model; }

EmulatedMouse::~EmulatedMouse() = default;

std::vector<std::optional<HidInterface>> EmulatedMouse::Interfaces() {
  std::lock_guard lock(core_->mutex);
  if (core_->plugged) return core_->enumeration;
  std::vector<std::optional<HidInterface>> others;
  // Keeps other devices and empty entries in order: {other, mouse, mouse, empty} becomes {other,
  // empty}.
  for (const auto& e : core_->enumeration)
    if (!e || !core_->IsMouse(*e)) others.push_back(e);
  return others;
}

std::shared_ptr<HidHandle> EmulatedMouse::Open(const std::string& path, HidAccess access) {
  {
    // The lock ends with this block because the handle's constructor takes the same mutex, which
    // is not recursive.
    std::lock_guard lock(core_->mutex);
    if (!core_->plugged || core_->failOpens || !core_->MousePaths().contains(path)) return nullptr;
  }
  return std::make_shared<EmulatedHandle>(core_, access);
}

void EmulatedMouse::RegisterForChanges() {
  std::lock_guard lock(core_->mutex);
  ++core_->registrations;
}

int EmulatedMouse::ChangeDescriptor() {
  std::lock_guard lock(core_->mutex);
  return core_->registrations > 0 ? core_->changeEvent.Descriptor() : -1;
}

std::vector<HidChange> EmulatedMouse::TakeChanges() {
  std::lock_guard lock(core_->mutex);
  // Cleared under the mutex Notify signals under, so no change can slip in between and be left
  // without a signal.
  core_->changeEvent.Clear();
  return std::exchange(core_->changes, {});
}

void EmulatedMouse::Press(std::uint8_t hardwareIndex) {
  std::lock_guard lock(core_->mutex);
  if (!core_->plugged) return;
  // The firmware decides whether a press sends a report; without one, nothing is queued.
  if (std::optional<Report> report = core_->firmware.Press(hardwareIndex)) core_->Queue(std::move(*report));
}

void EmulatedMouse::Release(std::uint8_t hardwareIndex) {
  std::lock_guard lock(core_->mutex);
  if (!core_->plugged) return;
  if (std::optional<Report> report = core_->firmware.Release(hardwareIndex)) core_->Queue(std::move(*report));
}

void EmulatedMouse::SendInputReport(std::vector<std::uint8_t> report) {
  std::lock_guard lock(core_->mutex);
  if (core_->plugged) core_->Queue(std::move(report));
}

void EmulatedMouse::Unplug() {
  std::lock_guard lock(core_->mutex);
  Core& c = *core_;
  if (!c.plugged) return;
  c.plugged = false;
  // Raised before the readers are woken, so each blocked Read finds its handle dead and returns.
  ++c.generation;
  c.firmware.Replugged();
  c.readable.notify_all();
  // Still finds the mouse's paths, since Notify reads the full enumeration and not the filtered
  // Interfaces.
  c.Notify(HidChangeKind::RemoveComplete);
}

void EmulatedMouse::Plug() {
  std::lock_guard lock(core_->mutex);
  if (core_->plugged) return;
  core_->plugged = true;
  core_->Notify(HidChangeKind::Arrival);
}

void EmulatedMouse::FailOpens(bool fail) {
  std::lock_guard lock(core_->mutex);
  // Handles already open are not affected.
  core_->failOpens = fail;
}

std::vector<std::vector<std::uint8_t>> EmulatedMouse::FeatureReports() const {
  std::lock_guard lock(core_->mutex);
  return core_->firmware.FeatureLog();
}

std::uint64_t EmulatedMouse::FeatureReportCount() const {
  std::lock_guard lock(core_->mutex);
  return core_->firmware.FeaturesTaken();
}

std::uint64_t EmulatedMouse::DroppedInputReports() const {
  std::lock_guard lock(core_->mutex);
  return core_->droppedInputReports;
}

std::size_t EmulatedMouse::QueuedInputReports() const {
  std::lock_guard lock(core_->mutex);
  std::size_t queued = 0;
  // Includes unread reports of handles that an unplug has cut off but nobody has destroyed yet.
  for (const Core::Reader* r : core_->readers) queued += r->queue.size();
  return queued;
}

EmulatedFirmware EmulatedMouse::Firmware() const {
  std::lock_guard lock(core_->mutex);
  return core_->firmware.State();
}

int EmulatedMouse::Registrations() const {
  std::lock_guard lock(core_->mutex);
  return core_->registrations;
}

int EmulatedMouse::BlockedReads() const {
  std::lock_guard lock(core_->mutex);
  return core_->blockedReads;
}

}  // namespace korvane
