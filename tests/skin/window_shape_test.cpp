#include "skin/window_shape.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/skin_files.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

class WindowShapeTest : public testing::Test {
 protected:
  void SetUp() override {
    SetAppDirectory(FreshTestFolder());
    std::filesystem::create_directories(SkinDirectory);
  }

  SkinLayout skin_;
};

TEST_F(WindowShapeTest, MacroPageRegionIsTheSymmetricDifferenceWithThreeControls) {
  // Visible: x 0..63, y 0..47 of a 96 x 64 picture.
  QImage mask(96, 64, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QPainter(&mask).fillRect(0, 0, 64, 48, Qt::black);
  ASSERT_TRUE(mask.save(QString::fromStdString((SkinDirectory / MainMaskPicture).string()), nullptr, 100));
  skin_.ControlRects[RepeatCountEditIndex] = {0, 0, 8, 8};
  skin_.ControlRects[MacroNameEditIndex] = {8, 8, 24, 16};
  skin_.ControlRects[EventListIndex] = {56, 40, 72, 56};  // half outside the visible part
  skin_.ControlRects[MacroListIndex] = {80, 0, 96, 8};    // wholly outside

  const WindowShape shape = ShapeMainWindow(skin_, QSize(10, 10));
  EXPECT_EQ(shape.MaskWidth, 96);
  EXPECT_EQ(shape.MaskHeight, 64);
  EXPECT_EQ(shape.WindowRegion, QRegion(0, 0, 64, 48));

  struct Probe {
    QPoint point;
    bool inRegion;
  };
  for (const Probe& p : {Probe{{2, 2}, true},     // RepeatCountEdit is left alone
                         Probe{{10, 10}, false},  // MacroNameEdit cut out
                         Probe{{23, 15}, false},
                         Probe{{24, 15}, true},   // right edge excluded
                         Probe{{60, 44}, false},  // EventList inside the window
                         Probe{{66, 50}, true},   // EventList outside the window: added
                         Probe{{85, 4}, true},    // MacroList outside: added
                         Probe{{40, 30}, true}, Probe{{70, 10}, false}})
    EXPECT_EQ(shape.MacroPageRepaintRegion.contains(p.point), p.inRegion) << p.point.x() << "," << p.point.y();
}

TEST_F(WindowShapeTest, AMissingMaskGivesTheFallbackWindow) {
  skin_.ControlRects[MacroNameEditIndex] = {8, 8, 24, 16};
  const WindowShape shape = ShapeMainWindow(skin_, QSize(800, 520));
  EXPECT_EQ(shape.WindowRegion, QRegion(0, 0, 800, 520));
  EXPECT_EQ(shape.MaskWidth, 800);
  EXPECT_EQ(shape.MaskHeight, 520);
  EXPECT_FALSE(shape.MacroPageRepaintRegion.contains(QPoint(10, 10)));
  EXPECT_TRUE(shape.MacroPageRepaintRegion.contains(QPoint(30, 10)));
}

}  // namespace
}  // namespace korvane
