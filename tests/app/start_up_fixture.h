// The program's start and end against doubles that write one shared timeline: the mouse's bus
// ("search", each feature report as its first four bytes), the pointer speed ("speed N"), the
// injector ("key 12 up"), message boxes ("message TEXT"), the tray ("tray removed") and the
// window ("window destroyed"). The program's folder is private: copies of the shipped config.ini
// and default macros, and the built skin linked in.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "app/window/main_window.h"
#include "app/life/start_up.h"
#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/event_list.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/window_shape.h"
#include "support/eventually.h"
#include "support/test_folder.h"
#include "support/timeline.h"
#include "support/window_events.h"
#include "ui/function_menu.h"

namespace korvane {

inline std::string Hex(std::span<const std::uint8_t> bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", bytes[i]);
    if (i) text += ' ';
    text += byte;
  }
  return text;
}

class LoggingHandle : public HidHandle {
 public:
  LoggingHandle(std::shared_ptr<HidHandle> inner, Timeline& timeline) : inner_(std::move(inner)), timeline_(timeline) {}
  bool SetFeature(std::span<const std::uint8_t> report) override {
    timeline_.Add("report " + Hex(report, 4));
    return inner_->SetFeature(report);
  }
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override { return inner_->Read(buffer); }
  void Wake() override { inner_->Wake(); }

 private:
  std::shared_ptr<HidHandle> inner_;
  Timeline& timeline_;
};

class LoggingBus : public HidBus {
 public:
  LoggingBus(EmulatedMouse& mouse, Timeline& timeline) : mouse_(mouse), timeline_(timeline) {}
  std::vector<std::optional<HidInterface>> Interfaces() override {
    timeline_.Add("search");
    if (onSearch) onSearch();
    return mouse_.Interfaces();
  }
  std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) override {
    std::shared_ptr<HidHandle> handle = mouse_.Open(path, access);
    return handle ? std::make_shared<LoggingHandle>(std::move(handle), timeline_) : nullptr;
  }
  void RegisterForChanges() override { mouse_.RegisterForChanges(); }
  int ChangeDescriptor() override { return mouse_.ChangeDescriptor(); }
  std::vector<HidChange> TakeChanges() override { return mouse_.TakeChanges(); }

  std::function<void()> onSearch;

 private:
  EmulatedMouse& mouse_;
  Timeline& timeline_;
};

class LoggingPointerSpeed : public PointerSpeedControl {
 public:
  explicit LoggingPointerSpeed(Timeline& timeline) : timeline_(timeline) {}
  std::optional<int> GetMouseSpeed() override { return inner_.GetMouseSpeed(); }
  bool SetMouseSpeed(int speed) override {
    timeline_.Add("speed " + std::to_string(speed));
    return inner_.SetMouseSpeed(speed);
  }

 private:
  PointerSpeedDouble inner_{10};
  Timeline& timeline_;
};

// The injector's line of a key: its virtual key in hex and the direction ("key 12 up").
inline std::string KeyLine(std::uint8_t vk, std::uint8_t, std::uint32_t flags) {
  return "key " + Hex(std::span(&vk, 1), 1) + ((flags & KeyEventKeyUp) ? " up" : " down");
}

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class StartUpTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder("app");
    SetAppDirectory(dir_);
    std::filesystem::create_directory_symlink(KORVANE_SKIN_DIR, SkinDirectory);
    std::filesystem::copy_file(SHIPPED_CONFIG, ConfigFilePath);
    std::filesystem::copy_file(DEFAULT_MACROS, MacroFilePath);

    services_.hid = &bus_;
    services_.pointerSpeed = &pointerSpeed_;
    services_.injector = &injector_;
    services_.shell = &shell_;
    services_.messageBox = [this](QWidget*, const QString& text) { timeline_.Add("message " + text.toStdString()); };
    services_.removeTrayIcon = [this] { timeline_.Add("tray removed"); };
    // Questions are noted and answered as the test says (confirmed unless it says otherwise).
    services_.askQuestion = [this](QWidget*, const QString& question, const QString& confirm) {
      timeline_.Add("question " + question.toStdString() + " [" + confirm.toStdString() + "]");
      return questionAnswer_;
    };
    window_ = std::make_unique<CQOV_GMouseDlg>(driver_);
    QObject::connect(window_.get(), &CQOV_GMouseDlg::WindowDestroyed, [this] { timeline_.Add("window destroyed"); });
  }

  void TearDown() override {
    driver_.workers.Stop();
    window_.reset();
    QApplication::processEvents();
    ResetProcessState();
    std::filesystem::remove_all(dir_);
  }

  // Runs the window thread's events until condition holds.
  static bool Eventually(const std::function<bool()>& condition) {
    return korvane::Eventually(condition, RunWindowEvents);
  }

  std::vector<std::string> Events() const { return timeline_.Events(); }

  std::filesystem::path dir_;
  Timeline timeline_;
  EmulatedMouse mouse_;
  LoggingBus bus_{mouse_, timeline_};
  LoggingPointerSpeed pointerSpeed_{timeline_};
  TimelineInjector injector_{timeline_, KeyLine};
  RecordingShellActions shell_;
  PlatformServices services_;
  bool questionAnswer_ = true;
  std::unique_ptr<CQOV_GMouseDlg> window_;
};

// Shutdown's own part of a timeline.
inline std::vector<std::string> AltReleases() { return std::vector<std::string>(AltReleaseCount, "key 12 up"); }

}  // namespace korvane
