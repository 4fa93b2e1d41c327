#include "ui/hit_test.h"

#include <array>

#include <QWidget>
#include <gtest/gtest.h>

#include "device/driver.h"
#include "ui/ui_state.h"

namespace korvane {
namespace {

// Item 0 covers 10..19 x 10..19; item 1 overlaps its lower right quarter and reaches 29; item 2
// lies alone at 40..49; item 3 is empty.
const std::array<LayoutItem, 4> Layout = {{{10, 10, 10, 10, ""}, {15, 15, 15, 15, ""}, {40, 10, 10, 10, ""}, {}}};

struct HitRow {
  int x, y, last;
  std::int32_t item;
};

class HitTestItemsTest : public testing::TestWithParam<HitRow> {};

TEST_P(HitTestItemsTest, LowestItemWinsUpToTheLastItemTested) {
  const HitRow& r = GetParam();
  EXPECT_EQ(HitTestItems(Layout, r.last, r.x, r.y), r.item) << r.x << "," << r.y << " last " << r.last;
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTestItemsTest,
    testing::Values(HitRow{10, 10, 3, 0},       // top-left corner is inside
                    HitRow{19, 19, 3, 0},       // overlap: item 0 wins over item 1
                    HitRow{20, 20, 3, 1},       // item 0's right and bottom edges are outside
                    HitRow{29, 29, 3, 1}, HitRow{30, 29, 3, NoItem},
                    HitRow{45, 15, 3, 2},
                    HitRow{45, 15, 1, NoItem},  // item 2 lies beyond the last item tested
                    HitRow{17, 17, 0, 0}, HitRow{25, 25, 0, NoItem},
                    HitRow{45, 15, 99, 2},      // a last item beyond the layout stops at its end
                    HitRow{0, 0, 3, NoItem}, HitRow{-5, 12, 3, NoItem}));

TEST(LastMainHitItemTest, TheMainPageTestsItsOwnItemsTheOthersOnlyTheHeader) {
  EXPECT_EQ(LastMainHitItemOn(MainPage), 64);
  EXPECT_EQ(LastMainHitItemOn(AdvancedPage), 16);
  EXPECT_EQ(LastMainHitItemOn(ColorPage), 16);
}

TEST(InWindowShapeTest, FollowsTheMaskOrElseTheWindowRectangle) {
  QWidget window;
  window.resize(100, 50);
  EXPECT_TRUE(InWindowShape(window, QPoint(99, 49)));
  EXPECT_FALSE(InWindowShape(window, QPoint(100, 10)));
  EXPECT_FALSE(InWindowShape(window, QPoint(-1, 10)));
  window.setMask(QRegion(10, 10, 20, 20));
  EXPECT_TRUE(InWindowShape(window, QPoint(10, 10)));
  EXPECT_FALSE(InWindowShape(window, QPoint(5, 5)));
  EXPECT_FALSE(InWindowShape(window, QPoint(30, 30)));
}

}  // namespace
}  // namespace korvane
