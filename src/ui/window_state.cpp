#include "ui/window_state.h"

#include "skin/layout.h"
#include "skin/window_shape.h"
#include "ui/file_chooser.h"
#include "ui/function_menu.h"
#include "ui/ui_state.h"

namespace korvane {

void ResetWindowState() {
  ResetUiState();
  ResetFunctionMenuState();
  ResetSkinState();
  ResetWindowShape();
  LastChooserFolder = std::filesystem::path();
}

}  // namespace korvane
