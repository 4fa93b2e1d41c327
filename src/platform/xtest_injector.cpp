// The XTest backend of the input injector.
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <mutex>
#include <utility>

#include "platform/input_injector.h"

namespace korvane {
namespace {

// Virtual-key code -> keysym. The generic modifiers (16..18) press the left-hand key. Letters
// send the lower-case keysym, which names the key itself. Input-method keys have no exact X
// counterpart; they take the nearest keysym, and VK_ACCEPT (30), which has none, sends nothing.
// VK_CANCEL is Ctrl+Break, which X has on the Pause key as its Break level, so it presses that key.
// The browser and launch keys take the XF86 keysyms that name what they do.
constexpr std::array<unsigned long, 256> Keysyms = [] {
  std::array<unsigned long, 256> t{};
  t[0x03] = XK_Break;  // CANCEL
  t[0x08] = XK_BackSpace;
  t[0x09] = XK_Tab;
  t[0x0C] = XK_Clear;
  t[0x0D] = XK_Return;
  t[0x10] = XK_Shift_L;
  t[0x11] = XK_Control_L;
  t[0x12] = XK_Alt_L;
  t[0x13] = XK_Pause;
  t[0x14] = XK_Caps_Lock;
  t[0x15] = XK_Hiragana_Katakana;  // KANA
  t[0x17] = XK_Hangul_Jeonja;      // JUNJA
  t[0x18] = XK_Hangul_End;         // FINAL
  t[0x19] = XK_Hangul_Hanja;       // HANJA
  t[0x1B] = XK_Escape;
  t[0x1C] = XK_Henkan;             // CONVERT
  t[0x1D] = XK_Muhenkan;           // NONCONVERT
  t[0x1F] = XK_Mode_switch;        // MODECHANGE
  t[0x20] = XK_space;
  t[0x21] = XK_Prior;
  t[0x22] = XK_Next;
  t[0x23] = XK_End;
  t[0x24] = XK_Home;
  t[0x25] = XK_Left;
  t[0x26] = XK_Up;
  t[0x27] = XK_Right;
  t[0x28] = XK_Down;
  t[0x29] = XK_Select;
  t[0x2A] = XK_Print;  // PRINT: X has one print key
  t[0x2B] = XK_Execute;
  t[0x2C] = XK_Print;  // SNAPSHOT
  t[0x2D] = XK_Insert;
  t[0x2E] = XK_Delete;
  t[0x2F] = XK_Help;
  for (int d = 0; d < 10; ++d) t[0x30 + d] = XK_0 + d;
  for (int l = 0; l < 26; ++l) t[0x41 + l] = XK_a + l;
  t[0x5B] = XK_Super_L;
  t[0x5C] = XK_Super_R;
  t[0x5D] = XK_Menu;
  t[0x5F] = XF86XK_Sleep;
  for (int d = 0; d < 10; ++d) t[0x60 + d] = XK_KP_0 + d;
  t[0x6A] = XK_KP_Multiply;
  t[0x6B] = XK_KP_Add;
  t[0x6C] = XK_KP_Separator;
  t[0x6D] = XK_KP_Subtract;
  t[0x6E] = XK_KP_Decimal;
  t[0x6F] = XK_KP_Divide;
  for (int f = 0; f < 24; ++f) t[0x70 + f] = XK_F1 + f;
  t[0x90] = XK_Num_Lock;
  t[0x91] = XK_Scroll_Lock;
  t[0xA0] = XK_Shift_L;
  t[0xA1] = XK_Shift_R;
  t[0xA2] = XK_Control_L;
  t[0xA3] = XK_Control_R;
  t[0xA4] = XK_Alt_L;
  t[0xA5] = XK_Alt_R;
  t[0xA6] = XF86XK_Back;        // BROWSER_BACK
  t[0xA7] = XF86XK_Forward;     // BROWSER_FORWARD
  t[0xA8] = XF86XK_Refresh;     // BROWSER_REFRESH
  t[0xA9] = XF86XK_Stop;        // BROWSER_STOP
  t[0xAA] = XF86XK_Search;      // BROWSER_SEARCH
  t[0xAB] = XF86XK_Favorites;   // BROWSER_FAVORITES
  t[0xAC] = XF86XK_HomePage;    // BROWSER_HOME
  t[0xAD] = XF86XK_AudioMute;
  t[0xAE] = XF86XK_AudioLowerVolume;
  t[0xAF] = XF86XK_AudioRaiseVolume;
  t[0xB0] = XF86XK_AudioNext;
  t[0xB1] = XF86XK_AudioPrev;
  t[0xB2] = XF86XK_AudioStop;
  t[0xB3] = XF86XK_AudioPlay;
  t[0xB4] = XF86XK_Mail;        // LAUNCH_MAIL
  t[0xB5] = XF86XK_AudioMedia;  // LAUNCH_MEDIA_SELECT
  t[0xB6] = XF86XK_MyComputer;  // LAUNCH_APP1, the "My Computer" key
  t[0xB7] = XF86XK_Calculator;  // LAUNCH_APP2, the calculator key
  t[0xBA] = XK_semicolon;
  t[0xBB] = XK_equal;
  t[0xBC] = XK_comma;
  t[0xBD] = XK_minus;
  t[0xBE] = XK_period;
  t[0xBF] = XK_slash;
  t[0xC0] = XK_grave;
  t[0xDB] = XK_bracketleft;
  t[0xDC] = XK_backslash;
  t[0xDD] = XK_bracketright;
  t[0xDE] = XK_apostrophe;
  t[0xE2] = XK_less;
  return t;
}();

// The standard Linux keyboard map (xkeyboard-config's evdev rules) puts XF86Reload on the
// refresh key and Cancel on the stop key, and has no XF86Refresh or XF86Stop: where the server's
// map lacks the keysym of the table, the key that carries the second keysym is pressed instead.
constexpr std::pair<unsigned long, unsigned long> KeyboardMapKeysyms[] = {
    {XF86XK_Refresh, XF86XK_Reload},
    {XF86XK_Stop, XK_Cancel},
};

// mouse_event's flag bits in the order Windows acts on them, with the X button and direction.
struct ButtonFlag {
  std::uint32_t flag;
  unsigned int button;
  bool press;
};
constexpr ButtonFlag ButtonFlags[] = {
    {MouseLeftDown, 1, true},    {MouseLeftUp, 1, false},   {MouseRightDown, 3, true},
    {MouseRightUp, 3, false},    {MouseMiddleDown, 2, true}, {MouseMiddleUp, 2, false},
};

class XTestInjector final : public InputInjector {
 public:
  explicit XTestInjector(Display* display) : display_(display) {}
  ~XTestInjector() override { XCloseDisplay(display_); }
  XTestInjector(const XTestInjector&) = delete;
  XTestInjector& operator=(const XTestInjector&) = delete;

  // The scan code and the extended flag are not needed: the virtual-key code alone names the
  // key (the extended keys have virtual-key codes of their own).
  void KeyEvent(std::uint8_t vk, std::uint8_t, std::uint32_t flags) override {
    unsigned long keysym = VirtualKeyToKeysym(vk);
    if (keysym == NoSymbol) return;
    std::lock_guard lock(mutex_);
    KeyCode keycode = XKeysymToKeycode(display_, keysym);
    for (auto [own, mapped] : KeyboardMapKeysyms)
      if (keycode == 0 && keysym == own) keycode = XKeysymToKeycode(display_, mapped);
    // A key that the server's keyboard map does not have cannot be typed.
    if (keycode == 0) return;
    XTestFakeKeyEvent(display_, keycode, (flags & KeyEventKeyUp) ? False : True, CurrentTime);
    XFlush(display_);
  }

  void MouseEvent(std::uint32_t flags) override {
    std::lock_guard lock(mutex_);
    for (const ButtonFlag& b : ButtonFlags)
      if (flags & b.flag) XTestFakeButtonEvent(display_, b.button, b.press ? True : False, CurrentTime);
    XFlush(display_);
  }

 private:
  std::mutex mutex_;
  Display* display_;
};

}  // namespace

unsigned long VirtualKeyToKeysym(std::uint8_t vk) { return Keysyms[vk]; }

std::unique_ptr<InputInjector> OpenXTestInjector(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  if (!display) return nullptr;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<XTestInjector>(display);
}

}  // namespace korvane
