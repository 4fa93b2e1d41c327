// The names the event list shows for key codes (the name column of the virtual-key table,
// platform/virtual_keys.h), and the text of an event line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/virtual_keys.h"

namespace korvane {

// The name of a key code.
std::string KeyNameOf(std::uint8_t code);

// An event line: "[↓]" for a press, "[↑]" for a release, no prefix for another action, then the
// key name.
std::string EventLineText(std::uint8_t code, std::uint8_t action);

}  // namespace korvane
