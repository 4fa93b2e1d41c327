/*
 * Sends keys and mouse buttons through the injector into a private X server and checks, from a
 * window on that server, which events arrive and in what order. The fixture starts the server
 * first, then the observing window, then the injector, all on the same display. The key tests look
 * up the expected keycode in the server's own keyboard map, so no keycode is written down here.
 * Two tests do without a server: one compares keysyms directly, the other asks for an injector on
 * a display that does not exist.
 */
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "platform/input/input_injector.h"
#include "support/x_event_window.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

constexpr auto Timeout = std::chrono::seconds(5);

class XTestInjectorTest : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests use window_ and injector_
  // without checking them again.
  void SetUp() override {
    ASSERT_FALSE(server_.Display().empty()) << "Xvfb did not start";
    window_ = std::make_unique<XEventWindow>(server_.Display());
    ASSERT_TRUE(window_->Open());
    injector_ = OpenXTestInjector(server_.Display().c_str());
    ASSERT_TRUE(injector_);
  }

  // Members are destroyed in reverse order, so the injector and the window go before the server
  // they talk to.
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
    ASSERT_NE(keycode, 0u) << "no key for vk " << int(vk) << " in the server's keyboard map";
    injector_->KeyEvent(vk, VirtualKeyToScanCode(vk), 0);
    injector_->KeyEvent(vk, VirtualKeyToScanCode(vk), KeyEventKeyUp);
    expected.push_back({KeyPress, keycode});
    expected.push_back({KeyRelease, keycode});
  }
  EXPECT_EQ(window_->Events(expected.size(), Timeout), expected);
}

// Cancel (Ctrl+Break), the browser keys and the launch keys.
struct CommandKey {
  std::uint8_t vk;
  unsigned long keysym;
  // The keysym of the key that the standard Linux keyboard map gives this function, where it
  // differs.
  unsigned long mapped;
};
constexpr CommandKey CommandKeys[] = {
    {0x03, XK_Break, 0},
    {0xA6, XF86XK_Back, 0},
    {0xA7, XF86XK_Forward, 0},
    {0xA8, XF86XK_Refresh, XF86XK_Reload},
    {0xA9, XF86XK_Stop, XK_Cancel},
    {0xAA, XF86XK_Search, 0},
    {0xAB, XF86XK_Favorites, 0},
    {0xAC, XF86XK_HomePage, 0},
    {0xB4, XF86XK_Mail, 0},
    {0xB5, XF86XK_AudioMedia, 0},
    {0xB6, XF86XK_MyComputer, 0},
    {0xB7, XF86XK_Calculator, 0},
};

TEST(XTestInjector, CommandKeysHaveTheirKeysyms) {
  for (const CommandKey& key : CommandKeys)
    EXPECT_EQ(VirtualKeyToKeysym(key.vk), key.keysym) << "vk " << int(key.vk);
}

TEST_F(XTestInjectorTest, CommandKeysArriveOnTheirKeys) {
  std::vector<XInputEvent> expected;
  for (const CommandKey& key : CommandKeys) {
    unsigned int keycode = window_->Keycode(key.keysym);
    // For 0xA8 this tries XF86XK_Refresh first and XF86XK_Reload only when the map has no such
    // key. A row with mapped 0 has no second choice and fails the assertion below.
    if (keycode == 0 && key.mapped != 0) keycode = window_->Keycode(key.mapped);
    ASSERT_NE(keycode, 0u) << "no key for vk " << int(key.vk) << " in the server's keyboard map";
    injector_->KeyEvent(key.vk, VirtualKeyToScanCode(key.vk), 0);
    injector_->KeyEvent(key.vk, VirtualKeyToScanCode(key.vk), KeyEventKeyUp);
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
  // Both flags in one call must still come out as two events, the press before the release.
  injector_->MouseEvent(MouseMiddleDown | MouseMiddleUp);
  // X numbers the buttons 1 left, 2 middle and 3 right, so the right button is expected as 3.
  const std::vector<XInputEvent> expected = {
      {ButtonPress, 1}, {ButtonRelease, 1}, {ButtonPress, 3}, {ButtonRelease, 3},
      {ButtonPress, 2}, {ButtonRelease, 2},
  };
  EXPECT_EQ(window_->Events(expected.size(), Timeout), expected);
}

TEST(XTestInjector, NoDisplayGivesNoInjector) {
  EXPECT_EQ(OpenXTestInjector(":none"), nullptr);
}

}  // namespace
}  // namespace korvane
