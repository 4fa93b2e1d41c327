#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/pointer_speed.h"

namespace korvane {
namespace {

// The X11 backend against the X server that the test runs under (CTest runs it under xvfb-run).
TEST(X11PointerSpeed, SetsAndReadsBackEverySpeed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  std::unique_ptr<PointerSpeedControl> speed = MakeX11PointerSpeed();
  ASSERT_TRUE(speed->GetMouseSpeed().has_value());
  for (int s : {1, 3, 9, 10, 11, 20}) {
    EXPECT_TRUE(speed->SetMouseSpeed(s));
    EXPECT_EQ(speed->GetMouseSpeed(), s);
  }
  EXPECT_FALSE(speed->SetMouseSpeed(0));
  EXPECT_EQ(speed->GetMouseSpeed(), 20);
}

}  // namespace
}  // namespace korvane
