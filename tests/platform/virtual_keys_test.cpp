/*
 * Checks the tables that tie virtual key codes to Linux key codes, X keysyms and the extended
 * flag. One direction turns an X key event, a keysym with a keycode, into a code; the other turns
 * a code into the evdev key to send. A round trip over all 256 codes holds the two together, so a
 * change to one table row can fail several tests.
 */
#include "platform/virtual_keys.h"

#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <set>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// X numbers its keycodes from 8 above the Linux key codes.
constexpr std::uint32_t X(int evdev) { return static_cast<std::uint32_t>(evdev + 8); }

// The keysym is what the keyboard layout yields, the keycode is the physical key, and code is the
// expected result, 0 for none.
struct XKeyRow {
  const char* what;
  std::uint32_t keysym;
  std::uint32_t keycode;
  int code;
};

TEST(VirtualKeyOfXKey, LettersAndDigitsFromTheKeysymTheRestFromTheHardwareKey) {
  // On AZERTY the keysym XK_a wins over the Q position and gives 65, while é is neither a basic
  // letter nor a digit, so the key's position decides and gives 50. Numeric-pad keys keep their
  // code with NumLock off for the same reason. Keycode 3 must give 0 although subtracting 8 from
  // it would wrap around in unsigned arithmetic.
  const XKeyRow rows[] = {
      {"a", XK_a, X(KEY_A), 65},
      {"A with Shift", XK_A, X(KEY_A), 65},
      {"z", XK_z, X(KEY_Z), 90},
      {"1", XK_1, X(KEY_1), 49},
      {"0", XK_0, X(KEY_0), 48},
      {"F5", XK_F5, X(KEY_F5), 116},
      {"F13", XK_F13, X(KEY_F13), 124},
      {"Shift_L", XK_Shift_L, X(KEY_LEFTSHIFT), 160},
      {"Shift_R", XK_Shift_R, X(KEY_RIGHTSHIFT), 161},
      {"Control_L", XK_Control_L, X(KEY_LEFTCTRL), 162},
      {"Control_R", XK_Control_R, X(KEY_RIGHTCTRL), 163},
      {"Alt_L", XK_Alt_L, X(KEY_LEFTALT), 164},
      {"AltGr", XK_ISO_Level3_Shift, X(KEY_RIGHTALT), 165},
      {"KP_1", XK_KP_1, X(KEY_KP1), 97},
      {"KP_End with NumLock off", XK_KP_End, X(KEY_KP1), 97},
      {"KP_Begin with NumLock off", XK_KP_Begin, X(KEY_KP5), 101},
      {"KP_Divide", XK_KP_Divide, X(KEY_KPSLASH), 111},
      {"Return", XK_Return, X(KEY_ENTER), 13},
      {"KP_Enter, which is RETURN too", XK_KP_Enter, X(KEY_KPENTER), 13},
      {"Left", XK_Left, X(KEY_LEFT), 37},
      {"Delete", XK_Delete, X(KEY_DELETE), 46},
      {"Pause", XK_Pause, X(KEY_PAUSE), 19},
      {"Print", XK_Print, X(KEY_SYSRQ), 44},
      {"Super_L", XK_Super_L, X(KEY_LEFTMETA), 91},
      {"semicolon", XK_semicolon, X(KEY_SEMICOLON), 186},
      {"a key with no code", XK_VoidSymbol, X(KEY_PROG1), 0},
      {"a keycode below 8", XK_VoidSymbol, 3, 0},
      {"a keycode beyond the Linux keys", XK_VoidSymbol, 5000, 0},
      {"French AZERTY a on the Q position", XK_a, X(KEY_Q), 65},
      {"French AZERTY q on the A position", XK_q, X(KEY_A), 81},
      {"French AZERTY é on the 2 position", XK_eacute, X(KEY_2), 50},
      {"Russian ф on the A position", XK_Cyrillic_ef, X(KEY_A), 65},
  };
  for (const XKeyRow& r : rows) EXPECT_EQ(VirtualKeyOfXKey(r.keysym, r.keycode), r.code) << r.what;
}

// Each key that uinput sends reports its own code back, except where several codes share a key:
// the generic modifiers report the left-hand ones, CLEAR the numeric-pad 5, CANCEL the Pause key.
TEST(VirtualKeyOfXKey, EveryKeyTheTableSendsComesBackAsItsCode) {
  // Pairs of a code and the one reported in its place. 16 and 160 are both sent as KEY_LEFTSHIFT,
  // so the way back can name just one of them.
  const std::pair<int, int> shared[] = {{16, 160}, {17, 162}, {18, 164}, {12, 101}, {3, 19}};
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int c = 0; c < 256; ++c) {
    std::uint16_t evdev = VirtualKeyToEvdev(static_cast<std::uint8_t>(c));
    // Codes without a key are skipped, and so are those from BTN_MISC up, which are buttons: 240
    // gives BTN_LEFT, and buttons don't arrive as X keys.
    if (evdev == 0 || evdev >= BTN_MISC) continue;
    int expected = c;
    for (auto [code, reported] : shared)
      if (c == code) expected = reported;
    // The void keysym carries no letter or digit, so even those codes must be found from the
    // keycode alone.
    EXPECT_EQ(VirtualKeyOfXKey(XK_VoidSymbol, X(evdev)), expected) << "code " << c;
  }
}

TEST(VirtualKeys, EvdevCodesNameTheKeyOfTheCode) {
  // Letters and digits use their ASCII values as codes, so 'A' stands for 65. The mapping isn't
  // one to one: 0x10 and 0xA0 share a key.
  const std::pair<int, int> rows[] = {
      {'A', KEY_A},           {'Q', KEY_Q},            {'0', KEY_0},           {'9', KEY_9},
      {0x60, KEY_KP0},        {0x67, KEY_KP7},         {0x70, KEY_F1},         {0x7A, KEY_F11},
      {0x7C, KEY_F13},        {0x87, KEY_F24},         {0x10, KEY_LEFTSHIFT},  {0xA0, KEY_LEFTSHIFT},
      {0xA1, KEY_RIGHTSHIFT}, {0xA2, KEY_LEFTCTRL},    {0xA3, KEY_RIGHTCTRL},  {0xA4, KEY_LEFTALT},
      {0xA5, KEY_RIGHTALT},   {0x5B, KEY_LEFTMETA},    {0x5C, KEY_RIGHTMETA},  {0x5D, KEY_COMPOSE},
      {0x2C, KEY_SYSRQ},      {0x21, KEY_PAGEUP},      {0x2E, KEY_DELETE},     {0x6F, KEY_KPSLASH},
      {0x0D, KEY_ENTER},      {0xAD, KEY_MUTE},        {0xBB, KEY_EQUAL},      {0xDC, KEY_BACKSLASH},
      {0xE2, KEY_102ND},      {240, BTN_LEFT},         {241, BTN_RIGHT},       {242, BTN_MIDDLE},
      // Codes without a Linux key.
      {0, 0},                 {30, 0},                 {150, 0},               {243, 0},
  };
  for (auto [vk, evdev] : rows) EXPECT_EQ(VirtualKeyToEvdev(static_cast<std::uint8_t>(vk)), evdev) << "vk " << vk;
}

TEST(VirtualKeys, ExtendedFlagOnExactlyTheExtendedKeys) {
  const std::set<int> extended = {33, 34, 35, 36, 37, 38, 39, 40, 44, 45, 46, 91, 93, 111, 144, 161, 163, 165};
  // Both directions count: a listed code without the flag fails, and so does a flag on an unlisted
  // code.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(VirtualKeyOf(static_cast<std::uint8_t>(c)).extended, extended.count(c) == 1) << c;
}

// The row of a code is that code's row, also for codes the table does not list.
TEST(VirtualKeys, EveryCodeHasItsOwnRow) {
  for (int c = 0; c < 256; ++c) EXPECT_EQ(VirtualKeyOf(static_cast<std::uint8_t>(c)).code, c);
  // An unlisted code shares its name and empty keysym with others, but its row must still carry
  // its own number, as the loop above checks.
  EXPECT_EQ(VirtualKeyOf(150).name, UnrecordableKeyName);
  EXPECT_EQ(VirtualKeyOf(150).keysym, 0u);
}

}  // namespace
}  // namespace korvane
