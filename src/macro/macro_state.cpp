#include "macro/macro_state.h"

namespace korvane {

std::array<MacroRecord, MacroSlotCount + 1> MacroTable;
MacroRecord& BlankMacroRecord = MacroTable[BlankMacroSlot];
std::atomic<std::int16_t> MacroCount{0};

void ResetMacroState() {
  for (MacroRecord& record : MacroTable)
    for (std::size_t b = 0; b < MacroRecordSize; ++b) record.SetByte(b, 0);
  MacroCount = 0;
}

}  // namespace korvane
