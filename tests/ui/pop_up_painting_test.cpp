// The function pop-ups' and the warning's pictures, composed from the shipped skin.
#include <QPainter>

#include "support/painting_fixture.h"
#include "skin/layout_items.h"
#include "ui/function_menu.h"
#include "ui/warning_dialog.h"

namespace korvane {
namespace {

// Text ink of a colour inside a rectangle: a few pixels close to it (the glyphs' edges are blended
// with the picture beneath).
enum class Ink { Red, White };

// The rectangle is clipped to the picture first, because a row's band may reach past its edge;
// with nothing left the loops do not run and the answer is false. A pixel between the limits, such
// as (200, 120, 120), counts as neither ink, so blended edges cannot make a red text look white or
// the reverse.
bool HasInk(const QImage& picture, QRect r, Ink ink) {
  r = r.intersected(picture.rect());
  int pixels = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = picture.pixel(x, y);
      const bool red = qRed(p) > 190 && qGreen(p) < 90 && qBlue(p) < 90;
      const bool white = qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) > 190;
      if (ink == Ink::Red ? red : white) ++pixels;
    }
  return pixels >= 3;
}

// Short names let the test bodies read Red and White without the enum's name.
constexpr Ink Red = Ink::Red;
constexpr Ink White = Ink::White;

class PopUpPaintingTest : public PaintingTest {
 protected:
  // The base fixture is set up first, since the row sizes are measured through its picture cache
  // and the state it leaves.
  void SetUp() override {
    PaintingTest::SetUp();
    row_ = ListRowSize(pictures_, MenuMaskPicture, MenuPictureFiles.normal, MenuRowCount);
    subRow_ = ListRowSize(pictures_, SubMenuMaskPicture, SubMenuPictureFiles.normal, SubMenuMaskRowCount);
  }

  // Rows count from 1, so row 1 starts at y = 0 and, with rows 20 high, row 3 covers 40..59.
  QRect Row(QSize row, int r) const { return QRect(0, (r - 1) * row.height(), row.width(), row.height()); }

  // Which of the list pictures row r of a composed list shows.
  std::string LookOfRow(const QImage& list, const PagePictures& files, QSize row, int r) {
    // LookOf compares a layout item's rectangle, so the row's band is dressed up as an item
    // without text.
    const LayoutItem band{0, (r - 1) * row.height(), row.width(), row.height(), ""};
    return LookOf(list, band,
                  {{"normal", SkinPicture(files.normal)}, {"over", SkinPicture(files.over)}, {"down", SkinPicture(files.down)}});
  }

  // The size of one row in the first list and in the second, which come from different masks.
  QSize row_, subRow_;
};

TEST_F(PopUpPaintingTest, RowSizesComeFromTheMasks) {
  const QImage mask = SkinPicture(MenuMaskPicture);
  // The first mask holds ten rows and the second twelve, so a row's height is the mask's height
  // divided by that count, rounded down.
  EXPECT_EQ(row_, QSize(mask.width(), mask.height() / 10));
  const QImage subMask = SkinPicture(SubMenuMaskPicture);
  EXPECT_EQ(subRow_, QSize(subMask.width(), subMask.height() / 12));
  // With a height of zero each band would be empty and the row checks in the other tests would
  // have nothing to look at.
  EXPECT_GT(row_.height(), 0);
}

struct MenuLookRow {
  std::int32_t hotRow;
  bool held;
  const char* look;
};

// Each row names the hot row, whether the button is held on it, and the picture that row alone
// must then show.
class MenuLookTest : public PopUpPaintingTest, public testing::WithParamInterface<MenuLookRow> {};

TEST_P(MenuLookTest, TheHotRowShowsOverOrDownAndItsTextRed) {
  const MenuLookRow& c = GetParam();
  const QImage menu = ComposeMenuPicture(state_.skin, pictures_, row_, c.hotRow, c.held);
  // Ten rows and one more pixel line that closes the list: rows 20 high would make a picture 201
  // high.
  ASSERT_EQ(menu.size(), QSize(row_.width(), 10 * row_.height() + 1));
  for (int r = 1; r <= MenuRowCount; ++r) {
    const bool hot = r == c.hotRow;
    EXPECT_EQ(LookOfRow(menu, MenuPictureFiles, row_, r), hot ? c.look : "normal") << "row " << r;
    // Comparing with hot checks both directions: the hot row must have red text and no other row
    // may have any.
    EXPECT_EQ(HasInk(menu, Row(row_, r), Red), hot) << "row " << r;
    if (!hot) {
      EXPECT_TRUE(HasInk(menu, Row(row_, r), White)) << "row " << r;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuLookTest,
                         testing::Values(MenuLookRow{1, false, "over"}, MenuLookRow{6, true, "down"},
                                         MenuLookRow{8, false, "over"}, MenuLookRow{10, true, "down"},
                                         MenuLookRow{NoRow, false, "normal"}));

TEST_F(PopUpPaintingTest, RowElevenIsOnlyTheClosingLine) {
  const QImage menu = ComposeMenuPicture(state_.skin, pictures_, row_, 11, false);
  const QImage over = SkinPicture(MenuPictureFiles.over);
  // This is the first pixel line after the ten rows, 10 * 20 = 200 for rows 20 high, and the only
  // part of an eleventh row that fits in the picture.
  const int line = 10 * row_.height();
  for (int x = 0; x < row_.width(); ++x) EXPECT_EQ(menu.pixel(x, line), over.pixel(x, line)) << x;
  EXPECT_FALSE(HasInk(menu, menu.rect(), Red));
}

TEST_F(PopUpPaintingTest, TheMacroListNamesTheMacrosAndGrowsWithThem) {
  // Table slots count from 0 but list rows from 1, so row 2 of category 9 shows the name in slot
  // 1.
  MacroTable[0].SetName(u"连点");
  MacroTable[1].SetName(u"喊话");
  MacroCount = 2;
  EXPECT_EQ(SubMenuRowCount(9), 2);
  EXPECT_EQ(SubMenuText(state_.skin, 9, 2), QStringLiteral("喊话"));
  // The arguments after the category are the number of rows, the hot row and whether the button is
  // held; row 2 is hot and held here, hence the down picture and red text below.
  const QImage list = ComposeSubMenuPicture(state_.skin, pictures_, subRow_, 9, 2, 2, true);
  ASSERT_EQ(list.size(), QSize(subRow_.width(), 2 * subRow_.height() + 1));
  EXPECT_EQ(LookOfRow(list, SubMenuPictureFiles, subRow_, 2), "down");
  EXPECT_TRUE(HasInk(list, Row(subRow_, 1), White));
  EXPECT_TRUE(HasInk(list, Row(subRow_, 2), Red));
  // With no macros the list has no rows, and the composer answers with a null picture instead of a
  // lone closing line.
  MacroCount = 0;
  EXPECT_TRUE(ComposeSubMenuPicture(state_.skin, pictures_, subRow_, 9, 0, NoRow, false).isNull());
}

struct CategoryRow {
  std::int32_t category;
  int rows;
  std::int32_t firstCode;
};

// A category's rows carry consecutive function codes from firstCode: category 8 has six rows,
// codes 21 to 26.
class CategoryTest : public PopUpPaintingTest, public testing::WithParamInterface<CategoryRow> {};

TEST_P(CategoryTest, RowsCodesAndTextsOfTheSecondList) {
  const CategoryRow& c = GetParam();
  EXPECT_EQ(SubMenuRowCount(c.category), c.rows);
  for (int a = 1; a <= c.rows; ++a) {
    // Row a has the code firstCode + a - 1, which also indexes the skin's function texts: row 3 of
    // category 8 is code 23.
    EXPECT_EQ(SubMenuCode(c.category, a), c.firstCode + a - 1);
    EXPECT_EQ(SubMenuText(state_.skin, c.category, a).toStdString(),
              state_.skin.FunctionTexts[static_cast<std::size_t>(c.firstCode + a - 1)]);
  }
  const QImage list = ComposeSubMenuPicture(state_.skin, pictures_, subRow_, c.category, c.rows, NoRow, false);
  for (int a = 1; a <= c.rows; ++a) EXPECT_TRUE(HasInk(list, Row(subRow_, a), White)) << "row " << a;
}

INSTANTIATE_TEST_SUITE_P(Categories, CategoryTest,
                         testing::Values(CategoryRow{7, 9, 11}, CategoryRow{8, 6, 21}, CategoryRow{10, 10, 31}));

// A point's row is its y divided by the row height, plus one: y = 20 gives 2 and y = 200 gives 11.
// With six rows y = 120 would be row 7, so it is NoRow, as are x = 100, just past the width, and a
// row height of zero.
TEST(HitTestRowsTest, RowBandsFromOneWithTheirWidth) {
  const QSize row(100, 20);
  EXPECT_EQ(HitTestRows(row, 12, QPoint(0, 0)), 1);
  EXPECT_EQ(HitTestRows(row, 12, QPoint(99, 19)), 1);
  EXPECT_EQ(HitTestRows(row, 12, QPoint(50, 20)), 2);
  EXPECT_EQ(HitTestRows(row, 12, QPoint(50, 200)), 11);
  EXPECT_EQ(HitTestRows(row, 6, QPoint(50, 120)), NoRow);
  EXPECT_EQ(HitTestRows(row, 12, QPoint(100, 5)), NoRow);
  EXPECT_EQ(HitTestRows(QSize(100, 0), 12, QPoint(5, 5)), NoRow);
}

// A field's list on a 1024 x 768 screen: below the field where it fits, else above it, else on
// the side with more room; always inside the screen.
TEST(KeepOffFieldTest, BelowAboveOrTheRoomierSide) {
  const QRect screen(0, 0, 1024, 768);
  const QSize list(194, 281);
  struct Case {
    QRect field;
    QPoint expected;
  };
  // The list is 281 high. Below the field at y = 453 it starts at 487 and ends exactly at 768; one
  // pixel lower it would end at 769, so it goes above, to 454 - 281 = 173. The right edge limits x
  // to 1024 - 194 = 830.
  const Case cases[] = {
      {QRect(294, 270, 194, 34), QPoint(294, 304)},  // room below
      {QRect(294, 510, 194, 34), QPoint(294, 229)},  // none below: above, the field in sight
      {QRect(900, 100, 194, 34), QPoint(830, 134)},  // past the right edge: moved left
      {QRect(294, 453, 194, 34), QPoint(294, 487)},  // below just fits: to the last row, 767
      {QRect(294, 454, 194, 34), QPoint(294, 173)},  // one pixel short below: above
  };
  for (const Case& c : cases) {
    const QPoint at = KeepOffField(c.field, list, screen);
    EXPECT_EQ(at, c.expected) << c.field.y();
    EXPECT_FALSE(QRect(at, list).intersects(c.field)) << c.field.y();
  }
  // A list taller than the room on either side goes to the roomier one and stays on the screen.
  const QPoint tall = KeepOffField(QRect(0, 300, 100, 34), QSize(100, 500), screen);
  // There are 434 pixels below the field and 300 above, so the list goes below and is pushed up to
  // 768 - 500 = 268. It then covers the field, which is why overlap is not checked here.
  EXPECT_EQ(tall, QPoint(0, 268));
}

class WarningPaintingTest : public PaintingTest {
 protected:
  QImage Paint(std::int32_t hot) {
    const QImage normal = SkinPicture(WarningNormalPicture);
    QImage picture(normal.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is painted on it.
    picture.fill(Qt::black);
    QPainter p(&picture);
    PaintWarning(state_.skin, p, pictures_, picture.size(), hot);
    return picture;
  }
  std::string LookOfButton(const QImage& picture, int item) {
    return LookOf(picture, state_.skin.WarningLayout[static_cast<std::size_t>(item)],
                  {{"normal", SkinPicture(WarningNormalPicture)}, {"over", SkinPicture(WarningOverPicture)}});
  }
};

TEST_F(WarningPaintingTest, TheHotButtonShowsItsOverPictureAndEveryTextIsRed) {
  // Here 1 makes the confirm button hot and 2 the cancel button; 255 matches neither, so both must
  // look normal.
  for (std::int32_t hot : {1, 2, 255}) {
    const QImage picture = Paint(hot);
    EXPECT_EQ(LookOfButton(picture, WarningConfirmItem), hot == 1 ? "over" : "normal") << hot;
    EXPECT_EQ(LookOfButton(picture, WarningCancelItem), hot == 2 ? "over" : "normal") << hot;
    for (const LayoutItem& item : state_.skin.WarningLayout) {
      EXPECT_TRUE(HasInk(picture, Rect(item), Red)) << item.text;
      // Unlike the lists, where only the hot row's text turns red, the warning may show no white
      // text even on a button that is not hot.
      EXPECT_FALSE(HasInk(picture, Rect(item), White)) << item.text;
    }
  }
}

}  // namespace
}  // namespace korvane
