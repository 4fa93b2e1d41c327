/*
 * Turns the skin's mask picture into the main window's region and size, then derives the macro
 * page's repaint region from it.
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

namespace {

QRect ToQRect(const ControlRect& r) {
  // Subtracted in 64 bits, since the difference of two 32-bit edges can overflow; left 10 and
  // right 4 give width 0.
  auto extent = [](std::int32_t from, std::int32_t to) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0,
                                                     std::numeric_limits<int>::max()));
  };
  return QRect(r.left, r.top, extent(r.left, r.right), extent(r.top, r.bottom));
}

}  // namespace

WindowShape ShapeMainWindow(const SkinLayout& skin, QSize fallback) {
  const MaskShape mask = MaskToRegion(SkinDirectory / MainMaskPicture, fallback);
  WindowShape shape{mask.region, mask.region, mask.width, mask.height};
  // Symmetric difference: where two of these rectangles overlapped, their common part would come
  // back into the region.
  for (ControlIndex c : {MacroNameEditIndex, EventListIndex, MacroListIndex})
    shape.MacroPageRepaintRegion = shape.MacroPageRepaintRegion.xored(QRegion(ToQRect(skin.ControlRects[c])));
  return shape;
}

}  // namespace korvane
