/*
 * Runs the two pop-up lists that assign a function to the button being edited. Moving over the
 * first list sets its hot row, and on a category row a second list opens beside it. A release on a
 * direct row assigns that row's number, while a release in the second list assigns a code computed
 * from category and row, then asks through CloseFunctionMenu for both lists to go. The lists share
 * their state through the window's FunctionMenuState, and rows count from 1, with NoRow for none.
 */
#include "ui/function_menu.h"

#include <algorithm>
#include <functional>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "macro/macro_record.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "skin/skin_files.h"
#include "ui/hit_test.h"
#include "ui/window_painting.h"
#include "ui/window_state.h"

namespace korvane {

namespace {

// A window of the pop-ups: frameless, owned by its opener and kept above it, never closed by a
// lost focus, with the pointer followed while no button is held. Like a menu it bypasses the
// window manager (override-redirect on X11): no taskbar or pager entry, no focus taken from the
// main window, which therefore handles Escape for the lists.
void MakePopUpWindow(QWidget& window, QSize size) {
  window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
  // Qt erases no background before a paint; the composed picture covers the masked area itself.
  window.setAttribute(Qt::WA_OpaquePaintEvent);
  window.setAttribute(Qt::WA_NoSystemBackground);
  window.setMouseTracking(true);
  window.resize(size);
}

// Destroys a pop-up's window from any of the pop-ups' handlers: gone at once, deleted once the
// event loop runs.
void DestroyPopUp(QWidget* window) {
  if (!window) return;
  window->hide();
  window->deleteLater();
}

// Builds a list in layers: black, the normal picture, the hot row's strip from the over or down
// picture, then the centred texts. The strip comes from the same place in its picture as it takes
// in the list: with rows of 20 px, row 3 is copied from y 40 to y 40.
QImage ComposeList(PictureCache& pictures, const PagePictures& files, QSize row, int rows, std::int32_t hotRow,
                   bool held, const std::function<QString(int)>& text) {
  // One pixel more than the rows need, as in the dialogs' totalHeight_: 10 rows of 20 px give 201.
  const int height = rows > 0 ? rows * row.height() + 1 : 0;
  QImage picture(row.width(), height, QImage::Format_RGB32);
  // A list without rows, or a row size of 0 x 0 after unreadable pictures, ends here, because a
  // painter cannot work on a null image.
  if (picture.isNull()) return picture;
  picture.fill(Qt::black);
  QPainter p(&picture);
  const QImage& normal = pictures.Get(SkinDirectory / files.normal);
  if (!normal.isNull()) p.drawImage(0, 0, normal);
  if (hotRow != NoRow && hotRow >= 1) {
    const QImage& strip = pictures.Get(SkinDirectory / (held ? files.down : files.over));
    const QRect r(0, (hotRow - 1) * row.height(), row.width(), row.height());
    if (!strip.isNull()) p.drawImage(r.topLeft(), strip, r);
  }
  p.setFont(WindowFont());
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics m(p.font());
  for (int i = 1; i <= rows; ++i) {
    const QString t = text(i);
    p.setPen(i == hotRow ? HotTextColour : TextColour);
    // A text wider than its row gets a negative x and is cut at both ends.
    const int x = (row.width() - m.horizontalAdvance(t)) / 2;
    const int y = (i - 1) * row.height() + (row.height() - m.height()) / 2;
    // drawText expects the baseline, so the ascent is added to the top of the text.
    p.drawText(x, y + m.ascent(), t);
  }
  return picture;
}

}  // namespace

// Shifts the rectangle left and up to fit, then right and down. The left and top edges are
// corrected last, so a rectangle larger than the area keeps its top-left corner visible. QRect's
// right() is left + width - 1, hence the + 1: in an area of x 0..1919 a width of 200 ends up at x
// 1720 at most.
QPoint KeepInside(QRect wanted, QRect area) {
  QPoint p = wanted.topLeft();
  if (wanted.right() > area.right()) p.setX(area.right() - wanted.width() + 1);
  if (wanted.bottom() > area.bottom()) p.setY(area.bottom() - wanted.height() + 1);
  p.setX(std::max(p.x(), area.left()));
  p.setY(std::max(p.y(), area.top()));
  return p;
}

QPoint KeepOnScreen(QPoint wanted, QSize size) {
  // A point on no screen is judged against the primary screen.
  QScreen* screen = QGuiApplication::screenAt(wanted);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return wanted;
  return KeepInside(QRect(wanted, size), screen->availableGeometry());
}

// Prefers the place below the field, then above it, then the side with more room, below on a tie.
// Take a field at y 100..119, an area of y 0..299 and a list 250 high: below would end at 369 and
// above would start at -150. The room is 180 below against 100 above, so below wins and KeepInside
// moves it up to y 50. In this last case the list can cover the field.
QPoint KeepOffField(QRect field, QSize size, QRect area) {
  const QRect below(QPoint(field.left(), field.bottom() + 1), size);
  const QRect above(QPoint(field.left(), field.top() - size.height()), size);
  if (below.bottom() <= area.bottom()) return KeepInside(below, area);
  if (above.top() >= area.top()) return KeepInside(above, area);
  return KeepInside(area.bottom() - field.bottom() >= field.top() - area.top() ? below : above, area);
}

QPoint KeepOffField(QRect field, QSize size) {
  // The centre decides for a field that straddles two screens.
  QScreen* screen = QGuiApplication::screenAt(field.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return QPoint(field.left(), field.bottom() + 1);
  return KeepOffField(field, size, screen->availableGeometry());
}

QWidget* FunctionListAt(const FunctionPopUp& popUp, QPoint screenPoint) {
  // The second list goes first: it is owned by the first and lies above it where they overlap.
  for (QWidget* list : {static_cast<QWidget*>(popUp.SubMenu.data()), popUp.FunctionMenu.data()}) {
    if (!list || !list->isVisible()) continue;
    if (InWindowShape(*list, list->mapFromGlobal(screenPoint))) return list;
  }
  return nullptr;
}

void CloseFunctionLists(FunctionPopUp& popUp) {
  // Hiding a visible first list runs its hideEvent, which destroys an open second list and clears
  // SubMenu.
  if (popUp.FunctionMenu) popUp.FunctionMenu->hide();
  // A second list whose first list is already gone.
  if (popUp.SubMenu) popUp.SubMenu->hide();
}

void DestroyFunctionMenu(FunctionPopUp& popUp) {
  DestroyPopUp(popUp.FunctionMenu.data());
  // Cleared by hand, because the guarded pointer would stay set until the delayed deletion.
  popUp.FunctionMenu = nullptr;
}

// Carries out the closing that a choice in the second list has asked for. The flag is cleared
// first, so each request is acted on once and other calls do nothing.
void ActOnCloseFunctionMenu(FunctionPopUp& popUp) {
  if (!popUp.CloseFunctionMenu) return;
  popUp.CloseFunctionMenu = false;
  DestroyFunctionMenu(popUp);
}

std::int32_t HitTestRows(QSize row, int last, QPoint point) {
  // A negative y must be refused before the division, which rounds towards zero: -5 / 20 + 1 would
  // give row 1. A row height of 0, from unreadable pictures, would divide by zero.
  if (point.x() < 0 || point.x() >= row.width() || point.y() < 0 || row.height() <= 0) return NoRow;
  // With rows of 20 px, y 0..19 is row 1 and y 45 is row 3.
  const int r = point.y() / row.height() + 1;
  return r <= last ? r : NoRow;
}

// Takes the row size from the mask, or from the normal picture when the mask cannot be read. The
// height is rounded down, so 245 px over 12 rows gives 20; rows must not be 0.
QSize ListRowSize(PictureCache& pictures, const char* mask, const char* normal, int rows) {
  const QImage& m = pictures.Get(SkinDirectory / mask);
  if (!m.isNull()) return QSize(m.width(), m.height() / rows);
  const QImage& n = pictures.Get(SkinDirectory / normal);
  if (!n.isNull()) return QSize(n.width(), n.height() / rows);
  return QSize(0, 0);
}

int SubMenuRowCount(std::int32_t category) {
  const FunctionCategory* c = CategoryOfRow(category);
  if (!c) return 0;
  // MacroRows marks the category whose length is the current number of macros, read afresh at each
  // call.
  return c->rows == MacroRows ? MacroCount.load() : c->rows;
}

// Codes within a category are consecutive: a codeBase of 20 and row 3 would give 23. Outside a
// category the row number itself is the code.
std::int32_t SubMenuCode(std::int32_t category, int a) {
  const FunctionCategory* c = CategoryOfRow(category);
  return c ? c->codeBase + a : a;
}

QString SubMenuText(const SkinLayout& skin, std::int32_t category, int a) {
  const FunctionCategory* c = CategoryOfRow(category);
  if (c && c->rows == MacroRows) {
    // Rows count from 1 and MacroTable from 0, so the bounds are checked before the shift by one.
    if (a < 1 || a > MacroSlotCount) return {};
    return QString::fromStdU16String(MacroTable[static_cast<std::size_t>(a - 1)].Name());
  }
  const std::int32_t code = SubMenuCode(category, a);
  if (code < 0 || code >= FunctionTextCount) return {};
  return QString::fromStdString(skin.FunctionTexts[static_cast<std::size_t>(code)]);
}

// The first list's row number is also the index of its text and, on the direct rows, the code that
// a release assigns.
QImage ComposeMenuPicture(const SkinLayout& skin, PictureCache& pictures, QSize row, std::int32_t hotRow, bool held) {
  return ComposeList(pictures, MenuPictureFiles, row, MenuRowCount, hotRow, held, [&skin](int i) {
    return QString::fromStdString(skin.FunctionTexts[static_cast<std::size_t>(i)]);
  });
}

QImage ComposeSubMenuPicture(const SkinLayout& skin, PictureCache& pictures, QSize row, std::int32_t category, int rows,
                             std::int32_t hotRow, bool held) {
  return ComposeList(pictures, SubMenuPictureFiles, row, rows, hotRow, held,
                     [&skin, category](int a) { return SubMenuText(skin, category, a); });
}

// ---------------------------------------------------------------------------------------------
// CMenuDlg

CMenuDlg::CMenuDlg(QWidget* owner, WindowState& window) : QWidget(owner), owner_(owner), window_(window) {
  MakePopUpWindow(*this, MenuWindowSize);
  setWindowTitle(QString::fromUtf8(MenuTitle));
  row_ = ListRowSize(pictures_, MenuMaskPicture, MenuPictureFiles.normal, MenuRowCount);
  totalHeight_ = MenuRowCount * row_.height() + 1;
  // The window keeps its fixed size; the mask limits what is seen of it to the rows.
  setMask(QRegion(0, 0, row_.width(), totalHeight_));
  window_.menu.MenuHotRow = NoRow;
}

void CMenuDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!InWindowShape(*this, point)) return;
  const std::int32_t row = HitTestRows(row_, MenuHitRowCount, point);
  // Repaint destroys and rebuilds the second list, so movement within one row must stop here, or
  // the list would be recreated at every mouse move.
  if (row == window_.menu.MenuHotRow) return;
  window_.menu.MenuHotRow = row;
  Repaint();
}

void CMenuDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !InWindowShape(*this, event->position().toPoint())) return;
  window_.menu.MenuHeld = true;
  Repaint();
}

void CMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !InWindowShape(*this, event->position().toPoint())) return;
  window_.menu.MenuHeld = false;
  Repaint();
  if (window_.menu.MenuHotRow < 1 || window_.menu.MenuHotRow > LastDirectRow) return;  // categories act by hover
  AssignButtonFunction(ButtonOfItem(window_.ui.EditedButtonItem), window_.menu.MenuHotRow);
  // The main window shows the new function name at its next paint.
  if (owner_) owner_->update();
  DestroyPopUp(this);
}

void CMenuDlg::paintEvent(QPaintEvent*) {
  QPainter window(this);
  window.drawImage(0, 0,
                   ComposeMenuPicture(window_.skin, pictures_, row_, window_.menu.MenuHotRow, window_.menu.MenuHeld));
}

void CMenuDlg::keyPressEvent(QKeyEvent* event) {
  // A modeless dialog's keys: Escape and Enter end it, which only hides it (and its second list).
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) hide();
}

void CMenuDlg::hideEvent(QHideEvent*) {
  // The second list is a window of its own: hiding this one would leave it on screen until this
  // object is deleted, which a modal dialog opened at once (the warning, a file chooser) delays.
  if (!window_.menu.PopUp.SubMenuOpen) return;
  window_.menu.PopUp.SubMenuOpen = false;
  DestroyPopUp(window_.menu.PopUp.SubMenu.data());
  window_.menu.PopUp.SubMenu = nullptr;
}

// Redraws this list and brings the second one in line with the hot row. An open second list is
// replaced rather than updated, because it takes its row count and mask in its constructor. A
// press or release on a category row therefore also opens a fresh one.
void CMenuDlg::Repaint() {
  update();
  if (window_.menu.PopUp.SubMenuOpen) {
    window_.menu.PopUp.SubMenuOpen = false;
    DestroyPopUp(window_.menu.PopUp.SubMenu.data());
    window_.menu.PopUp.SubMenu = nullptr;
  }
  if (CategoryOfRow(window_.menu.MenuHotRow)) OpenSubMenu();
}

void CMenuDlg::OpenSubMenu() {
  // MenuHotRow must already be set: the constructor reads the category's row count from it.
  auto* list = new CSubMenuDlg(this);
  window_.menu.PopUp.SubMenu = list;
  window_.menu.PopUp.SubMenuOpen = true;
  const QPoint corner = mapToGlobal(QPoint(0, 0));
  const int h = row_.height();
  const FunctionCategory* category = CategoryOfRow(window_.menu.MenuHotRow);
  const int top = corner.y() + (category ? SubMenuTopRows(*category, SubMenuRowCount(window_.menu.MenuHotRow)) * h : 0);
  // Placed by the size of its visible rows, not by the window size set below, so the masked-off
  // part does not push the list away from the screen's edge.
  const QSize shown(list->RowSize().width(), list->TotalHeight());
  // With the corner at x 1700, both lists 150 px wide and a screen of x 0..1919, the wanted x of
  // 1850 is pushed back to 1770. That would overlap the first list, so the second opens at 1550.
  QPoint at = KeepOnScreen(QPoint(corner.x() + row_.width(), top), shown);
  // Squeezed against the right edge it would cover the first list: it opens on the left instead.
  if (at.x() < corner.x() + row_.width()) at.setX(std::max(0, corner.x() - shown.width()));
  list->setGeometry(at.x(), at.y(), SubMenuWindowSize.width(), SubMenuWindowSize.height());
  // A list without rows has an empty shape; a window shaped by an empty region would show whole.
  if (!list->Empty()) list->show();
}

// ---------------------------------------------------------------------------------------------
// CSubMenuDlg

CSubMenuDlg::CSubMenuDlg(CMenuDlg* menu) : QWidget(menu), menu_(menu) {
  MakePopUpWindow(*this, SubMenuWindowSize);
  row_ = ListRowSize(pictures_, SubMenuMaskPicture, SubMenuPictureFiles.normal, SubMenuMaskRowCount);
  // Counted once per list: mask, picture and hit test use this stored number, so they agree even
  // if MacroCount changes while the list is open.
  Menu().SubMenuItemCount = SubMenuRowCount(Menu().MenuHotRow);
  totalHeight_ = Menu().SubMenuItemCount > 0 ? Menu().SubMenuItemCount * row_.height() + 1 : 0;
  setMask(QRegion(0, 0, row_.width(), totalHeight_));
  hotRow_ = NoRow;
  Menu().PopUp.CloseFunctionMenu = false;
  held_ = false;
}

// The state belongs to the window and is reached through the first list, which owns this one as
// its parent.
FunctionMenuState& CSubMenuDlg::Menu() const { return menu_->Window().menu; }

void CSubMenuDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!InWindowShape(*this, point)) return;
  const std::int32_t row = HitTestRows(row_, Menu().SubMenuItemCount, point);
  if (row == hotRow_) return;
  hotRow_ = row;
  update();
}

void CSubMenuDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !InWindowShape(*this, event->position().toPoint())) return;
  held_ = true;
  update();
}

void CSubMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !InWindowShape(*this, event->position().toPoint())) return;
  held_ = false;
  if (hotRow_ == NoRow) {
    update();
    return;
  }
  // Without a category under the first list's hot row, SubMenuCode would return the bare row
  // number, which is a code of the first list; the last stored choice is assigned instead.
  std::int32_t code = Menu().LastSubMenuChoice;
  if (CategoryOfRow(Menu().MenuHotRow)) {
    code = SubMenuCode(Menu().MenuHotRow, hotRow_);
    Menu().LastSubMenuChoice = code;
  }
  AssignButtonFunction(ButtonOfItem(menu_->Window().ui.EditedButtonItem), code);
  // Set before the repaint below, which paints the main window before it returns.
  Menu().PopUp.CloseFunctionMenu = true;
  // Both lists close through the main window's paint, made at once; it destroys the first list
  // and with it this one.
  menu_->hide();
  if (QWidget* mainWindow = menu_->parentWidget()) mainWindow->repaint();
  // The hide above may already have scheduled this deletion; Qt deletes the object once however
  // often it is asked, and not before this handler has returned.
  DestroyPopUp(this);
}

void CSubMenuDlg::paintEvent(QPaintEvent*) {
  QPainter window(this);
  window.drawImage(0, 0,
                   ComposeSubMenuPicture(menu_->Window().skin, pictures_, row_, Menu().MenuHotRow,
                                         Menu().SubMenuItemCount, hotRow_, held_));
}

void CSubMenuDlg::keyPressEvent(QKeyEvent* event) {
  // Ends both lists: the first one's hide takes this one along.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    hide();
    menu_->hide();
  }
}

}  // namespace korvane
