// The function pop-ups: a ten-row list under a button field of the main page (CMenuDlg) and,
// beside it, the second list of a category row (CSubMenuDlg). Both are frameless windows owned
// by the window that opens them, painted from the skin's menu pictures, with the row under the
// pointer hot and the action on release of the left button. Neither closes when it loses the
// focus or the pointer; Escape and Enter only hide a list.
//
// A release on rows 1..6 assigns function code = row; rows 7..10 act by hover, opening the second
// list of their category (FunctionCategories in the function catalogue: its rows, its codes and
// where it goes). Its rows show FunctionTexts of their codes, the macro category's the names of
// macros 1..MacroCount.
//
// The second list's left edge is the first list's right edge (its screen left + MenuItemWidth);
// its top is T + SubMenuTopRows * h, with T the first list's screen top and h its row height:
// one row above for row 7, two below for row 8, level for row 10, and for row 9 so that the
// macros end level with it. Both lists stay on the screen: one that would run off its bottom
// moves up, a second list that would run off its right edge opens left of the first.
//
// Rows are numbered from 1; row r covers y from (r - 1) * h to r * h - 1. The first list tests
// rows 1..12, of which only 1..10 and the first pixel line of row 11 lie in its shape: that line
// can be hot (it shows the over picture and does nothing).
//
// The lists are windows of their own, but the left button may be pressed on the main window's
// button field and released over a list: X then sends the moves and the release to the main
// window (the window that got the press), which hands them to the list under the pointer
// (FunctionListAt), so that a row is chosen as if it had been clicked.
//
// Whenever the first list hides (a choice, a press elsewhere that destroys it, Escape, a modal
// dialog opened by that press) its second list goes with it at once; Escape in either list, or in
// the main window while they are open, closes both.
//
// Every repaint request of the first list closes the open second list and opens a new one while a
// category row is hot: moving onto a category opens its list, moving onto rows 1..6 closes it, a
// press on a category replaces it. A choice in the second list closes both lists through the main
// window's next paint (CloseFunctionMenu), which is made at once: the paint acts on the request
// before it composes anything.
//
// Everything here runs on the window thread (W). The pop-up's state is the window's own
// (FunctionMenuState, held in ui/window_state.h's WindowState); a test builds a fresh one:
//
//   name               type           writers                          readers          starts as
//   PopUp              FunctionPopUp  W (the lists, the main window's  W                no lists, no
//                                     press and paint)                                  requests
//   MenuHotRow         int32          W (first list)                   W (its paint)    NoRow
//   MenuHeld           bool           W (first list)                   W (its paint)    false
//   SubMenuItemCount   int32          W (second list)                  W                0
//   LastSubMenuChoice  int32          W (second list)                  W                0
#pragma once

#include <cstdint>

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "profile/function_catalogue.h"
#include "skin/layout.h"
#include "ui/picture_cache.h"
#include "ui/window_thread_only.h"

namespace korvane {

class CSubMenuDlg;
struct WindowState;

inline constexpr char MenuTitle[] = "MainMenuDlg";
constexpr QSize MenuWindowSize(300, 300);
constexpr QSize SubMenuWindowSize(300, 400);
constexpr int MenuHitRowCount = 12;     // rows its hit test tries (MenuRowCount and more)
constexpr int NoRow = 255;

// The open pop-up: its two windows and what the main window is to do with them.
// Every field is window-thread state (debug builds check each touch).
struct FunctionPopUp {
  // The first list. It may destroy itself, so the reference goes null when its window is gone.
  WindowThreadPointer<QWidget> FunctionMenu;
  // A FunctionMenu was created and the main window has not destroyed it yet.
  WindowThreadOnly<bool> FunctionMenuOpen = false;
  // Set by the second list after a choice: the main window's next paint destroys FunctionMenu.
  WindowThreadOnly<bool> CloseFunctionMenu = false;
  WindowThreadPointer<CSubMenuDlg> SubMenu;  // the open second list
  WindowThreadOnly<bool> SubMenuOpen = false;
};

// The open pop-up and its rows' state, one set for every pop-up of a window.
struct FunctionMenuState {
  FunctionPopUp PopUp;
  WindowThreadOnly<std::int32_t> MenuHotRow = NoRow;     // first-list row under the pointer, or NoRow
  WindowThreadOnly<bool> MenuHeld = false;               // left button held in the first list
  WindowThreadOnly<std::int32_t> SubMenuItemCount = 0;   // rows of the second list
  WindowThreadOnly<std::int32_t> LastSubMenuChoice = 0;  // function code of the last second-list choice
};

// Where a list of size goes so that all of it can be reached: wanted, moved up and left as far
// as needed to end inside the available area of the screen that holds wanted's corner (its top
// and left edges win on a screen too small for it).
QPoint KeepOnScreen(QPoint wanted, QSize size);
QPoint KeepInside(QRect wanted, QRect area);

// Where the list of a field goes: below the field, or above it where the screen has no room
// below, so that the list never covers the field it was opened from; kept on the screen (over
// the field only where neither side has room for the list).
QPoint KeepOffField(QRect field, QSize size);
QPoint KeepOffField(QRect field, QSize size, QRect area);

// The visible list of popUp whose shape holds the screen point (the second list first, as it may
// lie over the first), or null.
QWidget* FunctionListAt(const FunctionPopUp& popUp, QPoint screenPoint);

// Hides both lists, as Escape does; they are destroyed later, as after any other hide.
void CloseFunctionLists(FunctionPopUp& popUp);

// Destroys FunctionMenu's window; nothing when it is already gone. The window goes at once, the
// object once control is back in the event loop, so this is safe from the pop-ups' own handlers.
void DestroyFunctionMenu(FunctionPopUp& popUp);

// The main window's paint, before it composes: when CloseFunctionMenu asks for it, clears the
// request and destroys FunctionMenu.
void ActOnCloseFunctionMenu(FunctionPopUp& popUp);

// The row r (first .. last) whose band holds y, for x inside the row width; NoRow for none.
std::int32_t HitTestRows(QSize row, int last, QPoint point);

// Row size of a list from its mask picture: the picture's width and its height / rows (dropping
// the remainder). Where the mask cannot be read the normal picture stands in, as it holds the same
// rows; without either the rows are empty and nothing shows.
QSize ListRowSize(PictureCache& pictures, const char* mask, const char* normal, int rows);

// The second list of first-list row `category` (7..10): its rows, the code and text of row a (in
// the skin's FunctionTexts).
int SubMenuRowCount(std::int32_t category);
std::int32_t SubMenuCode(std::int32_t category, int a);
QString SubMenuText(const SkinLayout& skin, std::int32_t category, int a);

// The lists' pictures, row.width() x (rows x row.height() + 1): the normal picture with the hot
// row's strip from the over picture (down while held) and the row texts, centred, red on the hot
// row and white elsewhere; the texts are the skin's.
QImage ComposeMenuPicture(const SkinLayout& skin, PictureCache& pictures, QSize row, std::int32_t hotRow, bool held);
QImage ComposeSubMenuPicture(const SkinLayout& skin, PictureCache& pictures, QSize row, std::int32_t category, int rows,
                             std::int32_t hotRow, bool held);

// The first-level list, window title "MainMenuDlg", shaped to its ten rows and a closing line.
class CMenuDlg : public QWidget {
 public:
  // owner is the main window: it is repainted once a choice is made; window is its state (the
  // pop-up's rows, and the EditedButtonItem a choice assigns).
  CMenuDlg(QWidget* owner, WindowState& window);

  QSize RowSize() const { return row_; }  // MenuItemWidth x MenuItemHeight
  WindowState& Window() const { return window_; }
  int TotalHeight() const { return totalHeight_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The repaint request, with the second list closed and reopened as the hot row says.
  void Repaint();
  void OpenSubMenu();

  QWidget* owner_;
  WindowState& window_;
  QSize row_;
  int totalHeight_ = 0;
  PictureCache pictures_;
};

// The second-level list of the first list's hot category, owned by that list.
class CSubMenuDlg : public QWidget {
 public:
  explicit CSubMenuDlg(CMenuDlg* menu);

  QSize RowSize() const { return row_; }  // SubItemWidth x SubItemHeight
  int TotalHeight() const { return totalHeight_; }
  // Nothing of the list can show: it has no rows.
  bool Empty() const { return totalHeight_ == 0; }
  std::int32_t HotRow() const { return hotRow_; }  // SubMenuHotRow
  bool Held() const { return held_; }              // SubMenuHeld

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The pop-up's state, the first list's window's.
  FunctionMenuState& Menu() const;

  CMenuDlg* menu_;
  QSize row_;
  int totalHeight_ = 0;
  std::int32_t hotRow_ = NoRow;
  bool held_ = false;
  PictureCache pictures_;
};

}  // namespace korvane
