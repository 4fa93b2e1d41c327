// Which layout item lies under a point. Items may overlap: the lowest item number wins. Each page
// tests only its own range of items:
//
//   layout          last item tested
//   MainLayout      64 on the main page, 16 (the header) on the other two
//   ColorLayout     4
//   AdvanceLayout   11
//
// All three layouts are tested on every page; only the page's own is acted on and drawn.
#pragma once

#include <cstdint>
#include <span>

#include <QPoint>
#include <QWidget>

#include "skin/layout.h"

namespace korvane {

// The first item 0..lastItem that contains (x, y), or NoItem (255). Items beyond the layout are
// not tested.
std::int32_t HitTestItems(std::span<const LayoutItem> layout, int lastItem, std::int32_t x, std::int32_t y);

// The last MainLayout item hit-tested on a page.
int LastMainHitItemOn(std::int32_t page);

// Whether a point of the window's client area lies in its shape. The program's windows take no
// pointer capture: a move or release outside the shape belongs to whatever lies there, so the
// handlers ignore the ones the toolkit still delivers while a button is held.
bool InWindowShape(const QWidget& window, QPoint point);

}  // namespace korvane
