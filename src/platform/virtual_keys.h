// The one table of virtual keys: what the program knows about each Windows virtual-key code, in
// every direction it needs (the event list's names, keybd_event's scan codes and extended flag,
// the keysym the XTest backend sends, the key code the uinput backend sends, and back from a key
// the X server reports to its code). One row a code (virtual_keys.cpp):
//
//   column    meaning
//   code      the virtual-key code, 0..255
//   name      the key name the event list shows: the capital letter for 65..90, the digit for
//             48..57, "NUMPAD0".."NUMPAD9" for 96..105, "F1".."F24" for 112..135, the named codes
//             (left/right modifiers 160..165, punctuation 186..222, mouse buttons 240..242), and
//             "不可录制" (cannot be recorded) for every other code. Only the shown name: such
//             events are recorded and played like any other.
//   scan      the set-1 scan code on a US keyboard, as MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) gives
//             it: without the E0 prefix, so an extended key (arrows, the block above them,
//             right-hand modifiers) shares its code with the numeric-pad or left-hand key; 0 for
//             a code without one
//   extended  played with KEYEVENTF_EXTENDEDKEY: PRIOR..DOWN, SNAPSHOT, INSERT, DELETE, LWIN,
//             APPS, DIVIDE, NUMLOCK and the right-hand Shift, Ctrl and Alt (RWIN is not)
//   keysym    the X keysym the XTest backend sends; 0 (NoSymbol) for none
//   evdev     the Linux key code (<linux/input-event-codes.h>: KEY_*, BTN_LEFT/RIGHT/MIDDLE for the
//             mouse buttons 240..242) the uinput backend sends; 0 for none
//
// The generic modifiers 16..18 press the left-hand key. The numeric pad's Enter records as
// RETURN (13), which plays the main Enter. Codes without a row have the name "不可录制" and
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/translatable_text.h"

namespace korvane {

// Virtual-key codes the program sends by name.
constexpr std::uint8_t VkControl = 0x11;
constexpr std::uint8_t VkMenu = 0x12;  // Alt
constexpr std::uint8_t VkF4 = 0x73;
constexpr std::uint8_t VkVolumeMute = 0xAD;

constexpr std::string_view UnrecordableKeyName = KORVANE_TEXT("korvane", "不可录制");

struct VirtualKey {
  std::uint8_t code = 0;
  std::string_view name = UnrecordableKeyName;
  std::uint8_t scan = 0;
  bool extended = false;
  std::uint32_t keysym = 0;
  std::uint16_t evdev = 0;
};

// The row of a code (a row of only its name for codes the table does not list).
const VirtualKey& VirtualKeyOf(std::uint8_t code);

// The set-1 scan code of a virtual key on a US keyboard: the scan column.
std::uint8_t VirtualKeyToScanCode(std::uint8_t vk);

// The X keysym that the XTest backend sends for a virtual-key code: the keysym column.
unsigned long VirtualKeyToKeysym(std::uint8_t vk);

// The Linux key code that the uinput backend sends for a virtual-key code: the evdev column.
std::uint16_t VirtualKeyToEvdev(std::uint8_t vk);

// The Windows virtual-key code of a key the X server reported: letters and digits from the
// keysym (so the user's layout counts), modifiers (160..165 left/right), function keys, the
// numeric pad and navigation from the hardware key (X keycode = evdev code + 8). 0 when the
// key has no code.
std::uint8_t VirtualKeyOfXKey(std::uint32_t keysym, std::uint32_t xKeycode);

}  // namespace korvane
