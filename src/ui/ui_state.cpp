/*
 * Defines the main window's pointer and pop-up state; the initialisers here and the assignments in
 * ResetUiState hold the same values, so a changed start-up value must be changed in both places.
 */
#include "ui/ui_state.h"

namespace korvane {

WindowThreadOnly<std::int32_t> MainHotItem = NoItem;
WindowThreadOnly<std::int32_t> ColorHotItem = NoItem;
WindowThreadOnly<std::int32_t> AdvanceHotItem = NoItem;
WindowThreadOnly<bool> ButtonHeld = false;
WindowThreadOnly<std::int32_t> PopupLeft = 0;
WindowThreadOnly<std::int32_t> PopupTop = 0;
WindowThreadOnly<std::int32_t> EditedButtonItem = 0;

void ResetUiState() {
  MainHotItem = NoItem;
  ColorHotItem = NoItem;
  AdvanceHotItem = NoItem;
  ButtonHeld = false;
  PopupLeft = 0;
  PopupTop = 0;
  EditedButtonItem = 0;
}

}  // namespace korvane
