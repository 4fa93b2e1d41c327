/*
 * Overwrites the background and text roles in a copy of the window's own palette, so the remaining
 * roles keep their colours.
 */
#include "ui/control_colours.h"

#include <QPalette>

#include "ui/window_painting.h"

namespace korvane {

void ApplyControlColours(QWidget& window) {
  QPalette palette = window.palette();
  // Without a colour group, setColor covers active, inactive and disabled.
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase})
    palette.setColor(role, ControlBackground);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(role, ControlText);
  window.setPalette(palette);
  window.setFont(WindowFont());
}

}  // namespace korvane
