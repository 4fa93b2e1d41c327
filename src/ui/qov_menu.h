// The program's two pop-up menus (the event list's and the tray's), drawn in the program's own
// colours: white text on a teal band, a blue-to-cyan gradient under the highlighted item.
//
// A menu is written down once as a small table (MenuResource), loaded into a CQovMenu, and then
// made owner drawn: every item of it and of its sub-menus gets a record of its text and command
// number, and from then on the item is measured and drawn from that record alone.
//
// Sizes and colours of an owner-drawn item (as red, green, blue):
//   width   8 px a character of the recorded text, trailing blanks included; a menu shows every
//           row as wide as its widest item plus 14 px, the room the platform adds for a check mark;
//           wider where the text in the menu's font needs more (Chinese in a desktop font of 10
//           points and up): 10 px, the text without its trailing blanks, then 16 px before a
//           sub-menu's arrow or 4 px before the edge
//   height  20 px; a separator 1 px
//   plain item        filled with 0,120,153
//   highlighted item  a one-pixel frame in the painter's current pen, then each inner row y
//                     (0 .. H-1 of the inner height H) in start + trunc((end - start) / H) * y per
//                     channel, modulo 256, from 0,0,255 towards 0,255,255 (at height 20 the rows
//                     run 0,0,255 .. 0,238,255: the truncated step never reaches the end colour)
//   separator         a three-dimensional frame from 25 px in: top and left edges 255,0,0, bottom
//                     and right edges 0,0,255, drawn in that order (a 1-px separator is one blue row)
//   text              255,255,255, 10 px in, one line, vertically centred, the menu's font
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <QMenu>
#include <QObject>
#include <QString>

class QPainter;
class QRect;
class QSize;
class QStyle;

namespace korvane {

// One entry of a menu table: a command (id > 0), a separator (id 0, no text) or an entry that
// opens a sub-menu (id -1, with its items).
struct MenuResource {
  MenuResource(QString text, int id, std::vector<MenuResource> items = {})
      : text(std::move(text)), id(id), items(std::move(items)) {}

  QString text;
  int id;
  std::vector<MenuResource> items;
};

// What an owner-drawn item is drawn from: its text as the table has it and its command number
// (-1 for an item that opens a sub-menu, 0 for a separator).
struct MenuItemRecord {
  QString text;
  int id = 0;
};

class CQovMenu : public QObject {
  Q_OBJECT

 public:
  // Records one object holds. Items past the last record keep the platform's look; their
  // commands still arrive.
  static constexpr int Capacity = 30;

  CQovMenu();
  ~CQovMenu() override;

  // Builds the menu of a table: the table's own entry is the menu itself, its items the menu's
  // items. A menu loaded again replaces the former one (its records go with it).
  void LoadMenu(const MenuResource& table);

  // The loaded menu; SubMenu(p) the sub-menu that its item at position p opens (null if none).
  QMenu* Menu() const { return menu_.get(); }
  QMenu* SubMenu(int position) const;

  // Records every item of m and of its sub-menus, depth first, and makes them owner drawn.
  // Applied once to the whole loaded menu.
  void MakeOwnerDrawn(QMenu* m);

  const std::array<MenuItemRecord, Capacity>& Items() const { return items_; }
  int ItemCount() const { return itemCount_; }

  // The size of an owner-drawn item, and its drawing into rect (highlighted when selected).
  static QSize MeasureItem(const MenuItemRecord& record);
  static void DrawItem(QPainter& painter, const QRect& rect, bool selected, const MenuItemRecord& record);

 signals:
  // A command chosen in the menu or any of its sub-menus, with its number.
  void Command(int id);

 private:
  void Fill(QMenu* menu, const MenuResource& table);

  std::unique_ptr<QStyle> style_;  // outlives the menus drawn with it
  std::unique_ptr<QMenu> menu_;
  std::array<MenuItemRecord, Capacity> items_{};
  int itemCount_ = 0;
};

}  // namespace korvane
