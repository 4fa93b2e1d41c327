#include "platform/virtual_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <array>

namespace korvane {
namespace {

// Letters send the lower-case keysym, which names the key itself. Input-method keys have no exact
// X counterpart; they take the nearest keysym, and ACCEPT, which has none, sends nothing. CANCEL
// is Ctrl+Break, which X has on the Pause key as its Break level, so it presses that key. The
// browser and launch keys take the XF86 keysyms that name what they do. Linux has no key for
// JUNJA, FINAL, MODECHANGE, EXECUTE and ACCEPT. CLEAR is the numeric-pad 5 without Num Lock, as
// on a Windows keyboard, so uinput presses that key.
constexpr VirtualKey Rows[] = {
    // code, name, scan, extended, keysym, evdev
    {3, UnrecordableKeyName, 0x00, false, XK_Break, KEY_PAUSE},  // CANCEL: Ctrl+Break, which is the Pause key
    {8, "BACK", 0x0E, false, XK_BackSpace, KEY_BACKSPACE},
    {9, "TAB", 0x0F, false, XK_Tab, KEY_TAB},
    {12, "CLEAR", 0x4C, false, XK_Clear, KEY_KP5},  // the numeric-pad 5 without Num Lock
    {13, "RETURN", 0x1C, false, XK_Return, KEY_ENTER},
    // The numeric pad's Enter is RETURN too (Windows tells it only by the extended flag, which a
    // macro does not keep): it records as 13 and plays as the main Enter, the row above.
    {13, "RETURN", 0x1C, false, XK_KP_Enter, KEY_KPENTER},
    {16, "SHIFT", 0x2A, false, XK_Shift_L, KEY_LEFTSHIFT},
    {17, "CONTROL", 0x1D, false, XK_Control_L, KEY_LEFTCTRL},
    {18, "MENU", 0x38, false, XK_Alt_L, KEY_LEFTALT},
    {19, "PAUSE", 0x45, false, XK_Pause, KEY_PAUSE},
    {20, "CAPITAL", 0x3A, false, XK_Caps_Lock, KEY_CAPSLOCK},
    {21, "KANA", 0x00, false, XK_Hiragana_Katakana, KEY_KATAKANAHIRAGANA},
    {23, "JUNJA", 0x00, false, XK_Hangul_Jeonja, 0},
    {24, "FINAL", 0x00, false, XK_Hangul_End, 0},
    {25, "HANJA", 0x00, false, XK_Hangul_Hanja, KEY_HANJA},
    {27, "ESCAPE", 0x01, false, XK_Escape, KEY_ESC},
    {28, "CONVERT", 0x00, false, XK_Henkan, KEY_HENKAN},
    {29, "NONCONVERT", 0x00, false, XK_Muhenkan, KEY_MUHENKAN},
    {30, "ACCEPT", 0x00, false, 0, 0},  // no X or Linux counterpart
    {31, "MODECHANGE", 0x00, false, XK_Mode_switch, 0},
    {32, "SPACE", 0x39, false, XK_space, KEY_SPACE},
    {33, "PRIOR", 0x49, true, XK_Prior, KEY_PAGEUP},
    {34, "NEXT", 0x51, true, XK_Next, KEY_PAGEDOWN},
    {35, "END", 0x4F, true, XK_End, KEY_END},
    {36, "HOME", 0x47, true, XK_Home, KEY_HOME},
    {37, "LEFT", 0x4B, true, XK_Left, KEY_LEFT},
    {38, "UP", 0x48, true, XK_Up, KEY_UP},
    {39, "RIGHT", 0x4D, true, XK_Right, KEY_RIGHT},
    {40, "DOWN", 0x50, true, XK_Down, KEY_DOWN},
    {41, "SELECT", 0x00, false, XK_Select, KEY_SELECT},
    {42, "PRINT", 0x00, false, XK_Print, KEY_PRINT},
    {43, "EXECUTE", 0x00, false, XK_Execute, 0},
    {44, "SNAPSHOT", 0x54, true, XK_Print, KEY_SYSRQ},  // Print Screen
    {45, "INSERT", 0x52, true, XK_Insert, KEY_INSERT},
    {46, "DELETE", 0x53, true, XK_Delete, KEY_DELETE},
    {47, "HELP", 0x00, false, XK_Help, KEY_HELP},
    {48, "0", 0x0B, false, XK_0, KEY_0},
    {49, "1", 0x02, false, XK_1, KEY_1},
    {50, "2", 0x03, false, XK_2, KEY_2},
    {51, "3", 0x04, false, XK_3, KEY_3},
    {52, "4", 0x05, false, XK_4, KEY_4},
    {53, "5", 0x06, false, XK_5, KEY_5},
    {54, "6", 0x07, false, XK_6, KEY_6},
    {55, "7", 0x08, false, XK_7, KEY_7},
    {56, "8", 0x09, false, XK_8, KEY_8},
    {57, "9", 0x0A, false, XK_9, KEY_9},
    {65, "A", 0x1E, false, XK_a, KEY_A},
    {66, "B", 0x30, false, XK_b, KEY_B},
    {67, "C", 0x2E, false, XK_c, KEY_C},
    {68, "D", 0x20, false, XK_d, KEY_D},
    {69, "E", 0x12, false, XK_e, KEY_E},
    {70, "F", 0x21, false, XK_f, KEY_F},
    {71, "G", 0x22, false, XK_g, KEY_G},
    {72, "H", 0x23, false, XK_h, KEY_H},
    {73, "I", 0x17, false, XK_i, KEY_I},
    {74, "J", 0x24, false, XK_j, KEY_J},
    {75, "K", 0x25, false, XK_k, KEY_K},
    {76, "L", 0x26, false, XK_l, KEY_L},
    {77, "M", 0x32, false, XK_m, KEY_M},
    {78, "N", 0x31, false, XK_n, KEY_N},
    {79, "O", 0x18, false, XK_o, KEY_O},
    {80, "P", 0x19, false, XK_p, KEY_P},
    {81, "Q", 0x10, false, XK_q, KEY_Q},
    {82, "R", 0x13, false, XK_r, KEY_R},
    {83, "S", 0x1F, false, XK_s, KEY_S},
    {84, "T", 0x14, false, XK_t, KEY_T},
    {85, "U", 0x16, false, XK_u, KEY_U},
    {86, "V", 0x2F, false, XK_v, KEY_V},
    {87, "W", 0x11, false, XK_w, KEY_W},
    {88, "X", 0x2D, false, XK_x, KEY_X},
    {89, "Y", 0x15, false, XK_y, KEY_Y},
    {90, "Z", 0x2C, false, XK_z, KEY_Z},
    {91, "LWIN", 0x5B, true, XK_Super_L, KEY_LEFTMETA},
    {92, "RWIN", 0x5C, false, XK_Super_R, KEY_RIGHTMETA},
    {93, "APPS", 0x5D, true, XK_Menu, KEY_COMPOSE},  // the menu key
    {95, "SLEEP", 0x5F, false, XF86XK_Sleep, KEY_SLEEP},
    {96, "NUMPAD0", 0x52, false, XK_KP_0, KEY_KP0},
    {97, "NUMPAD1", 0x4F, false, XK_KP_1, KEY_KP1},
    {98, "NUMPAD2", 0x50, false, XK_KP_2, KEY_KP2},
    {99, "NUMPAD3", 0x51, false, XK_KP_3, KEY_KP3},
    {100, "NUMPAD4", 0x4B, false, XK_KP_4, KEY_KP4},
    {101, "NUMPAD5", 0x4C, false, XK_KP_5, KEY_KP5},
    {102, "NUMPAD6", 0x4D, false, XK_KP_6, KEY_KP6},
    {103, "NUMPAD7", 0x47, false, XK_KP_7, KEY_KP7},
    {104, "NUMPAD8", 0x48, false, XK_KP_8, KEY_KP8},
    {105, "NUMPAD9", 0x49, false, XK_KP_9, KEY_KP9},
    {106, "MULTIPLY", 0x37, false, XK_KP_Multiply, KEY_KPASTERISK},
    {107, "ADD", 0x4E, false, XK_KP_Add, KEY_KPPLUS},
    {108, "SEPARATOR", 0x00, false, XK_KP_Separator, KEY_KPCOMMA},
    {109, "SUBTRACT", 0x4A, false, XK_KP_Subtract, KEY_KPMINUS},
    {110, "DECIMAL", 0x53, false, XK_KP_Decimal, KEY_KPDOT},
    {111, "DIVIDE", 0x35, true, XK_KP_Divide, KEY_KPSLASH},
    {112, "F1", 0x3B, false, XK_F1, KEY_F1},
    {113, "F2", 0x3C, false, XK_F2, KEY_F2},
    {114, "F3", 0x3D, false, XK_F3, KEY_F3},
    {115, "F4", 0x3E, false, XK_F4, KEY_F4},
    {116, "F5", 0x3F, false, XK_F5, KEY_F5},
    {117, "F6", 0x40, false, XK_F6, KEY_F6},
    {118, "F7", 0x41, false, XK_F7, KEY_F7},
    {119, "F8", 0x42, false, XK_F8, KEY_F8},
    {120, "F9", 0x43, false, XK_F9, KEY_F9},
    {121, "F10", 0x44, false, XK_F10, KEY_F10},
    {122, "F11", 0x57, false, XK_F11, KEY_F11},
    {123, "F12", 0x58, false, XK_F12, KEY_F12},
    {124, "F13", 0x64, false, XK_F13, KEY_F13},
    {125, "F14", 0x65, false, XK_F14, KEY_F14},
    {126, "F15", 0x66, false, XK_F15, KEY_F15},
    {127, "F16", 0x67, false, XK_F16, KEY_F16},
    {128, "F17", 0x68, false, XK_F17, KEY_F17},
    {129, "F18", 0x69, false, XK_F18, KEY_F18},
    {130, "F19", 0x6A, false, XK_F19, KEY_F19},
    {131, "F20", 0x6B, false, XK_F20, KEY_F20},
    {132, "F21", 0x6C, false, XK_F21, KEY_F21},
    {133, "F22", 0x6D, false, XK_F22, KEY_F22},
    {134, "F23", 0x6E, false, XK_F23, KEY_F23},
    {135, "F24", 0x76, false, XK_F24, KEY_F24},
    {144, "NUMLOCK", 0x45, true, XK_Num_Lock, KEY_NUMLOCK},
    {145, "SCROLL", 0x46, false, XK_Scroll_Lock, KEY_SCROLLLOCK},
    {160, "LSHIFT", 0x2A, false, XK_Shift_L, KEY_LEFTSHIFT},
    {161, "RSHIFT", 0x36, true, XK_Shift_R, KEY_RIGHTSHIFT},
    {162, "LCONTROL", 0x1D, false, XK_Control_L, KEY_LEFTCTRL},
    {163, "RCONTROL", 0x1D, true, XK_Control_R, KEY_RIGHTCTRL},
    {164, "LMENU", 0x38, false, XK_Alt_L, KEY_LEFTALT},
    {165, "RMENU", 0x38, true, XK_Alt_R, KEY_RIGHTALT},
    {166, UnrecordableKeyName, 0x00, false, XF86XK_Back, KEY_BACK},  // browser and media keys
    {167, UnrecordableKeyName, 0x00, false, XF86XK_Forward, KEY_FORWARD},
    {168, UnrecordableKeyName, 0x00, false, XF86XK_Refresh, KEY_REFRESH},
    {169, UnrecordableKeyName, 0x00, false, XF86XK_Stop, KEY_STOP},
    {170, UnrecordableKeyName, 0x00, false, XF86XK_Search, KEY_SEARCH},
    {171, UnrecordableKeyName, 0x00, false, XF86XK_Favorites, KEY_BOOKMARKS},
    {172, UnrecordableKeyName, 0x00, false, XF86XK_HomePage, KEY_HOMEPAGE},
    {173, UnrecordableKeyName, 0x00, false, XF86XK_AudioMute, KEY_MUTE},
    {174, UnrecordableKeyName, 0x00, false, XF86XK_AudioLowerVolume, KEY_VOLUMEDOWN},
    {175, UnrecordableKeyName, 0x00, false, XF86XK_AudioRaiseVolume, KEY_VOLUMEUP},
    {176, UnrecordableKeyName, 0x00, false, XF86XK_AudioNext, KEY_NEXTSONG},
    {177, UnrecordableKeyName, 0x00, false, XF86XK_AudioPrev, KEY_PREVIOUSSONG},
    {178, UnrecordableKeyName, 0x00, false, XF86XK_AudioStop, KEY_STOPCD},
    {179, UnrecordableKeyName, 0x00, false, XF86XK_AudioPlay, KEY_PLAYPAUSE},
    {180, UnrecordableKeyName, 0x00, false, XF86XK_Mail, KEY_MAIL},
    {181, UnrecordableKeyName, 0x00, false, XF86XK_AudioMedia, KEY_MEDIA},
    {182, UnrecordableKeyName, 0x00, false, XF86XK_MyComputer, KEY_COMPUTER},
    {183, UnrecordableKeyName, 0x00, false, XF86XK_Calculator, KEY_CALC},
    {186, ";:", 0x27, false, XK_semicolon, KEY_SEMICOLON},
    {187, "+", 0x0D, false, XK_equal, KEY_EQUAL},
    {188, ",", 0x33, false, XK_comma, KEY_COMMA},
    {189, "-", 0x0C, false, XK_minus, KEY_MINUS},
    {190, ".", 0x34, false, XK_period, KEY_DOT},
    {191, "/?", 0x35, false, XK_slash, KEY_SLASH},
    {192, "`~", 0x29, false, XK_grave, KEY_GRAVE},
    {219, "[{", 0x1A, false, XK_bracketleft, KEY_LEFTBRACE},
    {220, "\\|", 0x2B, false, XK_backslash, KEY_BACKSLASH},
    {221, "]}", 0x1B, false, XK_bracketright, KEY_RIGHTBRACE},
    {222, " ' ", 0x28, false, XK_apostrophe, KEY_APOSTROPHE},
    // The extra key beside left Shift on 102-key keyboards.
    {226, UnrecordableKeyName, 0x56, false, XK_less, KEY_102ND},
    {240, "Left_Key", 0x00, false, 0, BTN_LEFT},
    {241, "Right_Key", 0x00, false, 0, BTN_RIGHT},
    {242, "Middle_Key", 0x00, false, 0, BTN_MIDDLE},
};

// A code's first row is the one it plays; a later row of the same code only names another key
// that records as it.
constexpr std::array<VirtualKey, 256> Table = [] {
  std::array<VirtualKey, 256> t{};
  std::array<bool, 256> taken{};
  for (int c = 0; c < 256; ++c) t[c].code = static_cast<std::uint8_t>(c);
  for (const VirtualKey& row : Rows) {
    if (taken[row.code]) continue;
    taken[row.code] = true;
    t[row.code] = row;
  }
  return t;
}();

// The code each Linux key reports. Where several codes share a key the highest wins: the
// left/right modifiers over the generic ones (16..18), the numeric pad over CLEAR, PAUSE over
// CANCEL. The mouse buttons are not keys of the keyboard.
constexpr std::array<std::uint8_t, KEY_CNT> CodeOfEvdev = [] {
  std::array<std::uint8_t, KEY_CNT> t{};
  for (const VirtualKey& row : Rows)
    if (row.evdev != 0 && row.evdev < BTN_MISC) t[row.evdev] = row.code;
  return t;
}();

// X numbers its keycodes from 8: keycode = evdev code + 8.
constexpr std::uint32_t XKeycodeOffset = 8;

}  // namespace

const VirtualKey& VirtualKeyOf(std::uint8_t code) { return Table[code]; }

std::uint8_t VirtualKeyToScanCode(std::uint8_t vk) { return Table[vk].scan; }

unsigned long VirtualKeyToKeysym(std::uint8_t vk) { return Table[vk].keysym; }

std::uint16_t VirtualKeyToEvdev(std::uint8_t vk) { return Table[vk].evdev; }

std::uint8_t VirtualKeyOfXKey(std::uint32_t keysym, std::uint32_t xKeycode) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<std::uint8_t>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<std::uint8_t>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<std::uint8_t>('0' + (keysym - XK_0));
  if (xKeycode < XKeycodeOffset || xKeycode - XKeycodeOffset >= CodeOfEvdev.size()) return 0;
  return CodeOfEvdev[xKeycode - XKeycodeOffset];
}

}  // namespace korvane
