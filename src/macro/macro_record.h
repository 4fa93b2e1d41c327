// One macro: a named list of key and mouse-button events with a pause after each, and its
// repeat setting, kept as a fixed block of 1064 bytes. Macro files store the block byte by byte
// (macro_file.h) and the player reads it directly, so the layout below is fixed:
//
//   offset  size  field        meaning
//   0       40    name         UTF-16LE code units, NUL-terminated: at most 19 characters + NUL
//   40      1     repeatMode   0 = play once; else play the events repeatCount times
//   41      2     repeatCount  unsigned 16-bit, little-endian (41 low, 42 high)
//   43      1     eventCount   events in use, 0..255
//   44      510   events       255 pairs: byte 44+2k = key code, 45+2k = action of event k
//   554     510   delays       255 unsigned 16-bit little-endian pauses in ms; delay k follows
//                              event k (554+2k low, 555+2k high)
//
// A key code is a Windows virtual-key code (65 = A, 16 = Shift, 112 = F1, left/right modifiers as
// 160..165), or a mouse button: 240 left, 241 right, 242 middle (every code 240..255 plays as a
// button, 242..255 as the middle one). An action is 1 (press) or 2 (release); any other action
// plays nothing, but its delay is still waited.
//
// The window thread writes macros while the executor plays them, so every byte is an atomic of
// its own: a macro edited during playback plays some mix of old and new events, never torn bytes.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

constexpr std::size_t MacroRecordSize = 1064;
constexpr std::size_t MacroNameUnits = 20;     // code units of the name field, NUL included
constexpr std::size_t MacroNameMaxLength = 19;  // code units before the NUL
constexpr std::size_t RepeatModeOffset = 40;
constexpr std::size_t RepeatCountOffset = 41;
constexpr std::size_t EventCountOffset = 43;
constexpr std::size_t EventsOffset = 44;
constexpr std::size_t DelaysOffset = 554;
constexpr int MacroEventSlots = 255;

constexpr std::uint8_t MouseLeftCode = 240;
constexpr std::uint8_t MouseRightCode = 241;
constexpr std::uint8_t MouseMiddleCode = 242;
constexpr std::uint8_t KeyDownAction = 1;
constexpr std::uint8_t KeyUpAction = 2;

class MacroRecord {
 public:
  std::uint8_t Byte(std::size_t offset) const { return bytes_[offset].load(); }
  void SetByte(std::size_t offset, std::uint8_t value) { bytes_[offset].store(value); }

  // The name up to its NUL (all 20 units when a file left out the NUL).
  std::u16string Name() const;
  // Stores CutMacroName(name) with its NUL.
  void SetName(std::u16string_view name);

  std::uint8_t RepeatMode() const { return Byte(RepeatModeOffset); }
  void SetRepeatMode(std::uint8_t mode) { SetByte(RepeatModeOffset, mode); }
  std::uint16_t RepeatCount() const { return Word(RepeatCountOffset); }
  void SetRepeatCount(std::uint16_t count) { SetWord(RepeatCountOffset, count); }
  std::uint8_t EventCount() const { return Byte(EventCountOffset); }
  void SetEventCount(std::uint8_t count) { SetByte(EventCountOffset, count); }

  // k is 0..254.
  std::uint8_t EventCode(int k) const { return Byte(EventsOffset + 2 * k); }
  std::uint8_t EventAction(int k) const { return Byte(EventsOffset + 2 * k + 1); }
  std::uint16_t Delay(int k) const { return Word(DelaysOffset + 2 * k); }
  void SetEvent(int k, std::uint8_t code, std::uint8_t action, std::uint16_t delay);
  void SetDelay(int k, std::uint16_t delay) { SetWord(DelaysOffset + 2 * k, delay); }

 private:
  std::uint16_t Word(std::size_t offset) const {
    return static_cast<std::uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  }
  void SetWord(std::size_t offset, std::uint16_t value) {
    SetByte(offset, static_cast<std::uint8_t>(value & 0xFF));
    SetByte(offset + 1, static_cast<std::uint8_t>(value >> 8));
  }

  std::array<std::atomic<std::uint8_t>, MacroRecordSize> bytes_{};
};

static_assert(sizeof(MacroRecord) == MacroRecordSize, "a macro record is exactly 1064 bytes");

// name up to its first NUL and at most 19 code units, never cut between the two halves of a
// surrogate pair: what the name field can hold.
std::u16string CutMacroName(std::u16string_view name);

// Copies all 1064 bytes, one at a time.
void CopyMacroRecord(MacroRecord& to, const MacroRecord& from);

// UTF-8 text of the controls and the tools <-> UTF-16 of the name field. Bytes that are not
// UTF-8, and unpaired surrogates, become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace korvane
