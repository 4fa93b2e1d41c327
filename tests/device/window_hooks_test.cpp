#include "device/window_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "executor/process_state.h"
#include "macro/macro_page.h"
#include "skin/skin_messages.h"

namespace korvane {
namespace {

class WindowHooksTest : public testing::Test {
 protected:
  void TearDown() override { ResetProcessState(); }
};

TEST_F(WindowHooksTest, EachRequestReachesItsBoundHook) {
  int repaints = 0, trays = 0, destroys = 0, shutdowns = 0;
  std::string message;
  BindWindowHooks({.requestRepaint = [&] { ++repaints; },
                   .showMessageBox = [&](std::string_view text) { message = text; },
                   .removeTrayIcon = [&] { ++trays; },
                   .destroyWindow = [&] { ++destroys; },
                   .shutdown = [&] { ++shutdowns; },
                   .chooseImportFile = [] { return std::filesystem::path("in.dat"); },
                   .chooseExportFile = [] { return std::filesystem::path("out.dat"); }});
  RequestRepaint();
  RequestRepaint();
  ShowMessageBox("请插入【Korva】USB鼠标");
  RemoveTrayIcon();
  DestroyMainWindow();
  RunShutdown();
  EXPECT_EQ(repaints, 2);
  EXPECT_EQ(message, "请插入【Korva】USB鼠标");
  EXPECT_EQ(trays, 1);
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(shutdowns, 1);
  EXPECT_EQ(ChooseImportFile(), std::filesystem::path("in.dat"));
  EXPECT_EQ(ChooseExportFile(), std::filesystem::path("out.dat"));
}

// A missing skin file and a macro import both reach the window through the same bound record.
TEST_F(WindowHooksTest, SkinAndMacroPageCallTheBoundRecord) {
  std::vector<std::string> events;
  BindWindowHooks({.requestRepaint = [&] { events.push_back("repaint"); },
                   .showMessageBox = [&](std::string_view text) { events.push_back("message " + std::string(text)); },
                   .shutdown = [&] { events.push_back("shutdown"); },
                   .chooseImportFile = [&] {
                     events.push_back("choose");
                     return std::optional<std::filesystem::path>();
                   }});
  HandleMissingSkinFile("skins/skin_main.ini");
  MacroPageState page;
  ImportMacros(page);
  std::string message = MissingSkinFileMessage;
  message.replace(message.find("%1"), 2, "skins/skin_main.ini");
  EXPECT_EQ(events, (std::vector<std::string>{"message " + message, "shutdown", "choose"}));
}

// A text with an argument reaches the window as both, so that the window translates the text
// before the argument goes in.
TEST_F(WindowHooksTest, ATextWithAnArgumentReachesTheWindowAsBoth) {
  std::vector<std::string> events;
  BindWindowHooks({.showMessageBox = [&](std::string_view text) { events.push_back("message " + std::string(text)); },
                   .showMessageBoxWith =
                       [&](std::string_view text, std::string_view argument) {
                         events.push_back("message " + std::string(text) + " | " + std::string(argument));
                       }});
  ShowMessageBox("a %1 b", "x.ini");
  EXPECT_EQ(events, (std::vector<std::string>{"message a %1 b | x.ini"}));
}

TEST_F(WindowHooksTest, UnboundHooksDoNothing) {
  BindWindowHooks({});
  RequestRepaint();
  ShowMessageBox("x");
  RemoveTrayIcon();
  DestroyMainWindow();
  RunShutdown();
  EXPECT_EQ(ChooseImportFile(), std::nullopt);  // an unbound chooser counts as cancelled
  EXPECT_EQ(ChooseExportFile(), std::nullopt);
  int repaints = 0;
  BindWindowHooks({[&] { ++repaints; }, {}, {}, {}});
  RemoveTrayIcon();  // only the repaint is bound
  EXPECT_EQ(repaints, 0);
}

// A worker asks for repaints while the window binds its hooks.
TEST_F(WindowHooksTest, BindingWhileAWorkerRequestsRepaints) {
  std::atomic<int> repaints{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done) RequestRepaint();
  });
  for (int i = 0; i < 200; ++i) {
    BindWindowHooks({[&] { ++repaints; }, {}, {}, {}});
    BindWindowHooks({});
  }
  BindWindowHooks({[&] { ++repaints; }, {}, {}, {}});
  while (repaints == 0) std::this_thread::yield();
  done = true;
  worker.join();
}

#ifndef NDEBUG
// Debug builds stop a message box asked for from a thread other than the one that bound the hooks.
TEST_F(WindowHooksTest, WindowThreadHooksRefuseOtherThreadsInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BindWindowHooks({.requestRepaint = [] {}, .showMessageBox = [](std::string_view) {}});
  EXPECT_DEATH(std::thread([] { ShowMessageBox("x"); }).join(), "");
  std::thread([] { RequestRepaint(); }).join();  // a repaint may come from anywhere
  ShowMessageBox("x");
}
#endif

}  // namespace
}  // namespace korvane
