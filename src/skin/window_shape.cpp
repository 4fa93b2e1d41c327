/*
 * Turns the main mask picture into the window's region and size, then derives the macro page's
 * repaint region from that result and the control rectangles, which must be laid out beforehand.
 */
#include "skin/window_shape.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/mask_region.h"
#include "skin/skin_files.h"

namespace korvane {

QRegion WindowRegion;
QRegion MacroPageRepaintRegion;
int MaskWidth = 0;
int MaskHeight = 0;

namespace {

QRect ToQRect(const ControlRect& r) {
  // The subtraction runs in 64 bits so that distant edges cannot overflow; 10 to 110 gives 100,
  // while reversed edges give 0.
  auto extent = [](std::int32_t from, std::int32_t to) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0,
                                                     std::numeric_limits<int>::max()));
  };
  return QRect(r.left, r.top, extent(r.left, r.right), extent(r.top, r.bottom));
}

}  // namespace

void ShapeMainWindow(QSize fallback) {
  MaskShape shape = MaskToRegion(SkinDirectory / MainMaskPicture, fallback);
  WindowRegion = shape.region;
  MaskWidth = shape.width;
  MaskHeight = shape.height;
  MacroPageRepaintRegion = WindowRegion;
  // Xor cuts a rectangle out only where the region covers it; any part outside would be added.
  for (ControlIndex c : {MacroNameEditIndex, EventListIndex, MacroListIndex})
    MacroPageRepaintRegion = MacroPageRepaintRegion.xored(QRegion(ToQRect(ControlRects[c])));
}

void ResetWindowShape() {
  WindowRegion = QRegion();
  MacroPageRepaintRegion = QRegion();
  MaskWidth = 0;
  MaskHeight = 0;
}

}  // namespace korvane
