/*
 * Resets the skin's state and then the window's shape, together.
 */
#include "ui/window_state.h"

#include "skin/layout.h"
#include "skin/window_shape.h"

namespace korvane {

void ResetWindowState() {
  ResetSkinState();
  ResetWindowShape();
}

}  // namespace korvane
