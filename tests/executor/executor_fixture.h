// The executor thread running against recording doubles and the emulated mouse, with the
// monitor's own report handling standing in for the mouse's input reports.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/input_monitor.h"
#include "device/profile_switch.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/test_folder.h"

namespace korvane {

using Calls = std::vector<RecordingInjector::Call>;
using namespace std::chrono_literals;

class ExecutorFixture : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder("executor");
    SetAppDirectory(dir_);
    driver_.HidSystem = &mouse_;
    driver_.FindMouse();
    driver_.Injector = &injector_;
    driver_.Shell = &shell_;
    WindowHooks hooks;
    hooks.requestRepaint = [this] { ++repaints_; };
    BindWindowHooks(hooks);
    StartFunctionExecutor(driver_);
  }

  void TearDown() override {
    driver_.workers.Stop();
    ResetProcessState();
  }

  // The profile in the mouse, set field by field as a served switch would have left it: the
  // executor acts on it, never on the window's copy. No switch is served meanwhile.
  Profile& InMouse() { return const_cast<Profile&>(driver_.MouseProfile.InMouse()); }

  // An input report of the mouse with this code, as the monitor handles it.
  void Report(std::uint8_t code) {
    const std::uint8_t report[] = {SupportedMouse.inputReportId, code};
    driver_.HandleInputReport(SupportedMouse, report);
  }
  void PressButton(int b) { Report(SupportedMouse.pressCodeBase + SupportedMouse.buttonHardwareIndex[b]); }

  // Waits until the executor finished the press it was handed.
  bool WaitIdle(std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (driver_.HostFunctionPending != 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Waits until the settings worker did the file work handed to it so far.
  bool WaitForSettingsWorker(std::chrono::milliseconds timeout = 10s) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    if (!driver_.workers.Start(Worker::SettingsFile, [done] { done->set_value(); })) return false;
    return finished.wait_for(timeout) == std::future_status::ready;
  }

  // Presses button b and waits until its function has been performed, its file work included.
  void Perform(int b) {
    PressButton(b);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitForSettingsWorker());
  }

  static void SetMacro(int i, std::uint8_t repeatMode, std::uint16_t repeatCount,
                       std::vector<std::tuple<std::uint8_t, std::uint8_t, std::uint16_t>> events) {
    MacroRecord& m = MacroTable[i];
    m.SetRepeatMode(repeatMode);
    m.SetRepeatCount(repeatCount);
    m.SetEventCount(static_cast<std::uint8_t>(events.size()));
    for (std::size_t k = 0; k < events.size(); ++k) {
      auto [code, action, delay] = events[k];
      m.SetEvent(static_cast<int>(k), code, action, delay);
    }
    MacroCount = static_cast<std::int16_t>(std::max<int>(MacroCount, i + 1));
  }

  std::filesystem::path dir_;
  EmulatedMouse mouse_;
  RecordingInjector injector_;
  RecordingShellActions shell_;
  std::atomic<int> repaints_{0};
};

}  // namespace korvane
