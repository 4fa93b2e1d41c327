#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/pointer_speed/pointer_speed.h"
#include "platform/pointer_speed/pointer_speed_x11.h"

// Last: Xlib's macros (None, Bool) clash with names in the headers above.
#include <X11/Xlib.h>

namespace korvane {
namespace {

// The X11 backend against the X server that the test runs under (CTest runs it under an Xvfb of its own).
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

// The XInput2 requests against the X server. Xvfb has no libinput devices; once the property's
// name is known to the server a client may put it on a device, which lets the float's way to the
// server and back be seen - and a request for a device that is not there must fail, not end the
// process.
TEST(X11PointerCallsTest, WritesAndReadsTheFloatPropertyAndSurvivesAMissingDevice) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XInternAtom(other, "libinput Accel Speed", False);
  XSync(other, False);

  std::unique_ptr<X11PointerCalls> calls = OpenX11PointerCalls();
  ASSERT_TRUE(calls->Connected());
  const std::vector<XPointerDevice> pointers = calls->Pointers();
  ASSERT_FALSE(pointers.empty());  // at least the XTest pointer
  const int id = pointers.front().id;
  EXPECT_FALSE(pointers.front().libinputAccel);
  EXPECT_TRUE(pointers.front().node.empty());
  EXPECT_EQ(calls->AccelSpeed(id), std::nullopt);

  EXPECT_TRUE(calls->SetAccelSpeed(id, -0.375f));
  EXPECT_EQ(calls->AccelSpeed(id), -0.375f);
  EXPECT_TRUE(calls->Pointers().front().libinputAccel);

  constexpr int Missing = 250;
  EXPECT_EQ(calls->AccelSpeed(Missing), std::nullopt);
  EXPECT_FALSE(calls->SetAccelSpeed(Missing, 0.5f));
  EXPECT_EQ(calls->AccelSpeed(id), -0.375f);  // the connection goes on after the errors
  XCloseDisplay(other);
}

}  // namespace
}  // namespace korvane
