// The macro page's controls take white text on black, in the window font, from the window.
#include "ui/control_colours.h"

#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "ui/window_painting.h"

namespace korvane {
namespace {

TEST(ControlColoursTest, EveryChildControlIsWhiteOnBlackInTheWindowFont) {
  QWidget window;
  // Called while the window has no children yet, so the controls made below can get their look
  // only from what the window passes on; colours set on the children present at the call would
  // fail here.
  ApplyControlColours(window);
  auto* edit = new QLineEdit(&window);
  auto* list = new QListWidget(&window);
  list->addItem(QStringLiteral("左键连点"));
  for (QWidget* control : {static_cast<QWidget*>(edit), static_cast<QWidget*>(list)}) {
    EXPECT_EQ(control->palette().color(QPalette::Base), ControlBackground);
    EXPECT_EQ(control->palette().color(QPalette::Text), ControlText);
    EXPECT_EQ(control->font().families(), WindowFont().families());
    EXPECT_EQ(control->font().pixelSize(), WindowFont().pixelSize());
  }
  edit->resize(120, 30);
  // The edit holds no text, so its centre pixel is plain background, which shows the palette is
  // also what gets painted.
  const QImage drawn = edit->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), ControlBackground);
}

}  // namespace
}  // namespace korvane
