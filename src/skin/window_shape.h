// The main window's shape, made once at start-up from main_mask.jpg and kept for the process.
#pragma once

#include <QRegion>
#include <QSize>

namespace korvane {

extern QRegion WindowRegion;            // the visible part of the main window
extern QRegion MacroPageRepaintRegion;  // WindowRegion without the macro page's controls
extern int MaskWidth;                   // size of main_mask.jpg: the composed picture's size
extern int MaskHeight;

// Start-up step after CompleteSkinLayout: WindowRegion, MaskWidth and MaskHeight from
// SkinDirectory/main_mask.jpg (`fallback`, the window's own size, when it cannot be read), then
// MacroPageRepaintRegion as WindowRegion combined by symmetric difference with the rectangles of
// MacroNameEdit, EventList and MacroList (not RepeatCountEdit): controls lying inside the visible
// window are cut out of it, so that repaints of the macro page leave them alone.
void ShapeMainWindow(QSize fallback);

// Puts the four values above back to their start-up values (empty, 0).
void ResetWindowShape();

}  // namespace korvane
