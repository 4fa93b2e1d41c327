#include "ui/window_state.h"

#include "skin/layout.h"
#include "skin/window_shape.h"
#include "ui/file_chooser.h"
#include "ui/function_menu.h"
#include "ui/status_animations.h"
#include "ui/ui_state.h"
#include "ui/window_painting.h"

namespace korvane {

void ResetWindowState() {
  ResetUiState();
  ResetFunctionMenuState();
  ResetSkinState();
  ResetWindowShape();
  LastChooserFolder = std::filesystem::path();
  StatusNote.clear();
  BlinkVisible = 1;
  PreviewColorIndex = 0;
  PreviewDark = 0;
}

}  // namespace korvane
