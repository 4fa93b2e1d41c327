// The start-up state of the process around each test: a private folder for config.ini, the
// emulated mouse as the HID bus, the pointer-speed double, window hooks that count their calls,
// and every worker stopped and joined at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "device/device_state.h"
#include "device/emulated_mouse.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "executor/process_state.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/eventually.h"

namespace korvane {

struct HookCounts {
  std::atomic<int> repaints{0};
  std::atomic<int> trayRemovals{0};
  std::atomic<int> windowDestructions{0};
  std::atomic<int> messages{0};
};

// A pause hook that holds worker pauses until the test lets them through: pause n (counted from 1)
// returns once Allow(n) or Open was called, so a worker stands inside its timeline for as long
// as the test wants. An open gate ends the worker at its next pause.
class PauseGate {
 public:
  bool Pause() {
    std::unique_lock lock(mutex_);
    const int n = ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_ || allowed_ >= n; });
    return !open_;
  }
  void Allow(int n) {
    std::lock_guard lock(mutex_);
    allowed_ = n;
    changed_.notify_all();
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits (within the hang guard) until pause n was entered.
  bool WaitEntered(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_ >= n; });
  }
  int Entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  int allowed_ = 0;
  bool open_ = false;
};

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "korvane_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                       std::to_string(getpid());
    for (char& c : name) c = c == '/' ? '_' : c;
    dir_ = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetAppDirectory(dir_);
    UseBus(std::make_unique<EmulatedMouse>());
    SystemPointerSpeed = &pointerSpeed_;
    BindWindowHooks({[this] { ++hooks_.repaints; }, [this](std::string_view) { ++hooks_.messages; },
                     [this] { ++hooks_.trayRemovals; }, [this] { ++hooks_.windowDestructions; }});
  }

  void TearDown() override {
    StopWorkers();
    ResetProcessState();
    std::filesystem::remove_all(dir_);
  }

  // Makes bus the HID system (the emulated mouse alone by default).
  void UseBus(std::unique_ptr<EmulatedMouse> bus) {
    mouse_ = std::move(bus);
    HidSystem = mouse_.get();
  }

  // Runs call on a helper thread and tells whether it returned within the hang guard without
  // anything else happening; when it did not, unblock runs so that it can return and be joined.
  static bool ReturnsWithoutWaiting(const std::function<void()>& call, const std::function<void()>& unblock) {
    std::atomic<bool> returned{false};
    std::thread caller([&] {
      call();
      returned = true;
    });
    const bool inTime = Eventually([&] { return returned.load(); });
    if (!inTime) unblock();
    caller.join();
    return inTime;
  }

  std::filesystem::path dir_;
  std::unique_ptr<EmulatedMouse> mouse_;
  PointerSpeedDouble pointerSpeed_{10};
  HookCounts hooks_;
};

}  // namespace korvane
