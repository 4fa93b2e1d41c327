// The XTest backend of the input injector.
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/input/input_injector.h"
#include "platform/virtual_keys.h"

namespace korvane {
namespace {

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

bool HasXTest(Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

}  // namespace

std::unique_ptr<InputInjector> OpenXTestInjector(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  if (!display) return nullptr;
  if (!HasXTest(display)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<XTestInjector>(display);
}

std::string XTestProblem(const char* displayName) {
  const char* name = displayName ? displayName : std::getenv("DISPLAY");
  if (!name || !*name) return "no X display (DISPLAY is not set)";
  Display* display = XOpenDisplay(name);
  if (!display) return "cannot open the X display " + std::string(name);
  const bool has = HasXTest(display);
  XCloseDisplay(display);
  return has ? "" : "the X display " + std::string(name) + " has no XTEST extension";
}

}  // namespace korvane
