// The main window's picture, composed from the shipped skin and read back pixel by pixel.
#include "ui/window_painting.h"

#include <functional>
#include <limits>

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

#include "device/driver.h"
#include "ui/ui_state.h"
#include "skin/layout_items.h"
#include "support/painting_fixture.h"
#include "support/second_mouse_model.h"
#include "support/test_folder.h"
#include "ui/status_animations.h"

namespace korvane {
namespace {

// --- The page's base picture --------------------------------------------------------------------

// Every rectangle a page copies into or writes text over.
QRegion DrawnRegion(const SkinLayout& skin, int page) {
  // The header's items are drawn on each page, so they go in first. The main page adds its whole
  // layout, header included, which does no harm because a region unites overlapping rectangles.
  QRegion drawn;
  for (int i = 0; i <= LastHeaderItem; ++i) drawn += Rect(skin.MainLayout[i]);
  if (page == MainPage)
    for (const LayoutItem& item : skin.MainLayout) drawn += Rect(item);
  if (page == AdvancedPage)
    for (const LayoutItem& item : skin.AdvanceLayout) drawn += Rect(item);
  if (page == ColorPage)
    for (const LayoutItem& item : skin.ColorLayout) drawn += Rect(item);
  return drawn;
}

class BasePictureTest : public PaintingTest, public testing::WithParamInterface<int> {};

TEST_P(BasePictureTest, StartsFromThePagesNormalPictureAndChangesOnlyItems) {
  state_.ui.CurrentPage = GetParam();
  state_.animation.PreviewColorIndex = 1;  // the swatch as the normal picture draws it
  const QImage composed = Compose();
  const QImage normal = SkinPicture(PagePictureFiles[static_cast<std::size_t>(GetParam())].normal);
  // The picture has the size of the window's mask; checking it first keeps the pixel loops below
  // inside both pictures' expected area.
  ASSERT_EQ(composed.size(), QSize(state_.shape.MaskWidth, state_.shape.MaskHeight));
  const QRegion drawn = DrawnRegion(state_.skin, GetParam());
  int same = 0;
  for (int y = 0; y < composed.height(); ++y)
    for (int x = 0; x < composed.width(); ++x) {
      // Pixels equal to the normal picture need no reason; a differing one must lie in an item's
      // rectangle.
      if (composed.pixel(x, y) == normal.pixel(x, y)) {
        ++same;
        continue;
      }
      // An assertion ends the test at the first stray pixel instead of reporting thousands of
      // them.
      ASSERT_TRUE(drawn.contains(QPoint(x, y))) << "changed outside every item at " << x << "," << y;
    }
  // Without this count a page whose rectangles cover most of the window could be redrawn
  // completely and still pass. The product is formed before the division, so no precision is lost.
  EXPECT_GT(same, composed.width() * composed.height() * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Pages, BasePictureTest, testing::Values(MainPage, AdvancedPage, ColorPage));

// --- Hot items: over, and down while the button is held ----------------------------------------

struct HotRow {
  const char* name;
  int page;
  // The letter picks both the layout that holds the item and the hot index that is set. Header
  // items stand in the main layout, so they use 'm' on the other pages too.
  char layout;  // 'm' state_.skin.MainLayout, 'a' state_.skin.AdvanceLayout, 'c' state_.skin.ColorLayout
  int item;
  bool held;
  const char* look;
};

void PrintTo(const HotRow& row, std::ostream* out) { *out << row.name; }

class HotItemTest : public PaintingTest, public testing::WithParamInterface<HotRow> {};

TEST_P(HotItemTest, ShowsTheExpectedLook) {
  const HotRow& row = GetParam();
  state_.ui.CurrentPage = row.page;
  // Held or not decides between the down and the over picture for the item under the pointer.
  state_.ui.ButtonHeld = row.held;
  const LayoutItem* item = nullptr;
  // Each layout has its own hot index, and only the one that belongs to the row is set; the others
  // keep the fixture's values.
  switch (row.layout) {
    case 'm':
      state_.ui.MainHotItem = row.item;
      item = &state_.skin.MainLayout[static_cast<std::size_t>(row.item)];
      break;
    case 'a':
      state_.ui.AdvanceHotItem = row.item;
      item = &state_.skin.AdvanceLayout[static_cast<std::size_t>(row.item)];
      break;
    default:
      state_.ui.ColorHotItem = row.item;
      item = &state_.skin.ColorLayout[static_cast<std::size_t>(row.item)];
      break;
  }
  EXPECT_EQ(LookOfItem(*item), row.look);
}

const HotRow HotRows[] = {
    {"FunctionFieldOver", MainPage, 'm', 19, false, "over"},
    {"FunctionFieldDown", MainPage, 'm', 19, true, "down"},
    // An item without an action still shows the hover looks.
    {"HoverOnlyItemOver", MainPage, 'm', 37, false, "over"},
    {"HoverOnlyItemDown", MainPage, 'm', 37, true, "down"},
    {"ApplyOver", AdvancedPage, 'm', ApplyItem, false, "over"},
    {"ApplyDown", ColorPage, 'm', ApplyItem, true, "down"},
    // The page's own tab is down, but over while the pointer is on it.
    {"OwnTabOver", MainPage, 'm', MainTabItem, false, "over"},
    {"OtherTabOver", MainPage, 'm', ColorTabItem, false, "over"},
    // The current profile stays down under the pointer.
    {"CurrentProfileUnderPointer", MainPage, 'm', FirstProfileItem, false, "down"},
    {"MacroHoverOnlyItem", AdvancedPage, 'a', 11, false, "over"},
    {"MacroItemDown", AdvancedPage, 'a', ExportMacrosItem, true, "down"},
    {"ColorHoverOnlyItem", ColorPage, 'c', 4, false, "over"},
    {"LedModeDown", ColorPage, 'c', 1, true, "down"},
};

// The name function gives each case its row's name in the test report instead of a number.
INSTANTIATE_TEST_SUITE_P(Looks, HotItemTest, testing::ValuesIn(HotRows),
                         [](const testing::TestParamInfo<HotRow>& info) { return std::string(info.param.name); });

TEST_F(PaintingTest, AnotherPagesHotItemIsNotDrawn) {
  state_.ui.CurrentPage = MainPage;
  state_.ui.ColorHotItem = 1;  // its rectangle lies over the main page's DPI card
  state_.ui.AdvanceHotItem = 9;
  const QImage composed = Compose();
  // The pictures compared are the main page's normal one and the colour page's over one. If the
  // colour page's hot index leaked into this page, the second would match.
  const std::vector<Look> main = PageLooks();
  EXPECT_EQ(LookOf(composed, state_.skin.ColorLayout[1], {main[0], {"colour over", SkinPicture("color_over_red.jpg")}}),
            "normal");
}

// --- Selected states ---------------------------------------------------------------------------

struct StateRow {
  const char* name;
  int page;
  // A row changes the globals or the window's state just before composing. Items it does not touch
  // are expected in the look that the fixture's starting profile gives them.
  std::function<void(WindowState&)> set;  // the values shown, some of them the window's
  char layout;
  // The neighbours are listed together with the selected item, so a row also fails when two items
  // look selected at once.
  std::vector<std::pair<int, const char*>> looks;  // item, expected look
};

void PrintTo(const StateRow& row, std::ostream* out) { *out << row.name; }

class SelectedStateTest : public PaintingTest, public testing::WithParamInterface<StateRow> {};

TEST_P(SelectedStateTest, DrawsTheSelection) {
  const StateRow& row = GetParam();
  state_.ui.CurrentPage = row.page;
  row.set(state_);
  // One picture serves for all items of the row, so they are judged in the same paint.
  const QImage composed = Compose();
  const std::vector<Look> looks = PageLooks();
  for (const auto& [item, look] : row.looks) {
    const LayoutItem& shown = row.layout == 'm'   ? state_.skin.MainLayout[static_cast<std::size_t>(item)]
                              : row.layout == 'a' ? state_.skin.AdvanceLayout[static_cast<std::size_t>(item)]
                                                  : state_.skin.ColorLayout[static_cast<std::size_t>(item)];
    EXPECT_EQ(LookOf(composed, shown, looks), look) << "item " << item;
  }
}

// Most selected items come from a base index plus the value: profile n is item 3 + n, the tab of a
// page is 9 + page, the DPI marker is 65 + level, and a pointer speed is its own item number.
// Profile 3 therefore presses item 6.
const StateRow StateRows[] = {
    {"Profile3",
     MainPage,
     [](WindowState&) { CurrentProfileNumber = 3; },
     'm',
     {{4, "normal"}, {5, "normal"}, {6, "down"}, {7, "normal"}, {8, "normal"}, {ApplyItem, "normal"}}},
    // A settings file without CurConfig: item 0 + 3 is apply, which then looks pressed.
    {"ProfileNumber0PressesApply",
     MainPage,
     [](WindowState&) { CurrentProfileNumber = 0; },
     'm',
     {{ApplyItem, "down"}, {4, "normal"}, {5, "normal"}, {6, "normal"}, {7, "normal"}, {8, "normal"}}},
    {"TabOfMacroPage", AdvancedPage, [](WindowState&) {}, 'm', {{9, "normal"}, {10, "down"}, {11, "normal"}}},
    {"TabOfColourPage", ColorPage, [](WindowState&) {}, 'm', {{9, "normal"}, {10, "normal"}, {11, "down"}}},
    {"DpiMarkerOfLevel3",
     MainPage,
     [](WindowState&) { CurrentProfile.DpiLevel = 2; },
     'm',
     {{65, "normal"}, {66, "normal"}, {67, "down"}, {68, "normal"}}},
    // Only a value of exactly 1 enables a level.
    {"DpiEnables",
     MainPage,
     [](WindowState&) {
       // The enable boxes are items 27 to 30 for levels 0 to 3. Clearing level 1 and giving level
       // 3 the value 2 must therefore turn off items 28 and 30 while 27 and 29 stay down.
       CurrentProfile.DpiEnabled[1] = 0;
       CurrentProfile.DpiEnabled[3] = 2;
     },
     'm',
     {{27, "down"}, {28, "normal"}, {29, "down"}, {30, "normal"}}},
    {"WheelOption0", MainPage, [](WindowState&) { CurrentProfile.WheelMode = 0; }, 'm', {{32, "down"}, {33, "normal"}}},
    {"WheelOtherThan0",
     MainPage,
     [](WindowState&) { CurrentProfile.WheelMode = 5; },
     'm',
     {{32, "normal"}, {33, "down"}}},
    {"PointerSpeed9",
     AdvancedPage,
     [](WindowState&) { CurrentProfile.PointerSpeed = 9; },
     'a',
     {{8, "normal"}, {9, "down"}, {10, "normal"}}},
    // A settings file without DPI_SPEED: speed 0 presses macro-page item 0.
    {"PointerSpeed0",
     AdvancedPage,
     [](WindowState&) { CurrentProfile.PointerSpeed = 0; },
     'a',
     {{0, "down"}, {8, "normal"}, {9, "normal"}, {10, "normal"}}},
    {"MacroModeOn", AdvancedPage, [](WindowState&) { CurrentProfile.MacroMode = 2; }, 'a', {{MacroModeItem, "down"}}},
    {"MacroModeOff",
     AdvancedPage,
     [](WindowState&) { CurrentProfile.MacroMode = 0; },
     'a',
     {{MacroModeItem, "normal"}}},
    {"RepeatModeOfSelectedMacro",
     AdvancedPage,
     [](WindowState& window) {
       // The button shows the repeat mode of the macro selected on the page, so the selection and
       // the table slot must name the same macro.
       window.macro.CurrentMacro = 2;
       MacroTable[2].SetRepeatMode(1);
     },
     'a',
     {{RepeatModeItem, "down"}}},
    {"RepeatModeOfAnotherMacro",
     AdvancedPage,
     [](WindowState& window) {
       // Slot 2 repeats, but slot 1 is selected, so the button must stay up.
       window.macro.CurrentMacro = 1;
       MacroTable[2].SetRepeatMode(1);
     },
     'a',
     {{RepeatModeItem, "normal"}}},
    {"RepeatModeOtherThan1",
     AdvancedPage,
     [](WindowState&) { MacroTable[0].SetRepeatMode(2); },
     'a',
     {{RepeatModeItem, "normal"}}},
    {"Recording",
     AdvancedPage,
     [](WindowState& window) { window.macro.MacroPageRecorder.Start(0); },
     'a',
     {{RecordItem, "down"}}},
    {"LedMode2",
     ColorPage,
     [](WindowState&) { CurrentProfile.LedMode = 2; },
     'c',
     {{0, "normal"}, {1, "normal"}, {2, "down"}, {3, "normal"}}},
};

// The whole table runs through one test body, so a new state needs only a new row.
INSTANTIATE_TEST_SUITE_P(States, SelectedStateTest, testing::ValuesIn(StateRows),
                         [](const testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

TEST_F(PaintingTest, KnobIsDrawnFromItsTopLeftAtEachLevelsStep) {
  // The profile stores the layout index of the knob's stop, not the step number; DpiStepItemFor
  // turns level 1, step 3 into that index.
  CurrentProfile.DpiStepItem[1] = DpiStepItemFor(1, 3);
  const QImage composed = Compose();
  const QImage knob = SkinPicture(DpiKnobPicture);
  const LayoutItem& stop = state_.skin.MainLayout[static_cast<std::size_t>(DpiStepItemFor(1, 3))];
  // Only the part of the knob picture that fits in the stop is compared, taken from the picture's
  // top-left corner.
  const QRect drawn = QRect(0, 0, stop.width, stop.height).intersected(knob.rect());
  // An empty rectangle would compare two null pictures, which are equal, and the test would pass
  // without looking at anything.
  ASSERT_FALSE(drawn.isEmpty());
  EXPECT_EQ(composed.copy(drawn.translated(stop.x, stop.y)), knob.copy(drawn));
  // The stop the level left shows no knob any more.
  const LayoutItem& old = state_.skin.MainLayout[static_cast<std::size_t>(DpiStepItemFor(1, DefaultDpiStep[1]))];
  EXPECT_NE(composed.copy(drawn.translated(old.x, old.y)), knob.copy(drawn));
}

// --- The status line and the prompt marker ------------------------------------------------------

struct StatusRow {
  // The status depends on three values: a missing mouse outranks the running driver, and the blink
  // phase matters only while the mouse is present and the driver waits for the press.
  const char* name;
  int mousePresent;  // DevicePresent: 0 while a start into the tray waits for the mouse
  int driverRunning;
  int blinkVisible;
  const char* text;
  const char* marker;  // look of the prompted button's marker, item 68 + 4
};

void PrintTo(const StatusRow& row, std::ostream* out) { *out << row.name; }

class StatusLineTest : public PaintingTest, public testing::WithParamInterface<StatusRow> {};

TEST_P(StatusLineTest, ShowsTheStatusAndThePromptMarker) {
  const StatusRow& row = GetParam();
  driver_.DeviceLink.DevicePresent = static_cast<std::uint8_t>(row.mousePresent);
  driver_.DriverRunning = row.driverRunning;
  state_.animation.BlinkVisible = row.blinkVisible;
  // Button 4 has its marker at 68 + 4 = 72, the item looked at below, and its number appears in
  // the waiting text.
  driver_.PromptButtonNumber = 4;
  const QImage composed = Compose();
  // The wording is checked on the text itself; the picture is then checked only for the marker and
  // for ink of the right colour.
  EXPECT_EQ(CurrentPaintTexts(driver_, state_).status, row.text);
  EXPECT_EQ(LookOf(composed, state_.skin.MainLayout[72], PageLooks()), row.marker);

  // The text is yellow.
  int yellow = 0;
  const QRect line = Rect(state_.skin.MainLayout[StatusLineItem]);
  for (int y = line.top(); y <= line.bottom(); ++y)
    for (int x = line.left(); x <= line.right(); ++x) {
      const QRgb p = composed.pixel(x, y);
      // Yellow means strong red and green with little blue, so white or grey pixels of the picture
      // beneath do not count.
      if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80) ++yellow;
    }
  // More than twenty pixels are asked for, so a few stray ones cannot stand in for a written line.
  EXPECT_GT(yellow, 20);
}

// While the driver waits, the shown phase has the number in the text and the marker over; the
// hidden phase blanks the number and the marker is down. When the driver runs or the mouse is
// missing, the marker stays normal whatever the phase.
const StatusRow StatusRows[] = {
    {"Running", 1, 1, 1, "驱动运行中...", "normal"},
    {"RunningHidesNoPrompt", 1, 1, 0, "驱动运行中...", "normal"},
    {"WaitingNumberShown", 1, 0, 1, "配置完成，请点击鼠标第[4]键运行驱动", "over"},
    {"WaitingNumberHidden", 1, 0, 0, "配置完成，请点击鼠标第[ ]键运行驱动", "down"},
    // Started into the tray without the mouse (DriverRunning stays 1 then) and brought up.
    {"NoMouse", 0, 1, 1, "请插入【Korva】USB鼠标", "normal"},
};

INSTANTIATE_TEST_SUITE_P(Phases, StatusLineTest, testing::ValuesIn(StatusRows),
                         [](const testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

// --- Texts ---------------------------------------------------------------------------------------

// The pixels that the texts changed inside a rectangle: the full picture against the same
// picture without its texts.
QRegion TextPixels(const Driver& driver, const WindowState& state, PictureCache& pictures, const QRect& r) {
  // This picture has the texts of the current state; the plain one below repeats its steps without
  // them, so that only ink is left as a difference.
  const QImage full = ComposePicture(driver, state, pictures, CurrentPaintTexts(driver, state));
  const PagePictures& files = PagePictureFiles[static_cast<std::size_t>(state.ui.CurrentPage.get())];
  const QImage over = SkinPicture(files.over), down = SkinPicture(files.down);
  QImage plain = SkinPicture(files.normal);
  {
    // The painter lives in its own block so that it has finished with the plain picture before the
    // pixels are read.
    QPainter p(&plain);
    DrawPageState(driver, state, p, over, down, state.skin.MainLayout, state.ui.MainHotItem, pictures);
    // The last argument is the pressed tab, the first tab's index plus the page. Without the same
    // pressed header, its pixels would be counted as text.
    DrawHeaderItems(state, p, over, down, MainTabItem + state.ui.CurrentPage);
  }
  QRegion changed;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (full.pixel(x, y) != plain.pixel(x, y)) changed += QRect(x, y, 1, 1);
  return changed;
}

TEST_F(PaintingTest, FunctionNamesStartFivePixelsIntoTheirField) {
  // The function field of button n is main item 16 + n: item 18 is button 2, 19 is button 3 and 21
  // is button 5.
  const LayoutItem& field = state_.skin.MainLayout[19];  // button 3
  const QFontMetrics metrics(WindowFont());
  // The placing is asked for directly, without painting; the result is empty when the item's text
  // has to be skipped.
  const std::optional<ItemText> text = PlaceItemText(driver_, state_, 19, metrics, CurrentPaintTexts(driver_, state_));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, QString::fromStdString(state_.skin.FunctionTexts[3]));
  // The text starts five pixels in and is centred vertically by the font's height: a 14-pixel font
  // in a field 20 high would start 3 pixels down.
  EXPECT_EQ(text->topLeft, QPoint(field.x + 5, field.y + (field.height - metrics.height()) / 2));
  EXPECT_EQ(text->colour, TextColour);

  // The calculated place is not enough, so the painted picture is measured as well.
  const QRect ink = TextPixels(driver_, state_, pictures_, Rect(field)).boundingRect();
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), field.x + 5);
  EXPECT_LE(ink.left(), field.x + 7);  // the first glyph's own bearing
}

TEST_F(PaintingTest, HotFunctionNameIsRedOtherTextsKeepTheirColour) {
  // Item 20 is a function field, so its text turns red; its neighbour 19 keeps the normal colour.
  state_.ui.MainHotItem = 20;
  const QFontMetrics metrics(WindowFont());
  EXPECT_EQ(PlaceItemText(driver_, state_, 20, metrics, CurrentPaintTexts(driver_, state_))->colour, HotTextColour);
  EXPECT_EQ(PlaceItemText(driver_, state_, 19, metrics, CurrentPaintTexts(driver_, state_))->colour, TextColour);
  state_.ui.MainHotItem = 5;  // header texts never change colour
  EXPECT_EQ(PlaceItemText(driver_, state_, 5, metrics, CurrentPaintTexts(driver_, state_))->colour, TextColour);
  // The status line has a colour of its own, separate from the normal and the hot one.
  EXPECT_EQ(PlaceItemText(driver_, state_, StatusLineItem, metrics, CurrentPaintTexts(driver_, state_))->colour, StatusLineColour);
}

TEST_F(PaintingTest, HeaderAndPageTextsAreCentred) {
  const QFontMetrics metrics(WindowFont());
  // Items 0 and 3 belong to the header, 24 and 36 to the main page, so both kinds of text are
  // covered.
  for (int b : {0, 3, 24, 36}) {
    const LayoutItem& item = state_.skin.MainLayout[static_cast<std::size_t>(b)];
    const QString text = QString::fromStdString(item.text);
    const std::optional<ItemText> placed = PlaceItemText(driver_, state_, b, metrics, CurrentPaintTexts(driver_, state_));
    ASSERT_TRUE(placed) << b;
    // Half of the space left over goes before the text: a text 24 wide in an item 60 wide starts
    // 18 pixels in.
    EXPECT_EQ(placed->topLeft, QPoint(item.x + (item.width - metrics.horizontalAdvance(text)) / 2,
                                      item.y + (item.height - metrics.height()) / 2))
        << b;
  }
  const QRect ink = TextPixels(driver_, state_, pictures_, Rect(state_.skin.MainLayout[ApplyItem])).boundingRect();
  const LayoutItem& apply = state_.skin.MainLayout[ApplyItem];
  // The free space left and right of the ink may differ by two pixels, which allows for the
  // rounded half and the glyphs' bearings. The 1 is taken off because QRect::right() is the last
  // column inside.
  EXPECT_LE(std::abs((ink.left() - apply.x) - (apply.x + apply.width - 1 - ink.right())), 2);
}

struct NameRow {
  const char* name;
  FunctionCode function;
  // An empty string and no value are different results: the first is a text that is placed but
  // blank, the second means that PlaceItemText returns nothing.
  std::optional<std::string> shown;  // nothing: the text is skipped
};

void PrintTo(const NameRow& row, std::ostream* out) { *out << row.name; }

class FunctionNameTest : public PaintingTest, public testing::WithParamInterface<NameRow> {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    // Slots 0 and 1 are within the count and slot 11 is beyond it, so the rows can tell whether a
    // name is looked up by the slot or limited by the count.
    MacroCount = 2;
    MacroTable[1].SetName(u"连招一");
    MacroTable[11].SetName(u"旧宏");  // a slot beyond MacroCount that still holds a name
  }
};

TEST_P(FunctionNameTest, NamesTheButtonsFunctionOrMacro) {
  // Button 2 has its field at item 18, the one placed in the next statement.
  CurrentProfile.ButtonFunction[2] = GetParam().function;
  const std::optional<ItemText> text = PlaceItemText(driver_, state_, 18, QFontMetrics(WindowFont()), CurrentPaintTexts(driver_, state_));
  // Returning here keeps the empty result from being read below.
  if (!GetParam().shown) {
    EXPECT_FALSE(text);
    return;
  }
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text.toStdString(), *GetParam().shown);
}

// Macro slot n has the code FirstMacroFunction + n. Slot 12 is the last one accepted and gives a
// blank name; 13 lies past the table. The count of 2 does not hide slot 11. A negative or huge
// code must be refused before it is used as an index.
const NameRow NameRows[] = {
    {"NoFunction", 0, ""},
    {"LeftClick", 1, "左键"},
    {"LastOfTheCatalogue", 40, "切换配置"},
    {"Macro2", FirstMacroFunction + 1, "连招一"},
    {"MacroBeyondTheCount", FirstMacroFunction + 11, "旧宏"},
    {"NeverUsedSlot", FirstMacroFunction + 5, ""},
    {"BlankRecord", FirstMacroFunction + 12, ""},
    {"BeyondTheTable", FirstMacroFunction + 13, std::nullopt},
    {"Negative", -3, std::nullopt},
    {"Huge", std::numeric_limits<FunctionCode>::max(), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Codes, FunctionNameTest, testing::ValuesIn(NameRows),
                         [](const testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

TEST_F(PaintingTest, MacroNameIsDrawnInTheField) {
  MacroCount = 1;
  MacroTable[0].SetName(u"WWWWWWWWWWWW");  // much wider than the catalogue's "宏 1"
  // The code without an offset means slot 0, the macro named above, and button 5 has its field at
  // item 21.
  CurrentProfile.ButtonFunction[5] = FirstMacroFunction;
  const QRect ink = TextPixels(driver_, state_, pictures_, Rect(state_.skin.MainLayout[21])).boundingRect();
  const QFontMetrics metrics(WindowFont());
  // The ink is nearly as wide as the twelve letters; the 4 pixels allow for the space at the sides
  // of the first and last glyph. The shorter catalogue text could not reach this width.
  EXPECT_GE(ink.width(), metrics.horizontalAdvance("WWWWWWWWWWWW") - 4);
}

// The same row type serves both readout tests; shown is empty when the level has no readout at
// all.
struct ReadoutRow {
  const char* name;
  std::int32_t level;
  std::uint8_t downloadedStep;
  std::optional<const char*> shown;
};

void PrintTo(const ReadoutRow& row, std::ostream* out) { *out << row.name; }

class DpiReadoutTest : public PaintingTest, public testing::WithParamInterface<ReadoutRow> {};

TEST_P(DpiReadoutTest, ShowsTheDownloadedStepOfTheCurrentLevel) {
  state_.ui.CurrentPage = ColorPage;
  CurrentProfile.DpiLevel = GetParam().level;
  // Only level 2 gets a downloaded step, so the rows that expect a value use that level.
  driver_.DownloadedDpiStep[2] = GetParam().downloadedStep;
  CurrentProfile.DpiStep[2] = 4;  // the slider's step is not what the readout shows
  // PlaceItemText numbers the header's items from 0 to 16 and the current page's own items from 17
  // on, so a page item is asked for as 17 plus its index.
  const std::optional<ItemText> text =
      PlaceItemText(driver_, state_, 17 + DpiReadoutItem, QFontMetrics(WindowFont()), CurrentPaintTexts(driver_, state_));
  if (!GetParam().shown) {
    EXPECT_FALSE(text);
    return;
  }
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text.toStdString(), *GetParam().shown);
  EXPECT_EQ(text->colour, TextColour);
}

// A step without a value of its own is shown as step 1: step 9 gives 1200. Levels run from 0 to 3,
// so 4 and -1 give no text.
const ReadoutRow ReadoutRows[] = {
    {"Step0IsTheHighest", 2, 0, "3200"}, {"Step1", 2, 1, "1200"}, {"Step2", 2, 2, "1600"},
    {"Step3", 2, 3, "2000"},            {"Step4", 2, 4, "2400"}, {"OtherStep", 2, 9, "1200"},
    {"LevelOutsideTheTable", 4, 0, std::nullopt},                {"NegativeLevel", -1, 0, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Steps, DpiReadoutTest, testing::ValuesIn(ReadoutRows),
                         [](const testing::TestParamInfo<ReadoutRow>& info) { return std::string(info.param.name); });

// With a mouse of another model linked, the readout shows that model's DPI values.
class LinkedModelReadoutTest : public PaintingTest, public testing::WithParamInterface<ReadoutRow> {};

TEST_P(LinkedModelReadoutTest, ShowsTheLinkedModelsValue) {
  // The values must follow the linked model: downloaded step 0 reads 800 here and not the 3200 of
  // the test above.
  driver_.DeviceLink.Model = &SecondMouseModel;
  state_.ui.CurrentPage = ColorPage;
  CurrentProfile.DpiLevel = GetParam().level;
  driver_.DownloadedDpiStep[2] = GetParam().downloadedStep;
  const std::optional<ItemText> text =
      PlaceItemText(driver_, state_, 17 + DpiReadoutItem, QFontMetrics(WindowFont()), CurrentPaintTexts(driver_, state_));
  ASSERT_TRUE(text);
  // The expected text is read without a check, so each row for this test has to hold one.
  EXPECT_EQ(text->text.toStdString(), *GetParam().shown);
}

// The values do not rise with the step number, and an unlisted step again falls back to step 1,
// here 400.
const ReadoutRow LinkedModelRows[] = {
    {"Step0", 2, 0, "800"}, {"Step1", 2, 1, "400"},   {"Step2", 2, 2, "1000"},
    {"Step3", 2, 3, "1600"}, {"Step4", 2, 4, "3200"}, {"OtherStep", 2, 9, "400"},
};

INSTANTIATE_TEST_SUITE_P(SecondShape, LinkedModelReadoutTest, testing::ValuesIn(LinkedModelRows),
                         [](const testing::TestParamInfo<ReadoutRow>& info) { return std::string(info.param.name); });

TEST_F(PaintingTest, MacroPageWritesItsReplacementTexts) {
  state_.ui.CurrentPage = AdvancedPage;
  state_.macro.DownLineCount = 12;
  state_.macro.UpLineCount = 7;
  // The record button is made hot so that its replaced text can be checked for the hot colour too.
  state_.ui.AdvanceHotItem = RecordItem;
  const QFontMetrics metrics(WindowFont());
  EXPECT_EQ(PlaceItemText(driver_, state_, 17 + RecordItem, metrics, CurrentPaintTexts(driver_, state_))->text, QStringLiteral("录制"));
  EXPECT_EQ(PlaceItemText(driver_, state_, 17 + RecordItem, metrics, CurrentPaintTexts(driver_, state_))->colour, HotTextColour);
  // Starting the recorder is enough to change the button's text from record to stop; no text is
  // written by hand.
  state_.macro.MacroPageRecorder.Start(0);
  EXPECT_EQ(PlaceItemText(driver_, state_, 17 + RecordItem, metrics, CurrentPaintTexts(driver_, state_))->text, QStringLiteral("停止"));
  EXPECT_EQ(PlaceItemText(driver_, state_, 17 + KeyDownCountItem, metrics, CurrentPaintTexts(driver_, state_))->text,
            QStringLiteral("↓12"));
  EXPECT_EQ(PlaceItemText(driver_, state_, 17 + KeyUpCountItem, metrics, CurrentPaintTexts(driver_, state_))->text, QStringLiteral("↑7"));
  // Item 12 is not hot, so its text must keep the normal colour although the record button's text
  // is red.
  EXPECT_EQ(PlaceItemText(driver_, state_, 17 + 12, metrics, CurrentPaintTexts(driver_, state_))->colour, TextColour);
}

// Painting writes nothing into the layouts: the changing texts come in with the paint.
struct LayoutTextsRow {
  const char* name;
  int page;
};

class ComposingLeavesTheLayoutsTest : public PaintingTest, public testing::WithParamInterface<LayoutTextsRow> {};

TEST_P(ComposingLeavesTheLayoutsTest, EveryItemKeepsTheSkinsText) {
  state_.ui.CurrentPage = GetParam().page;
  // A waiting driver with a prompt number, a running recorder and two counts make each of the
  // changing texts differ from what the skin holds.
  driver_.DriverRunning = 0;
  driver_.PromptButtonNumber = 3;
  state_.animation.BlinkVisible = 1;
  state_.macro.MacroPageRecorder.Start(0);
  state_.macro.DownLineCount = 12;
  state_.macro.UpLineCount = 7;
  // These are copies taken before composing; references would compare the layouts with themselves.
  const auto main = state_.skin.MainLayout;
  const auto advance = state_.skin.AdvanceLayout;
  const auto color = state_.skin.ColorLayout;
  Compose();
  // All three layouts are compared whichever page is shown, since a paint of one page must not
  // write into another's items either.
  for (std::size_t i = 0; i < main.size(); ++i) EXPECT_EQ(state_.skin.MainLayout[i].text, main[i].text) << "main " << i;
  for (std::size_t i = 0; i < advance.size(); ++i)
    EXPECT_EQ(state_.skin.AdvanceLayout[i].text, advance[i].text) << "advance " << i;
  for (std::size_t i = 0; i < color.size(); ++i)
    EXPECT_EQ(state_.skin.ColorLayout[i].text, color[i].text) << "color " << i;
}

const LayoutTextsRow LayoutTextsRows[] = {{"MainPage", MainPage}, {"MacroPage", AdvancedPage}, {"ColorPage", ColorPage}};

INSTANTIATE_TEST_SUITE_P(Pages, ComposingLeavesTheLayoutsTest, testing::ValuesIn(LayoutTextsRows),
                         [](const testing::TestParamInfo<LayoutTextsRow>& info) { return std::string(info.param.name); });

TEST_F(PaintingTest, ThePictureShowsTheTextsTakenBeforeComposing) {
  state_.ui.CurrentPage = AdvancedPage;
  state_.macro.DownLineCount = 12;
  state_.macro.UpLineCount = 7;
  // The texts are a snapshot: CurrentPaintTexts reads the driver and the window once, and the
  // composer is handed the result.
  const PaintTexts taken = CurrentPaintTexts(driver_, state_);
  EXPECT_EQ(taken.record, "录制");
  EXPECT_EQ(taken.keyDownCount, "↓12");
  EXPECT_EQ(taken.keyUpCount, "↑7");
  EXPECT_EQ(taken.status, StatusText(driver_, state_));
  const QImage before = ComposePicture(driver_, state_, pictures_, taken);
  // The values change after the texts were taken: the picture still shows the texts it was given.
  state_.macro.DownLineCount = 3;
  state_.macro.UpLineCount = 99;
  driver_.DriverRunning = 0;
  // The same snapshot must give the same picture down to the pixel, so the composer may not read
  // the counts or the status text for itself.
  EXPECT_EQ(ComposePicture(driver_, state_, pictures_, taken), before);
  // Compose works from the values as they are now, so its picture has to differ; this shows that
  // the changes above would be visible.
  EXPECT_NE(Compose(), before);
}

// --- The LED preview ----------------------------------------------------------------------------

struct SwatchRow {
  const char* name;
  int dark;
  // The index picks the colour: 0 blue, 1 pink, 2 red and 3 purple. Any other value, such as 7,
  // shows pink, and dark shows grey whatever the index is.
  int colour;
  const char* look;
};

void PrintTo(const SwatchRow& row, std::ostream* out) { *out << row.name; }

class LedPreviewTest : public PaintingTest, public testing::WithParamInterface<SwatchRow> {};

TEST_P(LedPreviewTest, ShowsTheColourOfTheIndexOrGrey) {
  state_.ui.CurrentPage = ColorPage;
  state_.animation.PreviewDark = GetParam().dark;
  state_.animation.PreviewColorIndex = GetParam().colour;
  // The swatch is drawn differently in each of the colour page's three pictures, so the normal,
  // over and down looks are renamed to the colours they hold. Blue and grey have pictures of their
  // own and are added.
  std::vector<Look> looks = PageLooks();
  looks[0].first = "pink";
  looks[1].first = "red";
  looks[2].first = "purple";
  looks.push_back({"blue", SkinPicture(LedBluePicture)});
  looks.push_back({"grey", SkinPicture(LedDarkPicture)});
  EXPECT_EQ(LookOf(Compose(), state_.skin.ColorLayout[LedSwatchItem], looks), GetParam().look);
}

const SwatchRow SwatchRows[] = {
    {"Colour0", 0, 0, "blue"},   {"Colour1", 0, 1, "pink"},        {"Colour2", 0, 2, "red"},
    {"Colour3", 0, 3, "purple"}, {"Dark", 1, 2, "grey"},           {"OtherIndex", 0, 7, "pink"},
};

INSTANTIATE_TEST_SUITE_P(Colours, LedPreviewTest, testing::ValuesIn(SwatchRows),
                         [](const testing::TestParamInfo<SwatchRow>& info) { return std::string(info.param.name); });

// --- Values from a settings file that point outside their tables -------------------------------

struct OutsideRow {
  const char* name;
  int page;
  // Both the driver and the window are passed in, because the values come from either of them or
  // from the global profile.
  std::function<void(Driver&, WindowState&)> set;  // the values shown, the driver's and the window's
};

void PrintTo(const OutsideRow& row, std::ostream* out) { *out << row.name; }

class OutsideValueTest : public PaintingTest, public testing::WithParamInterface<OutsideRow> {};

TEST_P(OutsideValueTest, SkipsTheItemAndDrawsTheRest) {
  state_.ui.CurrentPage = GetParam().page;
  // The picture before the change gives the size to expect and shows that the page composes with
  // the fixture's values.
  const QImage before = Compose();
  GetParam().set(driver_, state_);
  // The main point is that this call returns: an index taken straight from the value would read
  // outside a layout or table.
  const QImage after = Compose();
  ASSERT_EQ(after.size(), before.size());
  // The rest of the page is still drawn: the tab of the page shown stays pressed.
  EXPECT_EQ(LookOf(after, state_.skin.MainLayout[static_cast<std::size_t>(MainTabItem + GetParam().page)], PageLooks()),
            "down");
}

// The values miss their tables on both sides. As the DPI marker is item 65 + level, 1000 points
// past the end and -70 gives -5, below the start. For the profile, 3 plus the largest 32-bit value
// no longer fits in 32 bits.
const OutsideRow OutsideRows[] = {
    {"DpiLevel", MainPage, [](Driver&, WindowState&) { CurrentProfile.DpiLevel = 1000; }},
    {"NegativeDpiLevel", MainPage, [](Driver&, WindowState&) { CurrentProfile.DpiLevel = -70; }},
    {"DpiStepItem", MainPage, [](Driver&, WindowState&) { CurrentProfile.DpiStepItem[2] = 80; }},
    {"HugeDpiStepItem", MainPage,
     [](Driver&, WindowState&) { CurrentProfile.DpiStepItem[0] = std::numeric_limits<std::int32_t>::min(); }},
    {"PromptButton", MainPage,
     [](Driver& driver, WindowState&) {
       // The prompt marker is looked up only while the driver waits, so the driver has to be
       // stopped for button 50 to matter.
       driver.DriverRunning = 0;
       driver.PromptButtonNumber = 50;
     }},
    {"ButtonFunction", MainPage, [](Driver&, WindowState&) { CurrentProfile.ButtonFunction[1] = 999; }},
    {"PointerSpeed", AdvancedPage, [](Driver&, WindowState&) { CurrentProfile.PointerSpeed = 200; }},
    {"CurrentMacro", AdvancedPage, [](Driver&, WindowState& window) { window.macro.CurrentMacro = 40; }},
    {"LedMode", ColorPage, [](Driver&, WindowState&) { CurrentProfile.LedMode = 99; }},
    {"DpiLevelOnColourPage", ColorPage, [](Driver&, WindowState&) { CurrentProfile.DpiLevel = 4; }},
    {"ProfileNumber", ColorPage, [](Driver&, WindowState&) { CurrentProfileNumber = std::numeric_limits<std::int32_t>::max(); }},
};

INSTANTIATE_TEST_SUITE_P(Values, OutsideValueTest, testing::ValuesIn(OutsideRows),
                         [](const testing::TestParamInfo<OutsideRow>& info) { return std::string(info.param.name); });

TEST_F(PaintingTest, OutsideDpiLevelDrawsNoMarker) {
  // Level 7 would lead to item 65 + 7 = 72, which exists but is a prompt marker. A check against
  // the layout's end would not be enough; the level itself has to be within 0 to 3.
  CurrentProfile.DpiLevel = 7;
  const QImage composed = Compose();
  for (int i = 65; i <= 68; ++i)
    EXPECT_EQ(LookOf(composed, state_.skin.MainLayout[static_cast<std::size_t>(i)], PageLooks()), "normal");
}

// --- Pictures, the minimised window and the pop-up -----------------------------------------------

TEST_F(PaintingTest, HoverRepaintDecodesNothing) {
  // The first paint loads all the page's pictures, including over and down, although nothing is
  // hot yet.
  Compose();
  const std::size_t decoded = pictures_.Decodes();
  EXPECT_EQ(decoded, 4u);  // the page's three pictures and the knob
  state_.ui.MainHotItem = 20;
  state_.ui.ButtonHeld = true;
  Compose();
  // The hot and held item needs the down picture, which the cache already has, so moving the
  // pointer costs no decoding.
  EXPECT_EQ(pictures_.Decodes(), decoded);
}

TEST_F(PaintingTest, DecodeEveryPaintReadsThePicturesAgain) {
  // This cache keeps its pictures for one paint only, so two paints of four pictures each make
  // eight decodes.
  PictureCache everyPaint(PictureCache::Keep::ThisPaintOnly);
  QImage window(state_.shape.MaskWidth, state_.shape.MaskHeight, QImage::Format_RGB32);
  QPainter p(&window);
  ComposeWindow(driver_, state_, p, window.size(), false, everyPaint);
  ComposeWindow(driver_, state_, p, window.size(), false, everyPaint);
  EXPECT_EQ(everyPaint.Decodes(), 8u);
}

TEST_F(PaintingTest, MissingPicturesLeaveBlackAndTheRest) {
  const std::filesystem::path skin = FreshTestFolder("painting") / "skins";
  std::filesystem::create_directories(skin);
  // The skin is looked for in an empty folder, so no picture can be loaded.
  SkinDirectory = skin;
  const QImage composed = Compose();
  // The size has to hold even without pictures, and it is asserted before a pixel is read from the
  // result.
  ASSERT_EQ(composed.size(), QSize(state_.shape.MaskWidth, state_.shape.MaskHeight));
  EXPECT_EQ(composed.pixel(state_.shape.MaskWidth / 2, 5), qRgb(0, 0, 0));
  // The parent is removed, because the skins folder was created inside the test's own folder.
  std::filesystem::remove_all(skin.parent_path());
}

TEST_F(PaintingTest, MinimisedWindowShowsOnlyTheIconCentred) {
  // Odd sizes are used so that the rounding in the icon's position matters.
  QImage window(101, 81, QImage::Format_RGB32);
  // Magenta marks pixels that were not painted; the corner is compared with it below to show that
  // the background was covered.
  window.fill(Qt::magenta);
  {
    QPainter p(&window);
    ComposeWindow(driver_, state_, p, window.size(), true, pictures_);
  }
  // The minimised window is drawn without touching the skin's pictures.
  EXPECT_EQ(pictures_.Decodes(), 0u);
  int iconPixels = 0;
  QRect ink;
  // The corner lies well outside the icon, so its colour is the background, and each differing
  // pixel is counted as icon.
  const QRgb background = window.pixel(0, 0);
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x)
      if (window.pixel(x, y) != background) {
        ++iconPixels;
        ink |= QRect(x, y, 1, 1);
      }
  EXPECT_NE(background, qRgb(255, 0, 255));
  EXPECT_GT(iconPixels, 100);
  // A 32-pixel icon at ((101 - 32 + 1) / 2, (81 - 32 + 1) / 2) = (35, 25).
  EXPECT_TRUE(QRect(35, 25, 32, 32).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width();
}

TEST_F(PaintingTest, ThePaintClosesThePopUpBeforeComposingAndComposingLeavesItAlone) {
  // The pop-up is made with new because closing it deletes it; a widget on the stack could not be
  // handed over like this.
  auto* popUp = new QWidget;
  popUp->show();
  // A QPointer turns null when its object is destroyed, which makes it possible to tell hidden
  // from deleted later on.
  const QPointer<QWidget> watch(popUp);
  state_.menu.PopUp.FunctionMenu = popUp;
  // The flag is only a request to close; the pop-up stays until ActOnCloseFunctionMenu carries it
  // out.
  state_.menu.PopUp.CloseFunctionMenu = true;
  QImage window(state_.shape.MaskWidth, state_.shape.MaskHeight, QImage::Format_RGB32);
  {
    QPainter p(&window);
    ComposeWindow(driver_, state_, p, window.size(), false, pictures_);
  }
  EXPECT_EQ(state_.menu.PopUp.FunctionMenu.data(), popUp);  // drawing the window acts on nothing
  EXPECT_TRUE(state_.menu.PopUp.CloseFunctionMenu);
  EXPECT_TRUE(popUp->isVisible());

  // This is the step that acts on the request: it hides the pop-up, clears the pointer and the
  // flag, and leaves the deletion to the event loop.
  ActOnCloseFunctionMenu(state_.menu.PopUp);
  EXPECT_TRUE(state_.menu.PopUp.FunctionMenu.isNull());
  EXPECT_FALSE(state_.menu.PopUp.CloseFunctionMenu);
  // Its window is gone at once; the object goes once the event loop runs.
  ASSERT_FALSE(watch.isNull());
  EXPECT_FALSE(watch->isVisible());
  // Delivers the pending deletion directly, since the test does not run an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
  // A second call finds no request and no pop-up and must do nothing.
  ActOnCloseFunctionMenu(state_.menu.PopUp);  // nothing left to destroy
}

TEST_F(PaintingTest, WithoutARequestThePaintKeepsThePopUp) {
  // A stack widget serves here because nothing may delete it: without the flag the call has to
  // leave the pointer and the window alone.
  QWidget popUp;
  popUp.show();
  state_.menu.PopUp.FunctionMenu = &popUp;
  ActOnCloseFunctionMenu(state_.menu.PopUp);
  EXPECT_EQ(state_.menu.PopUp.FunctionMenu.data(), &popUp);
  EXPECT_TRUE(popUp.isVisible());
}

TEST_F(PaintingTest, WindowIsCopiedAtTheOrigin) {
  state_.ui.CurrentPage = ColorPage;
  // Twenty pixels more each way leave a margin that shows whether anything is painted past the
  // picture.
  QImage window(state_.shape.MaskWidth + 20, state_.shape.MaskHeight + 20, QImage::Format_RGB32);
  window.fill(Qt::magenta);
  {
    QPainter p(&window);
    ComposeWindow(driver_, state_, p, window.size(), false, pictures_);
  }
  // The picture must arrive at (0, 0) unscaled and unshifted, so the copied part equals a
  // separately composed picture exactly.
  EXPECT_EQ(window.copy(0, 0, state_.shape.MaskWidth, state_.shape.MaskHeight), Compose());
  EXPECT_EQ(window.pixel(state_.shape.MaskWidth + 5, 5), qRgb(255, 0, 255));  // beyond the picture nothing is drawn
}

TEST(WindowFontTest, TenPointsOnTheScreenWithTheCjkFallbacks) {
  const QFont font = WindowFont();
  // The list is checked first, because front() on an empty list is undefined.
  ASSERT_FALSE(font.families().isEmpty());
  EXPECT_EQ(font.families().front(), QStringLiteral("宋体"));
  EXPECT_TRUE(font.families().contains(QStringLiteral("WenQuanYi Micro Hei")));
  // A point is 1/72 inch, so 10 * 96 / 72 = 13.3, rounded down to 13. A size in pixels keeps the
  // texts' measures independent of the screen's reported resolution.
  EXPECT_EQ(font.pixelSize(), 13);  // 10 points at 96 dots an inch
  // The installed CJK font is what draws the Chinese texts.
  EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x9A71)));  // 驱
}

}  // namespace
}  // namespace korvane
