// A macro played by the executor through the XTest backend reaches a real X window.
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "executor/function_executor.h"
#include "executor/process_state.h"
#include "macro/macro_table.h"
#include "profile/profile.h"
#include "support/x_event_window.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

TEST(XTestPlayback, AMacroArrivesAsKeyAndButtonEventsInOrder) {
  Driver driver;
  XvfbServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  XEventWindow window(server.Display());
  ASSERT_TRUE(window.Open());
  std::unique_ptr<InputInjector> xtest = OpenXTestInjector(server.Display().c_str());
  ASSERT_TRUE(xtest);

  ResetProcessState();
  MacroRecord& m = MacroTable[0];
  const std::tuple<std::uint8_t, std::uint8_t> events[] = {
      {'A', KeyDownAction},          {'A', KeyUpAction},           {MouseLeftCode, KeyDownAction},
      {MouseLeftCode, KeyUpAction},  {160, KeyDownAction},         {'B', KeyDownAction},
      {'B', KeyUpAction},            {160, KeyUpAction},           {243, KeyDownAction},
      {243, KeyUpAction},            {MouseRightCode, KeyDownAction}, {MouseRightCode, KeyUpAction},
      {44, KeyDownAction},           {44, KeyUpAction},
  };
  int k = 0;
  for (auto [code, action] : events) m.SetEvent(k++, code, action, 5);
  m.SetEventCount(static_cast<std::uint8_t>(k));
  MacroCount = 1;

  driver.Injector = xtest.get();
  PlayMacro(driver, 0);
  driver.Injector = nullptr;

  const unsigned a = window.Keycode(XK_a), b = window.Keycode(XK_b), shift = window.Keycode(XK_Shift_L),
                 print = window.Keycode(XK_Print);
  const std::vector<XInputEvent> expected = {
      {KeyPress, a},      {KeyRelease, a},     {ButtonPress, 1},  {ButtonRelease, 1}, {KeyPress, shift},
      {KeyPress, b},      {KeyRelease, b},     {KeyRelease, shift}, {ButtonPress, 2}, {ButtonRelease, 2},
      {ButtonPress, 3},   {ButtonRelease, 3},  {KeyPress, print}, {KeyRelease, print},
  };
  EXPECT_EQ(window.Events(expected.size(), std::chrono::seconds(5)), expected);
}

}  // namespace
}  // namespace korvane
