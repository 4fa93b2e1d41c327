/*
 * Checks how a mask picture becomes a window shape: dark pixels are inside, bright ones outside. A
 * plain pixel-by-pixel version of the rule serves as the reference for larger pictures, and the
 * edge of the rule is tried with single colours. The file overload of MaskToRegion is tested with
 * readable pictures, where the fallback size must not matter, and with unreadable ones, where it
 * becomes the whole shape.
 */
#include "skin/mask_region.h"

#include <fstream>
#include <random>

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace korvane {
namespace {

// The shape as the mask rule states it: the whole picture, less every outside pixel one by one.
QRegion PixelByPixel(const QImage& picture) {
  // Slow but easy to check against the rule: it starts from the full rectangle and cuts out one
  // pixel at a time, so it is meant for small test pictures.
  QRegion region(0, 0, picture.width(), picture.height());
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y) {
      QRgb p = picture.pixel(x, y);
      // All three channels must be above 100, so (101, 101, 101) is outside while (100, 255, 255)
      // stays inside.
      if (qRed(p) > 100 && qGreen(p) > 100 && qBlue(p) > 100) region -= QRegion(x, y, 1, 1);
    }
  return region;
}

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::path(testing::TempDir()) / name;
}

struct PixelCase {
  int r, g, b;
  bool inside;
};

class MaskPixelTest : public testing::TestWithParam<PixelCase> {};

TEST_P(MaskPixelTest, APixelIsOutsideOnlyWhenAllThreeChannelsExceed100) {
  QImage picture(3, 2, QImage::Format_RGB32);
  // The rest of the picture is white, so the tested pixel stands alone and its left neighbour must
  // stay outside whatever the case.
  picture.fill(QColor(255, 255, 255));
  picture.setPixelColor(1, 1, QColor(GetParam().r, GetParam().g, GetParam().b));
  MaskShape shape = MaskToRegion(picture);
  EXPECT_EQ(shape.region.contains(QPoint(1, 1)), GetParam().inside);
  EXPECT_FALSE(shape.region.contains(QPoint(0, 1)));
  EXPECT_EQ(shape.width, 3);
  EXPECT_EQ(shape.height, 2);
}

INSTANTIATE_TEST_SUITE_P(Colours, MaskPixelTest,
                         testing::Values(PixelCase{101, 101, 101, false}, PixelCase{100, 255, 255, true},
                                         PixelCase{255, 100, 255, true}, PixelCase{255, 255, 100, true},
                                         PixelCase{0, 0, 0, true}, PixelCase{255, 255, 255, false}));

TEST(MaskRegionTest, EqualsThePixelByPixelShapeOfAnIrregularPicture) {
  QImage picture(61, 47, QImage::Format_RGB32);
  // The fixed seed gives the same picture on each run, with about one pixel in three outside, so a
  // failure can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, (random() % 3 == 0) ? qRgb(200, 200, 200) : qRgb(20, 20, 20));
  // A band of equal rows and a fully outside row, which the banding must keep apart.
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, picture.pixel(x, 10));
  for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, 30, qRgb(255, 255, 255));

  QRegion expected = PixelByPixel(picture);
  MaskShape shape = MaskToRegion(picture);
  EXPECT_TRUE(shape.region.xored(expected).isEmpty());
  EXPECT_EQ(shape.region, expected);  // the same rectangles, not only the same pixels
}

TEST(MaskRegionTest, RoundedWindowKeepsItsCornersOut) {
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Antialiasing leaves grey pixels along the curves, so the threshold of 100 decides there and
  // not just black against white.
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, 120, 80), 12, 12);
  painter.fillPath(path, Qt::black);
  // The painter must be finished before the picture is read as a mask.
  painter.end();

  MaskShape shape = MaskToRegion(picture);
  EXPECT_TRUE(shape.region.xored(PixelByPixel(picture)).isEmpty());
  EXPECT_FALSE(shape.region.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.region.contains(QPoint(119, 79)));
  EXPECT_TRUE(shape.region.contains(QPoint(60, 0)));
  EXPECT_TRUE(shape.region.contains(QPoint(0, 40)));
}

TEST(MaskRegionTest, AnAllWhitePictureGivesAnEmptyShapeOfItsSize) {
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);
  MaskShape shape = MaskToRegion(picture);
  EXPECT_TRUE(shape.region.isEmpty());
  // An empty shape is a valid result here: decoded stays true, which sets it apart from a picture
  // that could not be read.
  EXPECT_TRUE(shape.decoded);
  EXPECT_EQ(shape.width, 10);
}

TEST(MaskRegionTest, ReadsBmpAndJpegFiles) {
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // The black rectangle starts and ends at multiples of 8, the block size of JPEG, so the lossy
  // file keeps its edges sharp enough for an exact comparison. The temporary painter ends with
  // this statement, before the picture is saved.
  QPainter(&picture).fillRect(8, 8, 40, 16, Qt::black);
  for (const char* name : {"mask.bmp", "mask.jpg"}) {
    ASSERT_TRUE(picture.save(QString::fromStdString(TempFile(name).string()), nullptr, 100));
    // The fallback of 5 by 5 differs from the picture's size, so using it by mistake would show in
    // the width and height.
    MaskShape shape = MaskToRegion(TempFile(name), QSize(5, 5));
    EXPECT_TRUE(shape.decoded) << name;
    EXPECT_EQ(shape.region, QRegion(8, 8, 40, 16)) << name;
    EXPECT_EQ(shape.width, 64) << name;
    EXPECT_EQ(shape.height, 32) << name;
  }
}

TEST(MaskRegionTest, AMissingOrBrokenPictureGivesTheWholeFallbackRectangle) {
  // One name has no file at all and the other has a file that is no picture; both must end in the
  // same fallback, with decoded false as the only sign of the failure.
  std::ofstream(TempFile("broken.jpg"), std::ios::binary) << "not a picture";
  for (const char* name : {"absent.jpg", "broken.jpg"}) {
    MaskShape shape = MaskToRegion(TempFile(name), QSize(800, 520));
    EXPECT_FALSE(shape.decoded) << name;
    EXPECT_EQ(shape.region, QRegion(0, 0, 800, 520)) << name;
    EXPECT_EQ(shape.width, 800) << name;
    EXPECT_EQ(shape.height, 520) << name;
  }
}

}  // namespace
}  // namespace korvane
