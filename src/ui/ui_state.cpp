#include "ui/ui_state.h"

namespace korvane {

std::int32_t MainHotItem = NoItem;
std::int32_t ColorHotItem = NoItem;
std::int32_t AdvanceHotItem = NoItem;
bool ButtonHeld = false;
QPointer<QWidget> FunctionMenu;
bool FunctionMenuOpen = false;
bool CloseFunctionMenu = false;

void DestroyFunctionMenu() { delete FunctionMenu.data(); }

void ResetUiState() {
  MainHotItem = NoItem;
  ColorHotItem = NoItem;
  AdvanceHotItem = NoItem;
  ButtonHeld = false;
  DestroyFunctionMenu();
  FunctionMenuOpen = false;
  CloseFunctionMenu = false;
}

}  // namespace korvane
