// Synthesised keyboard and mouse input, as the program injects it with keybd_event and
// mouse_event on Windows: a key event carries a Windows virtual-key code, a scan code and
// flags; a mouse event one or more button transitions at the pointer's place, without movement.
//
// Backends: the uinput backend (a virtual keyboard and mouse of the kernel: virtual-key code ->
// Linux key code of the virtual-key table; BTN_LEFT, BTN_RIGHT, BTN_MIDDLE), the XTest backend
// (virtual-key code -> X keysym of the virtual-key table -> keycode of the server's keyboard map;
// buttons 1 left, 2 middle, 3 right) and a recording double that keeps every call with a
// monotonic timestamp, for tests and benchmarks.
//
// The two real backends differ where the keyboard layout counts: a uinput key is a key position,
// so a letter follows the user's layout as a physical key would; XTest types the keysym, whatever
// key carries it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_keys.h"

namespace korvane {

// Key event flags (KEYEVENTF_*).
constexpr std::uint32_t KeyEventExtendedKey = 0x0001;
constexpr std::uint32_t KeyEventKeyUp = 0x0002;

// Mouse event flags (MOUSEEVENTF_*).
constexpr std::uint32_t MouseLeftDown = 0x0002;
constexpr std::uint32_t MouseLeftUp = 0x0004;
constexpr std::uint32_t MouseRightDown = 0x0008;
constexpr std::uint32_t MouseRightUp = 0x0010;
constexpr std::uint32_t MouseMiddleDown = 0x0020;
constexpr std::uint32_t MouseMiddleUp = 0x0040;

class InputInjector {
 public:
  virtual ~InputInjector() = default;
  // One key press, or a release when flags hold KeyEventKeyUp.
  virtual void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) = 0;
  // The button transitions named by flags, in the order of the flag bits.
  virtual void MouseEvent(std::uint32_t flags) = 0;
  // Whether a call made now returns without waiting for anything (a server, a device still being
  // set up): only then may the thread that reads the mouse inject itself. By default it may wait.
  virtual bool InjectsWithoutWaiting() const { return false; }
};

// The XTest backend on the named X display (the DISPLAY variable when null); null when the
// display cannot be opened or has no XTEST extension. Calls from several threads take turns.
std::unique_ptr<InputInjector> OpenXTestInjector(const char* displayName = nullptr);

// Why the XTest backend cannot run on the named X display (DISPLAY when null): no display named,
// the display does not open, or it has no XTEST extension. Empty when it can.
std::string XTestProblem(const char* displayName = nullptr);

constexpr char UinputPath[] = "/dev/uinput";
// The name of the uinput backend's device, as the desktop lists it.
constexpr char UinputDeviceName[] = "Korvane virtual input";
// Its identity on the virtual bus, so that desktops, udev rules and users can tell it from other
// virtual devices (and from the mouse, which has the same vendor and product 0001).
constexpr std::uint16_t UinputVendorId = 0x1209;
constexpr std::uint16_t UinputProductId = 0x0002;
constexpr std::uint16_t UinputVersion = 1;

// 0 when path opens for writing, as the uinput backend opens it; else the errno.
int UinputOpenError(const char* path = UinputPath);

// The uinput backend: one virtual device with the keys of the virtual-key table and the left,
// right and middle buttons, made at once and removed when the injector goes; every transition goes
// out with its SYN_REPORT in one write(), and keys still held by this injector are released before the
// device is removed. The first event waits until udev has set the device up (where udevd runs)
// and the desktop has had a moment to open it, so that the desktop sees it. Print Screen pressed while the device holds Alt goes out as KEY_PRINT, not
// KEY_SYSRQ: no macro or chord forms the kernel's Magic SysRq. Null, with a log line, when the
// device cannot be made. Calls from several threads take turns.
std::unique_ptr<InputInjector> OpenUinputInjector(const char* path = UinputPath);

// Which backend injects input: uinput when /dev/uinput opens for writing, else XTest on the X
// display, else none.
enum class InputBackend { Uinput, XTest, NoBackend };

// "uinput", "xtest" or "none", as the start-up line and korvanectl play --backend name them.
std::string_view InputBackendName(InputBackend backend);
std::optional<InputBackend> InputBackendNamed(std::string_view name);

// What the choice looks at; tests give their own answers.
struct InputBackendProbes {
  std::function<int()> uinputOpenError = [] { return UinputOpenError(); };
  std::function<std::string()> xtestProblem = [] { return XTestProblem(); };
};

struct InputBackendChoice {
  InputBackend backend = InputBackend::NoBackend;
  // For NoBackend: "host functions cannot inject input: " and why, one line.
  std::string whyNone;
};

// The usual order, or only the backend given (korvanectl play --backend).
InputBackendChoice ChooseInputBackend(const InputBackendProbes& probes = {},
                                      std::optional<InputBackend> only = std::nullopt);

struct InputBackendOpened {
  std::unique_ptr<InputInjector> injector;  // null for NoBackend
  InputBackend backend = InputBackend::NoBackend;
  std::string whyNone;
};

// The chosen backend, opened. A uinput device that cannot be made (logged) falls back to XTest
// unless uinput alone was asked for.
InputBackendOpened OpenInputBackend(std::optional<InputBackend> only = std::nullopt,
                                    const InputBackendProbes& probes = {});

class RecordingInjector final : public InputInjector {
 public:
  struct Call {
    bool mouse = false;  // a MouseEvent; else a KeyEvent
    std::uint8_t vk = 0;
    std::uint8_t scan = 0;
    std::uint32_t flags = 0;
    std::chrono::steady_clock::time_point time;

    bool operator==(const Call& other) const {
      return mouse == other.mouse && vk == other.vk && scan == other.scan && flags == other.flags;
    }
  };

  void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
  void MouseEvent(std::uint32_t flags) override;
  bool InjectsWithoutWaiting() const override { return true; }

  std::vector<Call> Calls() const;
  // Waits until at least count calls were made; false when timeout passed first.
  bool WaitForCalls(std::size_t count, std::chrono::milliseconds timeout) const;
  void Clear();

 private:
  void Record(const Call& call);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Call> calls_;
};

// Calls to compare with what a RecordingInjector kept (the time is not compared).
inline RecordingInjector::Call KeyCall(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  return {false, vk, scan, flags, {}};
}
inline RecordingInjector::Call MouseCall(std::uint32_t flags) { return {true, 0, 0, flags, {}}; }

}  // namespace korvane
