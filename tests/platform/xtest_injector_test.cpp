#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "platform/input_injector.h"
#include "x_event_window.h"
#include "xvfb_server.h"

namespace korvane {
namespace {

constexpr auto Timeout = std::chrono::seconds(5);

class XTestInjectorTest : public testing::Test {
 protected:
  // The order matters: the window needs a running server, and it has to be open before the first
  // event is injected. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_FALSE(server_.Display().empty()) << "Xvfb did not start";
    window_ = std::make_unique<XEventWindow>(server_.Display());
    ASSERT_TRUE(window_->Open());
    injector_ = OpenXTestInjector(server_.Display().c_str());
    ASSERT_TRUE(injector_);
  }

  // Declared first so that it is destroyed last, after the injector and the window that use its
  // display.
  XvfbServer server_;
  std::unique_ptr<XEventWindow> window_;
  std::unique_ptr<InputInjector> injector_;
};

TEST_F(XTestInjectorTest, KeysArriveAsPressAndReleaseOfTheirKeycodes) {
  const std::pair<std::uint8_t, unsigned long> keys[] = {
      {'A', XK_a}, {0xA0, XK_Shift_L}, {0xA3, XK_Control_R}, {0x2C, XK_Print},
      {0x5C, XK_Super_R}, {0x70, XK_F1}, {0x61, XK_KP_1}, {0x25, XK_Left}, {0xAD, XF86XK_AudioMute},
  };
  std::vector<XInputEvent> expected;
  for (auto [vk, keysym] : keys) {
    unsigned int keycode = window_->Keycode(keysym);
    // Keycode 0 means that the map has no such key; stopping here gives a clearer failure than a
    // missing event would.
    ASSERT_NE(keycode, 0u) << "no key for vk " << int(vk) << " in the server's keyboard map";
    injector_->KeyEvent(vk, VirtualKeyToScanCode(vk), 0);
    injector_->KeyEvent(vk, VirtualKeyToScanCode(vk), KeyEventKeyUp);
    expected.push_back({KeyPress, keycode});
    expected.push_back({KeyRelease, keycode});
  }
  EXPECT_EQ(window_->Events(expected.size(), Timeout), expected);
}

TEST_F(XTestInjectorTest, ButtonsArriveAsLeftRightAndMiddle) {
  injector_->MouseEvent(MouseLeftDown);
  injector_->MouseEvent(MouseLeftUp);
  injector_->MouseEvent(MouseRightDown);
  injector_->MouseEvent(MouseRightUp);
  // Both flags in one call must still arrive as a press followed by a release.
  injector_->MouseEvent(MouseMiddleDown | MouseMiddleUp);
  // X numbers the buttons 1 left, 2 middle and 3 right, so the right button is 3 here.
  const std::vector<XInputEvent> expected = {
      {ButtonPress, 1}, {ButtonRelease, 1}, {ButtonPress, 3}, {ButtonRelease, 3},
      {ButtonPress, 2}, {ButtonRelease, 2},
  };
  EXPECT_EQ(window_->Events(expected.size(), Timeout), expected);
}

TEST(XTestInjector, NoDisplayGivesNoInjector) {
  // The name has no display number, so no connection can be opened, and the result is null.
  EXPECT_EQ(OpenXTestInjector(":none"), nullptr);
}

}  // namespace
}  // namespace korvane
