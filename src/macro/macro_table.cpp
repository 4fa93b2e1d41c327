/*
 * Finds a macro by comparing names from slot 0 up, stopping before the blank record.
 */
#include "macro/macro_table.h"

namespace korvane {

int FindMacroByName(std::u16string_view name) {
  int count = MacroCount;
  for (int i = 0; i < count && i < MacroSlotCount; ++i)
    if (MacroTable[i].Name() == name) return i;
  return count;
}

}  // namespace korvane
