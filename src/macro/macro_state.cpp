#include "macro/macro_state.h"

namespace korvane {

std::array<MacroRecord, MacroSlotCount + 1> MacroTable;
MacroRecord& BlankMacroRecord = MacroTable[BlankMacroSlot];
std::atomic<std::int16_t> MacroCount{0};
std::int32_t CurrentMacro = 0;
std::int32_t EventListLine = 0;
bool Recording = false;
std::int32_t RecordingMacro = 0;
std::int32_t RecordedEventCount = 0;
std::array<std::uint8_t, HeldKeySlots> HeldKeys{};
std::int32_t HeldKeyCount = 0;
std::uint32_t LastKeyMessage = 0;
std::uint32_t LastKeyCode = 0;
std::uint32_t LastEventTime = 0;
bool KeyboardHook = false;
KeyboardCaptureBinding KeyboardCapture;
std::function<std::string(const char* text)> MacroTextTranslation;
std::int32_t MenuLineCount = 0;
std::int32_t MenuListLine = -1;
std::int32_t MenuMacro = -1;
std::int32_t MenuEvent = 0;
std::int32_t DownLineCount = 0;
std::int32_t UpLineCount = 0;

void ResetMacroState() {
  for (MacroRecord& record : MacroTable)
    for (std::size_t b = 0; b < MacroRecordSize; ++b) record.SetByte(b, 0);
  MacroCount = 0;
  CurrentMacro = 0;
  EventListLine = 0;
  Recording = false;
  RecordingMacro = 0;
  RecordedEventCount = 0;
  HeldKeys = {};
  HeldKeyCount = 0;
  LastKeyMessage = 0;
  LastKeyCode = 0;
  LastEventTime = 0;
  KeyboardHook = false;
  KeyboardCapture = {};
  MacroTextTranslation = {};
  MenuLineCount = 0;
  MenuListLine = -1;
  MenuMacro = -1;
  MenuEvent = 0;
  DownLineCount = 0;
  UpLineCount = 0;
}

}  // namespace korvane
