#include "device/window_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "executor/process_state.h"

namespace korvane {
namespace {

class WindowHooksTest : public testing::Test {
 protected:
  void TearDown() override { ResetProcessState(); }
};

TEST_F(WindowHooksTest, EachRequestReachesItsBoundHook) {
  int repaints = 0, trays = 0, destroys = 0;
  std::string message;
  BindWindowHooks({[&] { ++repaints; }, [&](std::string_view text) { message = text; }, [&] { ++trays; },
                   [&] { ++destroys; }});
  RequestRepaint();
  RequestRepaint();
  ShowMessageBox("请插入【Korva】USB鼠标");
  RemoveTrayIcon();
  DestroyMainWindow();
  EXPECT_EQ(repaints, 2);
  EXPECT_EQ(message, "请插入【Korva】USB鼠标");
  EXPECT_EQ(trays, 1);
  EXPECT_EQ(destroys, 1);
}

TEST_F(WindowHooksTest, UnboundHooksDoNothing) {
  BindWindowHooks({});
  RequestRepaint();
  ShowMessageBox("x");
  RemoveTrayIcon();
  DestroyMainWindow();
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

}  // namespace
}  // namespace korvane
