// The names the event list shows for key codes, and the text of an event line.
//
//   65..90   the capital letter          48..57   the digit
//   96..105  "NUMPAD0".."NUMPAD9"        112..135 "F1".."F24"
//   the named codes of KeyNameTable (left/right modifiers 160..165, punctuation 186..222,
//   mouse buttons 240..242)
//   anything else: "不可录制" (cannot be recorded). Only the shown name: such events are recorded
//   and played like any other.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

struct KeyName {
  std::uint8_t code;
  std::string_view name;
};

extern const std::array<KeyName, 66> KeyNameTable;

constexpr std::string_view UnrecordableKeyName = "不可录制";

// The name of a key code.
std::string KeyNameOf(std::uint8_t code);

// An event line: "[↓]" for a press, "[↑]" for a release, no prefix for another action, then the
// key name.
std::string EventLineText(std::uint8_t code, std::uint8_t action);

}  // namespace korvane
