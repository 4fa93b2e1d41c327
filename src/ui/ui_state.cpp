#include "ui/ui_state.h"

namespace korvane {

std::int32_t MainHotItem = NoItem;
std::int32_t ColorHotItem = NoItem;
std::int32_t AdvanceHotItem = NoItem;
std::int32_t PreviousMainHotItem = NoItem;
std::int32_t PreviousColorHotItem = NoItem;
std::int32_t PreviousAdvanceHotItem = NoItem;
bool ButtonHeld = false;
std::int32_t PopupLeft = 0;
std::int32_t PopupTop = 0;
std::int32_t EditedButtonItem = 0;

void ResetUiState() {
  MainHotItem = NoItem;
  ColorHotItem = NoItem;
  AdvanceHotItem = NoItem;
  PreviousMainHotItem = NoItem;
  PreviousColorHotItem = NoItem;
  PreviousAdvanceHotItem = NoItem;
  ButtonHeld = false;
  PopupLeft = 0;
  PopupTop = 0;
  EditedButtonItem = 0;
}

}  // namespace korvane
