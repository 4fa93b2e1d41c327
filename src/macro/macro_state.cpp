/*
 * Holds the storage that the macro page, the recorder and the name lookup share, and returns it to
 * its start-up values on a reset.
 */
#include "macro/macro_state.h"

namespace korvane {

std::array<MacroRecord, MacroSlotCount + 1> MacroTable;
// Another name for the table's extra element, not a copy, so the reset loop clears it too.
MacroRecord& BlankMacroRecord = MacroTable[BlankMacroSlot];
std::atomic<std::int16_t> MacroCount{0};
WindowThreadOnly<std::int32_t> CurrentMacro = 0;
WindowThreadOnly<std::int32_t> EventListLine = 0;
MacroRecorder MacroPageRecorder;
WindowThreadOnly<MacroTextTranslator> MacroTextTranslation = MacroTextTranslator();
WindowThreadOnly<std::int32_t> DownLineCount = 0;
WindowThreadOnly<std::int32_t> UpLineCount = 0;

void ResetMacroState() {
  for (MacroRecord& record : MacroTable)
    for (std::size_t b = 0; b < MacroRecordSize; ++b) record.SetByte(b, 0);
  MacroCount = 0;
  CurrentMacro = 0;
  EventListLine = 0;
  MacroPageRecorder.Reset();
  MacroTextTranslation = MacroTextTranslator();
  DownLineCount = 0;
  UpLineCount = 0;
}

}  // namespace korvane
