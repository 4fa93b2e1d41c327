#include "macro/macro_table.h"

namespace korvane {

std::array<MacroRecord, MacroSlotCount + 1> MacroTable;
MacroRecord& BlankMacroRecord = MacroTable[BlankMacroSlot];
std::atomic<std::int16_t> MacroCount{0};
std::int32_t CurrentMacro = 0;

int FindMacroByName(std::u16string_view name) {
  int count = MacroCount;
  for (int i = 0; i < count && i < MacroSlotCount; ++i)
    if (MacroTable[i].Name() == name) return i;
  return count;
}

void ResetMacroState() {
  for (MacroRecord& record : MacroTable)
    for (std::size_t b = 0; b < MacroRecordSize; ++b) record.SetByte(b, 0);
  MacroCount = 0;
  CurrentMacro = 0;
}

}  // namespace korvane
