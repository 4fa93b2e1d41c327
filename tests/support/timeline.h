// One ordered record of what the doubles of a test saw, as lines ("key 0C up", "sleep 40"), and
// an injector that writes each injection into it. Lines may come from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/input_injector.h"

namespace korvane {

class Timeline {
 public:
  void Add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// Writes a key as keyLine words it and a mouse event as "mouse FLAGS"; afterEach runs after
// every injection (a test clock's advance, for one).
class TimelineInjector : public InputInjector {
 public:
  using KeyLine = std::function<std::string(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags)>;

  TimelineInjector(Timeline& timeline, KeyLine keyLine) : timeline_(timeline), keyLine_(std::move(keyLine)) {}
  void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
    timeline_.Add(keyLine_(vk, scan, flags));
    if (afterEach) afterEach();
  }
  void MouseEvent(std::uint32_t flags) override {
    timeline_.Add("mouse " + std::to_string(flags));
    if (afterEach) afterEach();
  }

  std::function<void()> afterEach;

 private:
  Timeline& timeline_;
  KeyLine keyLine_;
};

}  // namespace korvane
