// A HID handle that records what it is asked to do, for the tests that need to see a send that
// the emulated mouse would refuse, or count reads.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/hid.h"

namespace korvane {

class RecordingHandle : public HidHandle {
 public:
  bool SetFeature(std::span<const std::uint8_t> report) override {
    std::lock_guard lock(mutex_);
    sent_.emplace_back(report.begin(), report.end());
    return true;
  }
  bool Read(std::span<std::uint8_t>) override {
    ++reads_;
    return false;
  }
  void Wake() override {}

  std::vector<std::vector<std::uint8_t>> Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  int Reads() const { return reads_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> sent_;
  std::atomic<int> reads_{0};
};

}  // namespace korvane
