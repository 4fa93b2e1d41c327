// The skin that tools/skingen draws at build time: everything the windows need is there, the
// rectangles lie inside the window's shape and can be reached, and the pictures show each state.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include "device/window_hooks.h"
#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/mask_region.h"
#include "skin/skin_files.h"
#include "skin/skin_messages.h"

namespace korvane {
namespace {

QRect Rect(const LayoutItem& item) { return QRect(item.x, item.y, item.width, item.height); }

// Dropping to RGB32 gives every picture the same pixel format, so comparisons see colours only and
// no alpha. A file that cannot be read yields a null image of size 0x0, which the size checks then
// reject.
QImage Picture(const char* name) {
  return QImage(QString::fromStdString((SkinDirectory / name).string())).convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel of two pictures inside a rectangle.
double Difference(const QImage& a, const QImage& b, const QRect& r) {
  // QRect's right() and bottom() are the last pixels inside, hence the <= in both loops. The
  // rectangle must lie within both pictures. If every pixel of a 10x10 rectangle differs by 9 in
  // red alone, the sum is 900 and the result 900 / 300 = 3.0, which just fails the tests' "greater
  // than 3.0". An empty rectangle gives 0 / 0, not a number, and fails that comparison too.
  double sum = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * r.width() * r.height());
}

class GeneratedSkinTest : public testing::Test {
 protected:
  // The hook is bound before the skin is loaded, so that messages raised while loading land in
  // messages_. The ASSERTs stop a test here: its body does not run on a half-read layout or
  // without the window's shape.
  void SetUp() override {
    SetAppDirectory(std::filesystem::path(KORVANE_SKIN_DIR).parent_path());
    BindWindowHooks({.showMessageBox = [this](std::string_view text) { messages_.emplace_back(text); }});
    ASSERT_TRUE(LoadSkinLayout(skin_));
    ASSERT_TRUE(CompleteSkinLayout(skin_));
    window_ = MaskToRegion(SkinDirectory / MainMaskPicture, QSize());
    ASSERT_TRUE(window_.decoded);
  }
  // The hook holds a pointer to this fixture, which is destroyed after each test, so it has to be
  // unbound here.
  void TearDown() override { BindWindowHooks({}); }

  SkinLayout skin_;

  // Cutting the rectangle with the window's region leaves it unchanged only if every pixel lies
  // inside. An empty rectangle would pass that comparison trivially, so it is refused first.
  void ExpectInsideWindow(const QRect& r, const std::string& what) {
    EXPECT_FALSE(r.isEmpty()) << what;
    EXPECT_EQ(window_.region.intersected(r), QRegion(r)) << what << " lies outside the window's shape";
  }

  std::vector<std::string> messages_;
  MaskShape window_;
};

// The body has nothing to load: SetUp has already read the skin and collected whatever was
// reported.
TEST_F(GeneratedSkinTest, ReadsWithoutMessages) { EXPECT_TRUE(messages_.empty()); }

TEST_F(GeneratedSkinTest, EveryItemThePagesUseIsInsideTheWindow) {
  for (int i = 0; i <= 75; ++i) ExpectInsideWindow(Rect(skin_.MainLayout[i]), "main item " + std::to_string(i));
  for (int i = 0; i < ColorItemCount; ++i)
    ExpectInsideWindow(Rect(skin_.ColorLayout[i]), "colour item " + std::to_string(i));
  for (int i = 0; i < AdvanceItemCount; ++i)
    ExpectInsideWindow(Rect(skin_.AdvanceLayout[i]), "macro item " + std::to_string(i));
  for (int c = 0; c < ControlCount; ++c) {
    const ControlRect& r = skin_.ControlRects[c];
    // A control is stored by its edges, with right and bottom just outside it, so the width is
    // right - left. From left 10 to right 30 is 20 pixels, the last at 29.
    ExpectInsideWindow(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "control " + std::to_string(c));
  }
}

// The lowest item number wins a hit test, so an item wholly covered by lower ones is dead.
template <std::size_t N>
void ExpectReachable(const std::array<LayoutItem, N>& layout, int last, const char* name) {
  // Holds the union of all items with a smaller number. Each item is tested before it is added,
  // otherwise it would cover itself. Partial cover is accepted as long as one pixel is left over;
  // an item with an empty rectangle counts as hidden.
  QRegion lower;
  for (int i = 0; i <= last; ++i) {
    EXPECT_FALSE(QRegion(Rect(layout[i])).subtracted(lower).isEmpty()) << name << " item " << i << " is hidden";
    lower += Rect(layout[i]);
  }
}

// The last numbers limit the check to the items that take part in hit testing; later items may lie
// under lower ones.
TEST_F(GeneratedSkinTest, EveryHitTestedItemCanBeReached) {
  ExpectReachable(skin_.MainLayout, 64, "main");
  ExpectReachable(skin_.ColorLayout, 4, "colour");
  ExpectReachable(skin_.AdvanceLayout, 11, "macro");
}

TEST_F(GeneratedSkinTest, PageItemsKeepClearOfTheHeaderAndTheControls) {
  // Main items 0 to 16 form the header and are present on each page, so items of all three pages
  // are held against them. Only the macro items are also held against the controls.
  QRegion header, controls;
  for (int i = 0; i <= 16; ++i) header += Rect(skin_.MainLayout[i]);
  for (const ControlRect& r : skin_.ControlRects) controls += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  for (int i = 0; i <= 4; ++i) EXPECT_FALSE(header.intersects(Rect(skin_.ColorLayout[i]))) << "colour item " << i;
  for (int i = 0; i <= 11; ++i) {
    EXPECT_FALSE(header.intersects(Rect(skin_.AdvanceLayout[i]))) << "macro item " << i;
    EXPECT_FALSE(controls.intersects(Rect(skin_.AdvanceLayout[i]))) << "macro item " << i;
  }
  for (int i = 17; i <= 64; ++i) EXPECT_FALSE(header.intersects(Rect(skin_.MainLayout[i]))) << "main item " << i;
}

// A page picture of another size than the mask would not line up with the window's shape. This
// also catches a missing picture, whose size is 0x0.
TEST_F(GeneratedSkinTest, PagePicturesHaveTheMaskSize) {
  const QSize size(window_.width, window_.height);
  for (const PagePictures& page : PagePictureFiles)
    for (const char* name : {page.normal, page.over, page.down}) EXPECT_EQ(Picture(name).size(), size) << name;
  EXPECT_EQ(Picture(LedBluePicture).size(), size);
  EXPECT_EQ(Picture(LedDarkPicture).size(), size);
}

// Items 45 to 64 are the knob's stops. The one knob picture must be at least as wide and as high
// as the largest of them, or part of a stop would show beside it.
TEST_F(GeneratedSkinTest, TheKnobCoversEveryStop) {
  const QImage knob = Picture(DpiKnobPicture);
  for (int i = 45; i <= 64; ++i) {
    EXPECT_GE(knob.width(), skin_.MainLayout[i].width) << i;
    EXPECT_GE(knob.height(), skin_.MainLayout[i].height) << i;
  }
}

// The numbers have gaps: 20 and 27 to 30 are not offered and so are not checked. Entry 0 must stay
// empty.
TEST_F(GeneratedSkinTest, EveryOfferedFunctionHasAName) {
  std::vector<int> offered;
  for (int k = 1; k <= 10; ++k) offered.push_back(k);  // rows 1..6 and the four category rows
  for (int k = 11; k <= 19; ++k) offered.push_back(k);
  for (int k = 21; k <= 26; ++k) offered.push_back(k);
  for (int k = 31; k <= 40; ++k) offered.push_back(k);
  for (int k : offered) EXPECT_FALSE(skin_.FunctionTexts[k].empty()) << "function " << k;
  EXPECT_TRUE(skin_.FunctionTexts[0].empty());
}

TEST_F(GeneratedSkinTest, TextsFitTheirItems) {
  // Widths depend on the font Qt finds for this name; where it is not installed Qt substitutes
  // another, and the texts are measured in that one.
  QFont font("宋体");
  font.setPointSize(10);
  const QFontMetrics metrics(font);
  auto fits = [&](const LayoutItem& item, const std::string& what) {
    // Items without text may be smaller than a line of the font, so their height is not checked.
    if (item.text.empty()) return;
    EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(item.text)), item.width) << what;
    EXPECT_LE(metrics.height(), item.height) << what;
  };
  for (int i = 0; i <= 36; ++i) fits(skin_.MainLayout[i], "main item " + std::to_string(i));
  for (int i = 0; i <= 10; ++i) fits(skin_.ColorLayout[i], "colour item " + std::to_string(i));
  for (int i = 0; i < AdvanceItemCount; ++i) fits(skin_.AdvanceLayout[i], "macro item " + std::to_string(i));
  for (int i = 0; i < WarningItemCount; ++i) fits(skin_.WarningLayout[i], "warning item " + std::to_string(i));
  // The longest status text and function name.
  EXPECT_LE(metrics.horizontalAdvance("配置完成，请点击鼠标第[7]键运行驱动"), skin_.MainLayout[1].width);
  // Any function can be assigned to any of the seven button fields, so each name is tried in each.
  // The name starts 5 pixels in and must end 30 before the right edge: a field 120 wide leaves 85
  // pixels for it.
  for (int b = 17; b <= 23; ++b)
    for (int k = 1; k <= 40; ++k)
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(skin_.FunctionTexts[k])) + 5,
                skin_.MainLayout[b].width - 30);
}

// Hover and press must be seen: over differs from normal, down from over.
void ExpectThreeLooks(const PagePictures& files, const LayoutItem& item, const std::string& what) {
  // The difference is a mean over the whole item, so a highlight that touches only a few pixels of
  // a large item can stay under the limit of 3.0.
  const QImage normal = Picture(files.normal), over = Picture(files.over), down = Picture(files.down);
  const QRect r = Rect(item);
  EXPECT_GT(Difference(normal, over, r), 3.0) << what << ": over looks like normal";
  EXPECT_GT(Difference(over, down, r), 3.0) << what << ": down looks like over";
}

TEST_F(GeneratedSkinTest, ActiveItemsShowOverAndDown) {
  // The header items are drawn into the pictures of every page, so they are checked on all three.
  for (int page = 0; page < 3; ++page)
    for (int i : {0, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16})
      ExpectThreeLooks(PagePictureFiles[page], skin_.MainLayout[i],
                       "page " + std::to_string(page) + " item " + std::to_string(i));
  for (int i = 17; i <= 64; ++i) {
    // Items 24 to 26, 31 and 34 to 40 do not react to the mouse and need no separate looks.
    const bool inert = (i >= 24 && i <= 26) || i == 31 || (i >= 34 && i <= 40);
    if (!inert) ExpectThreeLooks(PagePictureFiles[0], skin_.MainLayout[i], "main item " + std::to_string(i));
  }
  for (int i = 69; i <= 75; ++i)
    ExpectThreeLooks(PagePictureFiles[0], skin_.MainLayout[i], "mouse button " + std::to_string(i));
  // The picture sets are ordered main, macro, colour: index 1 goes with AdvanceLayout and index 2
  // with ColorLayout.
  for (int i = 0; i <= 10; ++i)
    ExpectThreeLooks(PagePictureFiles[1], skin_.AdvanceLayout[i], "macro item " + std::to_string(i));
  for (int i = 0; i <= 3; ++i)
    ExpectThreeLooks(PagePictureFiles[2], skin_.ColorLayout[i], "colour item " + std::to_string(i));
}

// The swatch gets its colours by showing the same rectangle from five different pictures: the two
// LED pictures and the three states of the colour page. All ten pairs must differ, not just
// neighbours.
TEST_F(GeneratedSkinTest, TheLedSwatchHasFiveDistinctColours) {
  const QRect swatch = Rect(skin_.ColorLayout[11]);
  const std::vector<QImage> looks = {Picture(LedBluePicture), Picture(PagePictureFiles[2].normal),
                                     Picture(PagePictureFiles[2].over), Picture(PagePictureFiles[2].down),
                                     Picture(LedDarkPicture)};
  for (std::size_t a = 0; a < looks.size(); ++a)
    for (std::size_t b = a + 1; b < looks.size(); ++b)
      EXPECT_GT(Difference(looks[a], looks[b], swatch), 3.0) << "colours " << a << " and " << b;
}

struct ListCase {
  PagePictures files;
  const char* mask;
  int rows;
  QSize window;  // the pop-up's window size
};

// Inherits the skin fixture so that SetUp has chosen the skin's folder before Picture reads from
// it.
class PopupPicturesTest : public GeneratedSkinTest, public testing::WithParamInterface<ListCase> {};

TEST_P(PopupPicturesTest, PicturesCoverEveryRowAndFitTheWindow) {
  const ListCase& c = GetParam();
  const QImage mask = Picture(c.mask);
  ASSERT_FALSE(mask.isNull());
  // The row height is the mask's height divided by the rows, with the remainder dropped. A mask
  // 241 high with 10 rows gives rows of 24.
  const int width = mask.width(), height = mask.height() / c.rows;
  QFont font("宋体");
  font.setPointSize(10);
  EXPECT_GE(height, QFontMetrics(font).height());
  EXPECT_LE(width, c.window.width());
  // The rows need one pixel more than their sum: 10 rows of 24 take 241. In a window 300 high, 10
  // rows can therefore be at most 29 high.
  EXPECT_LE(c.rows * height + 1, c.window.height());
  for (const char* name : {c.files.normal, c.files.over, c.files.down}) {
    const QImage picture = Picture(name);
    EXPECT_GE(picture.width(), width) << name;
    EXPECT_GE(picture.height(), c.rows * height + 1) << name;
  }
  // Every row strip shows hover and press.
  const QImage normal = Picture(c.files.normal), over = Picture(c.files.over), down = Picture(c.files.down);
  for (int r = 0; r < c.rows; ++r) {
    // Strips follow each other without gaps: with rows 24 high, r = 2 covers y 48 to 71. Checking
    // strip by strip finds a single row without a highlight, which a mean over the whole list
    // could hide.
    const QRect strip(0, r * height, width, height);
    EXPECT_GT(Difference(normal, over, strip), 3.0) << "row " << r + 1;
    EXPECT_GT(Difference(over, down, strip), 3.0) << "row " << r + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, PopupPicturesTest,
                         testing::Values(ListCase{MenuPictureFiles, MenuMaskPicture, 10, QSize(300, 300)},
                                         ListCase{SubMenuPictureFiles, SubMenuMaskPicture, 12, QSize(300, 400)}));

TEST_F(GeneratedSkinTest, TheWarningFitsItsShape) {
  // The warning window has its own mask, so its items are held against this shape and not against
  // window_.
  const MaskShape shape = MaskToRegion(SkinDirectory / WarningMaskPicture, QSize());
  ASSERT_TRUE(shape.decoded);
  EXPECT_EQ(Picture(WarningNormalPicture).size(), QSize(shape.width, shape.height));
  EXPECT_EQ(Picture(WarningOverPicture).size(), QSize(shape.width, shape.height));
  for (const LayoutItem& item : skin_.WarningLayout) {
    EXPECT_FALSE(Rect(item).isEmpty());
    EXPECT_EQ(shape.region.intersected(Rect(item)), QRegion(Rect(item)));
  }
  // Items 0 and 1 must not overlap, or a point could belong to both. Each must also change between
  // the normal and the over picture.
  EXPECT_FALSE(Rect(skin_.WarningLayout[0]).intersects(Rect(skin_.WarningLayout[1])));
  for (int b = 0; b < 2; ++b)
    EXPECT_GT(Difference(Picture(WarningNormalPicture), Picture(WarningOverPicture), Rect(skin_.WarningLayout[b])),
              3.0);
}

}  // namespace
}  // namespace korvane
