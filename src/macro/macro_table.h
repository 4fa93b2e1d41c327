// Looking up the process-wide macro table (macro_state.h): 12 macro slots and the blank record.
// The window thread edits the table while the executor plays from it; MacroCount and every byte
// of the records are atomics (see macro_record.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "macro/macro_state.h"

namespace korvane {

// Whether i names one of the 12 macro slots (in use or not).
constexpr bool IsMacroSlot(std::int32_t i) { return i >= 0 && i < MacroSlotCount; }

// The first slot 0..MacroCount-1 whose name equals name exactly (case-sensitive); MacroCount when
// none does.
int FindMacroByName(std::u16string_view name);

}  // namespace korvane
