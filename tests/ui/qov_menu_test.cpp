// The owner-drawn menu: the sizes and pixels of its items, the records of a nested menu, and the
// commands that reach the window from any level.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "support/eventually.h"
#include "ui/qov_menu.h"

namespace korvane {
namespace {

// The event list's menu: its one top entry opens the menu that is shown.
MenuResource EventMenuTable() {
  // Each call uses six numbers in a row, two for a button: buttons(32802) gives 32802 and 32803 to
  // the first, 32804 and 32805 to the second, 32806 and 32807 to the third. The blanks at the end
  // of some texts matter, because the width is measured from the text as it stands.
  auto buttons = [](int press) {
    return std::vector<MenuResource>{{"左键   ", -1, {{"按下  ", press}, {"释放", press + 1}}},
                                     {"右键", -1, {{"按下  ", press + 2}, {"释放", press + 3}}},
                                     {"中键", -1, {{"按下  ", press + 4}, {"释放", press + 5}}}};
  };
  // Entries that open a further menu have -1 in place of a command number; the outermost level is
  // only a holder for MENU_CN.
  return {"",
          -1,
          {{"MENU_CN",
            -1,
            {{"选项前添加    ", -1, buttons(32802)},
             {"选项后添加 ", -1, buttons(32809)},
             {"修改延迟", 32780},
             {"删除此项", 32781}}}}};
}

// The magenta ground shows which pixels DrawItem leaves alone, since no item is drawn in that
// colour.
QImage Drawn(QSize size, bool selected, const MenuItemRecord& record) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::magenta);
  QPainter painter(&picture);
  CQovMenu::DrawItem(painter, QRect(QPoint(0, 0), size), selected, record);
  return picture;
}

// The colour of a pixel, for readable failures.
std::string Rgb(QRgb p) {
  return std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p));
}

// The first text has five characters and four blanks, so 9 x 8 = 72 pixels. An empty text with id
// 0 is a separator, with no width and a height of one pixel.
TEST(QovMenuMeasure, EightPixelsACharacterOfTheRecordedText) {
  struct Case {
    MenuItemRecord record;
    QSize size;
  };
  const Case cases[] = {
      {{"选项前添加    ", -1}, {72, 20}},  // trailing blanks count
      {{"删除此项", 32781}, {32, 20}},
      {{"显示界面   ", 32801}, {56, 20}},
      {{"", 0}, {0, 1}},  // a separator
  };
  for (const Case& c : cases) EXPECT_EQ(CQovMenu::MeasureItem(c.record), c.size) << c.record.text.toStdString();
}

TEST(QovMenuDraw, HighlightedItemIsAFramedBlueToCyanGradientOfTruncatedSteps) {
  // Row 0 and 19 are the frame; inner row r (1..18) has green 14 × (r - 1): 255 / 18 truncated.
  const QImage item = Drawn({120, 20}, true, {"删除此项", 32781});
  const QRgb frame = qRgb(0, 0, 0);  // a fresh painter's pen
  EXPECT_EQ(Rgb(item.pixel(0, 0)), Rgb(frame));
  EXPECT_EQ(Rgb(item.pixel(119, 19)), Rgb(frame));
  EXPECT_EQ(Rgb(item.pixel(0, 10)), Rgb(frame));
  EXPECT_EQ(Rgb(item.pixel(119, 10)), Rgb(frame));
  // The sampled columns lie next to the frame on either side and left of the text, which starts at
  // x 10, so no glyph can disturb the gradient.
  for (int y = 1; y <= 18; ++y)
    for (int x : {1, 5, 118})
      EXPECT_EQ(Rgb(item.pixel(x, y)), Rgb(qRgb(0, 14 * (y - 1), 255))) << "x " << x << " y " << y;
  // Because the step is truncated to 14, the last inner row stops at 14 x 17 = 238 and doesn't
  // reach full cyan.
  EXPECT_EQ(Rgb(item.pixel(1, 18)), "0,238,255");
}

TEST(QovMenuDraw, PlainItemIsTealWithWhiteTextTenPixelsIn) {
  const QImage item = Drawn({120, 20}, false, {"删除此项", 32781});
  int white = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) {
      const QRgb p = item.pixel(x, y);
      // Leaves 20 pixels of room for each of the four characters, x 10 to 89; outside that span
      // the colour has to match exactly. Inside it, glyph edges are blended with the teal, so
      // near-white pixels are merely counted.
      if (x < 10 || x >= 10 + 4 * 20) {
        EXPECT_EQ(Rgb(p), "0,120,153") << "x " << x << " y " << y;
      }
      if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) ++white;
    }
  EXPECT_GT(white, 20);
}

TEST(QovMenuDraw, SeparatorIsAFrameFrom25PixelsInAndLeavesTheRestAlone) {
  // At its own height of one pixel the blue bottom edge covers the red top edge.
  const QImage thin = Drawn({100, 1}, false, {"", 0});
  EXPECT_EQ(Rgb(thin.pixel(24, 0)), Rgb(qRgb(255, 0, 255)));
  for (int x : {25, 60, 99}) EXPECT_EQ(Rgb(thin.pixel(x, 0)), "0,0,255") << x;
  // Taller, the frame's edges show their two colours.
  const QImage tall = Drawn({100, 6}, true, {"", 0});
  EXPECT_EQ(Rgb(tall.pixel(30, 0)), "255,0,0");
  EXPECT_EQ(Rgb(tall.pixel(25, 3)), "255,0,0");
  EXPECT_EQ(Rgb(tall.pixel(30, 5)), "0,0,255");
  EXPECT_EQ(Rgb(tall.pixel(99, 3)), "0,0,255");
  EXPECT_EQ(Rgb(tall.pixel(30, 3)), Rgb(qRgb(255, 0, 255)));
  EXPECT_EQ(Rgb(tall.pixel(10, 3)), Rgb(qRgb(255, 0, 255)));
}

// An entry is recorded before the entries of its own menu, and those before its next sibling. That
// makes MENU_CN, two branches of 1 + 3 x 3 = 10 records, and two plain commands: 23.
TEST(QovMenuRecords, EveryItemOfANestedMenuDepthFirst) {
  CQovMenu menu;
  menu.LoadMenu(EventMenuTable());
  menu.MakeOwnerDrawn(menu.Menu());
  std::vector<std::pair<std::string, int>> expected = {{"MENU_CN", -1}, {"选项前添加    ", -1}};
  // press is the lambda's own copy and goes up with each command, so the numbers carry on from one
  // button to the next.
  auto buttons = [&](int press) {
    for (const char* button : {"左键   ", "右键", "中键"}) {
      expected.push_back({button, -1});
      expected.push_back({"按下  ", press++});
      expected.push_back({"释放", press++});
    }
  };
  buttons(32802);
  expected.push_back({"选项后添加 ", -1});
  buttons(32809);
  expected.push_back({"修改延迟", 32780});
  expected.push_back({"删除此项", 32781});
  // Asserted, so that a wrong count stops the test before the loop reads records by index.
  ASSERT_EQ(menu.ItemCount(), 23);
  std::vector<std::pair<std::string, int>> recorded;
  for (int i = 0; i < menu.ItemCount(); ++i)
    recorded.push_back(
        {menu.Items()[static_cast<std::size_t>(i)].text.toStdString(), menu.Items()[static_cast<std::size_t>(i)].id});
  EXPECT_EQ(recorded, expected);
}

// Of 31 entries, 30 get a record. The separator at index 10 takes one too, which is why the last
// record, at index 29, is "item 29".
TEST(QovMenuRecords, ItemsPastThirtyKeepThePlatformLookAndTheirCommands) {
  MenuResource table{"", -1, {}};
  for (int i = 0; i < 31; ++i)
    table.items.push_back(i == 10 ? MenuResource{"", 0} : MenuResource{QString("item %1").arg(i), 40000 + i});
  CQovMenu menu;
  menu.LoadMenu(table);
  menu.MakeOwnerDrawn(menu.Menu());
  EXPECT_EQ(menu.ItemCount(), CQovMenu::Capacity);
  EXPECT_EQ(menu.Items()[29].text, "item 29");
  std::vector<int> commands;
  QObject::connect(&menu, &CQovMenu::Command, [&](int id) { commands.push_back(id); });
  // Index 30 is the one entry without a record; triggering it still has to send its number through
  // Command.
  menu.Menu()->actions().at(30)->trigger();
  EXPECT_EQ(commands, std::vector<int>{40030});
  EXPECT_EQ(menu.Menu()->actions().at(30)->data().toInt(), 40030);
}

// The menus as a user sees them: shown, drawn by the menu widgets, driven by keys.
class ShownQovMenu : public testing::Test {
 protected:
  void SetUp() override {
    menu_.LoadMenu(EventMenuTable());
    menu_.MakeOwnerDrawn(menu_.Menu());
    QObject::connect(&menu_, &CQovMenu::Command, [this](int id) { commands_.push_back(id); });
  }

  // A failed assertion can leave a menu open, and it would then receive the keys of the next test.
  // Closing goes on until no popup is active, as nested menus are popups of their own.
  void TearDown() override {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  // The popup is looked up at every key, because opening or leaving a nested menu changes which
  // one is active. Events are processed afterwards so that the menu has settled before the next
  // key. A failed assertion here ends only this helper, not the test that called it.
  static void Key(int key) {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    QApplication::processEvents();
  }

  CQovMenu menu_;
  std::vector<int> commands_;
};

TEST_F(ShownQovMenu, ACommandOfTheThirdLevelArrivesWithItsOwnNumber) {
  // SubMenu(0) is the menu behind MENU_CN, the one top entry.
  QMenu* shown = menu_.SubMenu(0);
  ASSERT_NE(shown, nullptr);
  shown->popup(QPoint(10, 10));
  ASSERT_TRUE(Eventually([&] { return shown->isVisible(); }, [] { QApplication::processEvents(); }));
  // 选项后添加 → 右键 → 释放
  Key(Qt::Key_Down);
  // The first Down highlights the first entry, the second moves to the next. Right opens that
  // entry's menu with its first item highlighted, so one more Down there reaches the second.
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  // The second branch starts at 32809 and the second button's release is three further on. The
  // same text stands in six places of the table, so only the number tells which one was chosen.
  EXPECT_EQ(commands_, std::vector<int>{32812});
  EXPECT_FALSE(shown->isVisible());
}

TEST_F(ShownQovMenu, TheMenuWidgetDrawsItsItemsFromTheRecords) {
  QMenu* shown = menu_.SubMenu(0);
  shown->popup(QPoint(10, 10));
  ASSERT_TRUE(Eventually([&] { return shown->isVisible(); }, [] { QApplication::processEvents(); }));
  QAction* highlighted = shown->actions().at(2);  // 修改延迟
  QAction* plain = shown->actions().at(3);        // 删除此项
  // Highlights the entry directly, without depending on where the mouse pointer is.
  shown->setActiveAction(highlighted);
  const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect h = shown->actionGeometry(highlighted), p = shown->actionGeometry(plain);
  EXPECT_EQ(h.height(), 20);
  EXPECT_EQ(p.height(), 20);
  EXPECT_EQ(h.width(), 72 + 14);  // the widest, "选项前添加    ", and a check mark's room
  // Column 3 lies between the frame and the text, so it shows the bare gradient, with the same
  // steps as when DrawItem is called directly.
  for (int row = 1; row <= 18; ++row)
    EXPECT_EQ(Rgb(picture.pixel(h.left() + 3, h.top() + row)), Rgb(qRgb(0, 14 * (row - 1), 255))) << row;
  EXPECT_EQ(Rgb(picture.pixel(p.left() + 3, p.top() + 10)), "0,120,153");
}

}  // namespace
}  // namespace korvane
