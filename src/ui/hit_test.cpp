#include "ui/hit_test.h"

#include <algorithm>

#include "skin/layout_items.h"
#include "ui/ui_state.h"

namespace korvane {

std::int32_t HitTestItems(std::span<const LayoutItem> layout, int lastItem, std::int32_t x, std::int32_t y) {
  // An empty layout gives -1 here, so the loop is skipped and NoItem returned.
  const int end = std::min<int>(lastItem, static_cast<int>(layout.size()) - 1);
  for (int i = 0; i <= end; ++i)
    if (layout[static_cast<std::size_t>(i)].Contains(x, y)) return i;
  return NoItem;
}

int LastMainHitItemOn(std::int32_t page) { return page == MainPage ? LastMainHitItem : LastHeaderItem; }

bool InWindowShape(const QWidget& window, QPoint point) {
  // Qt returns an empty region when no mask is set.
  const QRegion shape = window.mask();
  return shape.isEmpty() ? window.rect().contains(point) : shape.contains(point);
}

}  // namespace korvane
