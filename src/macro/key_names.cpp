/*
 * Builds an event line's text by putting the press or release mark, if any, before the virtual-key
 * table's name.
 */
#include "macro/key_names.h"

#include "macro/macro_record.h"

namespace korvane {

std::string KeyNameOf(std::uint8_t code) { return std::string(VirtualKeyOf(code).name); }

std::string EventLineText(std::uint8_t code, std::uint8_t action) {
  std::string_view prefix = action == KeyDownAction ? "[↓]" : action == KeyUpAction ? "[↑]" : "";
  return std::string(prefix) + KeyNameOf(code);
}

}  // namespace korvane
