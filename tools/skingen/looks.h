// How each kind of item looks in each state. An item draws only inside its own rectangle, so
// copying the rectangle from another state's picture changes that item and nothing else.
#pragma once

#include "skin_layout.h"
#include "theme.h"

namespace skingen {

void DrawItem(QPainter& p, const SkinItem& item, State s);

// A numbered circle like the mouse picture's buttons, centred at `centre`.
void DrawNumberBadge(QPainter& p, QPointF centre, int number, State s);

}  // namespace skingen
