// The start-up state of the process around each test: a fresh driver on the emulated mouse and the
// pointer-speed double, a private folder for config.ini, window hooks that count their calls, and
// every worker stopped and joined at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "executor/process_state.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/eventually.h"
#include "support/pause_gate.h"
#include "support/test_folder.h"

namespace korvane {

struct HookCounts {
  std::atomic<int> repaints{0};
  std::atomic<int> trayRemovals{0};
  std::atomic<int> windowDestructions{0};
  std::atomic<int> messages{0};
};

class DeviceTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder("device");
    SetAppDirectory(dir_);
    UseBus(std::make_unique<EmulatedMouse>());
    driver_.SystemPointerSpeed = &pointerSpeed_;
    BindWindowHooks({[this] { ++hooks_.repaints; }, [this](std::string_view) { ++hooks_.messages; },
                     [this] { ++hooks_.trayRemovals; }, [this] { ++hooks_.windowDestructions; }});
  }

  void TearDown() override {
    driver_.workers.Stop();
    ResetProcessState();
    std::filesystem::remove_all(dir_);
  }

  // Makes bus the HID system (the emulated mouse alone by default).
  void UseBus(std::unique_ptr<EmulatedMouse> bus) {
    mouse_ = std::move(bus);
    driver_.HidSystem = mouse_.get();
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
