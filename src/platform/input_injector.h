// Synthesised keyboard and mouse input, as the program injects it with keybd_event and
// mouse_event on Windows: a key event carries a Windows virtual-key code, a scan code and
// flags; a mouse event one or more button transitions at the pointer's place, without movement.
//
// Backends: the XTest backend (virtual-key code -> X keysym of the virtual-key table -> keycode
// of the server's keyboard map; buttons 1 left, 2 middle, 3 right) and a recording double that
// keeps every call with a monotonic timestamp, for tests and benchmarks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

// Virtual-key codes the program sends by name.
constexpr std::uint8_t VkControl = 0x11;
constexpr std::uint8_t VkMenu = 0x12;  // Alt
constexpr std::uint8_t VkVolumeMute = 0xAD;

class InputInjector {
 public:
  virtual ~InputInjector() = default;
  // One key press, or a release when flags hold KeyEventKeyUp.
  virtual void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) = 0;
  // The button transitions named by flags, in the order of the flag bits.
  virtual void MouseEvent(std::uint32_t flags) = 0;
};

// The XTest backend on the named X display (the DISPLAY variable when null); null when the
// display cannot be opened or has no XTEST extension. Calls from several threads take turns.
std::unique_ptr<InputInjector> OpenXTestInjector(const char* displayName = nullptr);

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
