// HID handles for the tests that need what the emulated mouse does not do: RecordingHandle
// records sends the emulated mouse would refuse and counts reads; ScriptedReadHandle hands out
// input reports exactly as given, short ones included, as hidraw does.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/hid/hid.h"

namespace korvane {

// Bytes 0..3 of a report in upper-case hex, as the worked example writes them.
inline std::string Head(const std::vector<std::uint8_t>& report) {
  char text[12];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", report[0], report[1], report[2], report[3]);
  return text;
}

class RecordingHandle : public HidHandle {
 public:
  bool SetFeature(std::span<const std::uint8_t> report) override {
    std::lock_guard lock(mutex_);
    sent_.emplace_back(report.begin(), report.end());
    return true;
  }
  std::optional<std::size_t> Read(std::span<std::uint8_t>) override {
    ++reads_;
    return std::nullopt;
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

// Reads return the scripted reports one by one, each with its own length; then a read blocks
// until Wake, which fails it.
class ScriptedReadHandle : public HidHandle {
 public:
  explicit ScriptedReadHandle(std::vector<std::vector<std::uint8_t>> reports) : reports_(reports.begin(), reports.end()) {}

  bool SetFeature(std::span<const std::uint8_t>) override { return false; }
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    std::unique_lock lock(mutex_);
    if (reports_.empty()) {
      drained_ = true;
      woken_.wait(lock, [this] { return wake_; });
      return std::nullopt;
    }
    const std::vector<std::uint8_t> report = std::move(reports_.front());
    reports_.pop_front();
    const std::size_t length = std::min(report.size(), buffer.size());
    std::memcpy(buffer.data(), report.data(), length);
    return length;
  }
  void Wake() override {
    std::lock_guard lock(mutex_);
    wake_ = true;
    woken_.notify_all();
  }

  // True once a read found no report left: every report before it was handed out and handled.
  bool Drained() const {
    std::lock_guard lock(mutex_);
    return drained_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  std::deque<std::vector<std::uint8_t>> reports_;
  bool drained_ = false;
  bool wake_ = false;
};

}  // namespace korvane
