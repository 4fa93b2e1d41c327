// The start-up state of the device link around each test: a private folder for config.ini, the
// emulated mouse as the HID bus, the pointer-speed double, window hooks that count their calls,
// and every worker stopped and joined at the end.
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

#include "device/current_page.h"
#include "device/device_backends.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/hand_over.h"
#include "device/status_flags.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "platform/pointer_speed.h"
#include "profile/app_paths.h"
#include "profile/profile.h"

namespace korvane {

struct HookCounts {
  std::atomic<int> repaints{0};
  std::atomic<int> trayRemovals{0};
  std::atomic<int> windowDestructions{0};
  std::atomic<int> messages{0};
};

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProfileState();
    ResetDeviceLink();
    ResetStatusFlags();
    ClearHandOver();
    CurrentPage = MainPage;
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
    ResumeWorkers();
    SetWorkerPauseHook({});
    BindWindowHooks({});
    ResetDeviceLink();
    HidSystem = nullptr;
    SystemPointerSpeed = nullptr;
    std::filesystem::remove_all(dir_);
  }

  // Makes bus the HID system (the emulated mouse alone by default).
  void UseBus(std::unique_ptr<EmulatedMouse> bus) {
    mouse_ = std::move(bus);
    HidSystem = mouse_.get();
  }

  // Polls condition until it holds or a generous deadline passes (a hang guard, not a timing
  // requirement).
  static bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::filesystem::path dir_;
  std::unique_ptr<EmulatedMouse> mouse_;
  PointerSpeedDouble pointerSpeed_{10};
  HookCounts hooks_;
};

}  // namespace korvane
