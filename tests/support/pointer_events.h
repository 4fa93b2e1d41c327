// Synthetic left-button pointer events sent straight to a widget, as a desktop would deliver
// them, aimed at the centre of a layout item. Shared by the tests, the pointer benchmark and the
// screenshot tool.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>

#include "skin/layout.h"

namespace korvane {

QPoint Centre(const LayoutItem& item);

// A move carries no button; a press holds the left button, a release lets it go.
void SendPointer(QWidget& window, QEvent::Type type, QPoint at);

void Hover(QWidget& window, const LayoutItem& item);
void Press(QWidget& window, const LayoutItem& item);
void Release(QWidget& window, const LayoutItem& item);
void Click(QWidget& window, const LayoutItem& item);  // hover, press, release

}  // namespace korvane
