/*
 * Checks how the window's outline and the macro page's repaint region come out of a mask picture
 * and the control rectangles. Each test starts from reset state and an empty skin folder, sets
 * entries of the shared ControlRects, calls ShapeMainWindow and then reads the regions and mask
 * size it leaves in globals. One test saves a mask first, the other leaves it out.
 */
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
    ResetSkinState();
    ResetWindowShape();
    SetAppDirectory(FreshTestFolder());
    // QImage::save creates no folders, so without this the mask could not be written.
    std::filesystem::create_directories(SkinDirectory);
  }
  void TearDown() override {
    ResetSkinState();
    ResetWindowShape();
  }
};

TEST_F(WindowShapeTest, MacroPageRegionIsTheSymmetricDifferenceWithThreeControls) {
  // Visible: x 0..63, y 0..47 of a 96 x 64 picture.
  QImage mask(96, 64, QImage::Format_RGB32);
  mask.fill(Qt::white);
  // The temporary painter ends with this statement, so the drawing is finished before the mask is
  // saved.
  QPainter(&mask).fillRect(0, 0, 64, 48, Qt::black);
  ASSERT_TRUE(mask.save(QString::fromStdString((SkinDirectory / MainMaskPicture).string()), nullptr, 100));
  // Rectangles are left, top, right, bottom, with right and bottom excluded: {8, 8, 24, 16} holds
  // (23, 15) but not (24, 15).
  ControlRects[RepeatCountEditIndex] = {0, 0, 8, 8};
  ControlRects[MacroNameEditIndex] = {8, 8, 24, 16};
  ControlRects[EventListIndex] = {56, 40, 72, 56};  // half outside the visible part
  ControlRects[MacroListIndex] = {80, 0, 96, 8};    // wholly outside

  // The size passed differs from the mask's 96 x 64, so the checks below show that the mask
  // decides.
  ShapeMainWindow(QSize(10, 10));
  EXPECT_EQ(MaskWidth, 96);
  EXPECT_EQ(MaskHeight, 64);
  EXPECT_EQ(WindowRegion, QRegion(0, 0, 64, 48));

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
    EXPECT_EQ(MacroPageRepaintRegion.contains(p.point), p.inRegion) << p.point.x() << "," << p.point.y();
}

TEST_F(WindowShapeTest, AMissingMaskGivesTheFallbackWindow) {
  ControlRects[MacroNameEditIndex] = {8, 8, 24, 16};
  // No mask was saved in this test's folder, so the size passed here becomes the region.
  ShapeMainWindow(QSize(800, 520));
  EXPECT_EQ(WindowRegion, QRegion(0, 0, 800, 520));
  EXPECT_EQ(MaskWidth, 800);
  EXPECT_EQ(MaskHeight, 520);
  EXPECT_FALSE(MacroPageRepaintRegion.contains(QPoint(10, 10)));
  EXPECT_TRUE(MacroPageRepaintRegion.contains(QPoint(30, 10)));
}

}  // namespace
}  // namespace korvane
