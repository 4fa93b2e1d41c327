// The main window's shape, made once at start-up from main_mask.jpg and held by the window (in
// ui/window_state.h's WindowState), read by the window thread (W) only; a test makes a fresh one.
//
//   name                    holds                                          writer           readers
//   WindowRegion            the visible part of the main window            ShapeMainWindow  W (the window's mask)
//   MacroPageRepaintRegion  WindowRegion without the macro page's controls ShapeMainWindow  W (macro page repaints)
//   MaskWidth, MaskHeight   size of main_mask.jpg: the composed picture's  ShapeMainWindow  W (painting, sizing)
//
// All start empty (no region, 0 x 0).
#pragma once

#include <QRegion>
#include <QSize>

#include "skin/layout.h"

namespace korvane {

struct WindowShape {
  QRegion WindowRegion;
  QRegion MacroPageRepaintRegion;
  int MaskWidth = 0;
  int MaskHeight = 0;
};

// Start-up step after CompleteSkinLayout: WindowRegion, MaskWidth and MaskHeight from
// SkinDirectory/main_mask.jpg (`fallback`, the window's own size, when it cannot be read), then
// MacroPageRepaintRegion as WindowRegion combined by symmetric difference with the rectangles of
// skin's MacroNameEdit, EventList and MacroList (not RepeatCountEdit): controls lying inside the
// visible window are cut out of it, so that repaints of the macro page leave them alone.
WindowShape ShapeMainWindow(const SkinLayout& skin, QSize fallback);

}  // namespace korvane
