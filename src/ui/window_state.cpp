#include "ui/window_state.h"

#include "skin/layout.h"
#include "skin/window_shape.h"
#include "ui/function_menu.h"
#include "ui/status_animations.h"

namespace korvane {

void ResetWindowState() {
  ResetFunctionMenuState();
  ResetSkinState();
  ResetWindowShape();
  BlinkVisible = 1;
  PreviewColorIndex = 0;
  PreviewDark = 0;
}

}  // namespace korvane
