// The colours of the main window's standard controls (the macro page's edit and list boxes):
// white text on black in the window font. Given to the window once, so that every child control
// inherits them for the window's lifetime.
#pragma once

#include <QWidget>

namespace korvane {

constexpr QColor ControlBackground(0, 0, 0);
constexpr QColor ControlText(255, 255, 255);

void ApplyControlColours(QWidget& window);

}  // namespace korvane
