/*
 * Appends each key or mouse call to one mutex-guarded list and wakes waiting threads, so one
 * thread can inject while another waits for a count and reads a copy.
 */
#include "platform/input/input_injector.h"

namespace korvane {

void RecordingInjector::KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  Record({false, vk, scan, flags, std::chrono::steady_clock::now()});
}

void RecordingInjector::MouseEvent(std::uint32_t flags) {
  Record({true, 0, 0, flags, std::chrono::steady_clock::now()});
}

void RecordingInjector::Record(const Call& call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  changed_.notify_all();
}

std::vector<RecordingInjector::Call> RecordingInjector::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

bool RecordingInjector::WaitForCalls(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate runs before any sleep and after each wake, so a count already reached returns at
  // once.
  return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

void RecordingInjector::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace korvane
