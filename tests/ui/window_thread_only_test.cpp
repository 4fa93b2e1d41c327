#include "ui/window_thread_only.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/window_hooks.h"
#include "macro/macro_page.h"
#include "ui/function_menu.h"
#include "ui/ui_state.h"

namespace korvane {
namespace {

class WindowThreadOnlyTest : public testing::Test {
 protected:
  Driver driver_;
  void TearDown() override { BindWindowHooks({}); }

  UiState ui_;
  FunctionMenuState menu_;
  MacroPageState page_;
};

TEST_F(WindowThreadOnlyTest, AnyThreadMayTouchItWhileNoWindowIsBound) {
  std::thread([this] { ui_.MainHotItem = 3; }).join();
  EXPECT_EQ(ui_.MainHotItem, 3);
}

#ifndef NDEBUG
// Debug builds stop a thread other than the one that bound the window's hooks when it reads or
// writes the window's state.
TEST_F(WindowThreadOnlyTest, OtherThreadsAreStoppedInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BindWindowHooks({.requestRepaint = [] {}});
  ui_.MainHotItem = 4;  // the window thread itself
  EXPECT_DEATH(std::thread([this] { ui_.MainHotItem = 5; }).join(), "");
  EXPECT_DEATH(std::thread([this] { [[maybe_unused]] const bool held = ui_.ButtonHeld; }).join(), "");
  // The open pop-up's windows and flags, and its rows' values, are window state too.
  EXPECT_DEATH(std::thread([this] { [[maybe_unused]] QWidget* menu = menu_.PopUp.FunctionMenu; }).join(), "");
  EXPECT_DEATH(std::thread([this] { menu_.PopUp.CloseFunctionMenu = true; }).join(), "");
  EXPECT_DEATH(std::thread([this] { menu_.MenuHotRow = 2; }).join(), "");
  // The macro page's names below the window take the same check, and so do the recorder and the
  // mouse's identity override.
  EXPECT_DEATH(std::thread([this] { page_.CurrentMacro = 1; }).join(), "");
  EXPECT_DEATH(std::thread([this] { ++page_.DownLineCount; }).join(), "");
  EXPECT_DEATH(std::thread([this] { [[maybe_unused]] const bool recording = page_.MacroPageRecorder.Recording(); }).join(),
               "");
  EXPECT_DEATH(std::thread([this] { driver_.SetMouseIdentity(std::nullopt); }).join(), "");
  EXPECT_EQ(ui_.MainHotItem, 4);
}
#endif

}  // namespace
}  // namespace korvane
