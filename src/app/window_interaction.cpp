// The main window's pointer handlers: hot items, the press and release actions of the three
// pages, page changes, the function pop-up, the window drag, minimise and hide, and the window's
// menu with the About box.
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/settings_template.h"
#include "device/blink_thread.h"
#include "device/device_state.h"
#include "device/led_preview_thread.h"
#include "device/profile_download.h"
#include "device/window_hooks.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/recorder.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "profile/settings_file.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "skin/window_shape.h"
#include "ui/function_menu.h"
#include "ui/hit_test.h"
#include "ui/ui_state.h"
#include "ui/warning_dialog.h"

namespace korvane {
namespace {

// Both ends count, so a range with first 5 and last 7 takes in 5, 6 and 7.
bool Between(std::int32_t value, int first, int last) { return value >= first && value <= last; }

}  // namespace

// X sends the moves and the release of a press to the window that got the press, wherever the
// pointer goes: those over an open function list are that list's.
bool CQOV_GMouseDlg::HandToFunctionList(QMouseEvent* event) {
  const QPoint screenPoint = event->globalPosition().toPoint();
  QWidget* list = FunctionListAt(screenPoint);
  if (!list) return false;
  // The event is rebuilt because its local position is relative to this window: mapFromGlobal
  // gives the same screen point in the list's coordinates. A true result tells the caller to stop,
  // so one event does not act on both widgets.
  QMouseEvent handed(event->type(), list->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(list, &handed);
  return true;
}

void CQOV_GMouseDlg::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    // The whole distance since the press is added to the starting position, so rounding or skipped
    // moves cannot add up. With the window at (100, 100), a press at (150, 120) and the pointer
    // now at (180, 125), it moves to (130, 105).
    move(windowStart_ + event->globalPosition().toPoint() - dragStart_);
    return;
  }
  if ((event->buttons() & Qt::LeftButton) && HandToFunctionList(event)) return;
  const QPoint point = event->position().toPoint();
  // A move outside the shape changes nothing: the hot items stay as the last move inside left
  // them.
  if (InWindowShape(*this, point)) OnPointerMove(point);
}

void CQOV_GMouseDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && InWindowShape(*this, point))
    OnLeftPress(point, event->globalPosition().toPoint());
}

void CQOV_GMouseDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The window manager's move swallows the release that ends it; the window's own move does too.
  if (dragging_) {
    dragging_ = false;
    return;
  }
  if (HandToFunctionList(event)) return;
  const QPoint point = event->position().toPoint();
  if (InWindowShape(*this, point)) OnLeftRelease(point);
}

void CQOV_GMouseDlg::keyPressEvent(QKeyEvent* event) {
  // The lists do not take the focus from the window: Escape here closes them too.
  if (event->key() == Qt::Key_Escape && PopUp.FunctionMenuOpen) return CloseFunctionLists();
  QWidget::keyPressEvent(event);
}

// Sets the three hot items that the press and release handlers later act on. How far the main
// layout is searched depends on CurrentPage.
void CQOV_GMouseDlg::OnPointerMove(QPoint point) {
  MainHotItem = HitTestItems(MainLayout, LastMainHitItemOn(CurrentPage), point.x(), point.y());
  ColorHotItem = HitTestItems(ColorLayout, LastColorHitItem, point.x(), point.y());
  AdvanceHotItem = HitTestItems(AdvanceLayout, LastAdvanceHitItem, point.x(), point.y());
  // One paint shows every change of the three hot items.
  bool changed = false;
  for (auto [hot, shown] : {std::pair{&MainHotItem, &shownMainHotItem_}, std::pair{&ColorHotItem, &shownColorHotItem_},
                            std::pair{&AdvanceHotItem, &shownAdvanceHotItem_}}) {
    // Compared with what was last painted, so moving about within one item costs no paint.
    if (*hot == *shown) continue;
    *shown = *hot;
    changed = true;
  }
  if (changed) PaintHover();
}

void CQOV_GMouseDlg::PaintHover() {
  if (CurrentPage == AdvancedPage) repaint(MacroPageRepaintRegion);
  else repaint();
}

// The press acts on the hot items from the last OnPointerMove, not on its own position, hence the
// unnamed point. The screen point serves as the anchor of a window drag.
void CQOV_GMouseDlg::OnLeftPress(QPoint, QPoint screenPoint) {
  if (MainHotItem != NoItem || ColorHotItem != NoItem || AdvanceHotItem != NoItem) {
    ButtonHeld = true;
    update();
  }
  switch (CurrentPage) {
    case MainPage: PressOnMainPage(screenPoint); break;
    case AdvancedPage: PressOnAdvancedPage(screenPoint); break;
    case ColorPage: PressOnColorPage(screenPoint); break;
    default: break;
  }
}

void CQOV_GMouseDlg::PressOnMainPage(QPoint screenPoint) {
  // Every press on the main page first closes an open pop-up, wherever it lands.
  if (PopUp.FunctionMenuOpen) {
    DestroyFunctionMenu();
    PopUp.FunctionMenuOpen = false;
  }
  // The chain below turns an item number into an index by subtracting the first item of its range:
  // FirstDpiSelectItem + 2 selects level 2, counted from 0. Items that act on release, such as
  // CloseItem, have no branch here.
  const std::int32_t item = MainHotItem;
  if (item == NoItem) DragWindow(screenPoint);
  else if (item == AdvancedTabItem) GoToPage(AdvancedPage);
  else if (item == ColorTabItem) GoToPage(ColorPage);
  else if (item == ImportProfileItem) ImportProfileControl();
  else if (item == ExportProfileItem) ExportProfileControl();
  else if (item == SaveItem) {
    const bool saved = SaveProfile(ConfigFilePath, CurrentProfileNumber);
    update();
    if (!saved) TellNotSaved(ConfigFilePath);
  } else if (Between(item, FirstButtonItem, LastButtonItem)) OpenFunctionMenu(item);
  else if (Between(item, FirstDpiEnableItem, LastDpiEnableItem))
    ToggleDpiLevelEnabled(item - FirstDpiEnableItem);
  else if (Between(item, FirstWheelItem, FirstWheelItem + 1)) SetWheelMode(item - FirstWheelItem);
  else if (Between(item, FirstDpiSelectItem, LastDpiSelectItem))
    SelectDpiLevel(item - FirstDpiSelectItem);
  else if (Between(item, FirstDpiStopItem, LastMainHitItem))
    SetDpiStep(DpiLevelOfStopItem(item), DpiStepOfStopItem(item));
}

void CQOV_GMouseDlg::PressOnAdvancedPage(QPoint screenPoint) {
  if (MainHotItem == MainTabItem) return GoToPage(MainPage);
  if (MainHotItem == ColorTabItem) return GoToPage(ColorPage);
  switch (AdvanceHotItem) {
    case ImportMacrosItem: ImportMacros(); break;
    case ExportMacrosItem: ExportMacros(); break;
    case AddMacroItem: AddMacro(); break;
    case DeleteMacroItem: DeleteMacro(); break;
    case RecordItem: ToggleRecording(); break;
    case RepeatCountItem: SetRepeatCount(); break;
    case RepeatModeItem: ToggleRepeatMode(); break;
    case MacroModeItem: ToggleMacroMode(); break;
    case FirstPointerSpeedItem:
    case FirstPointerSpeedItem + 1:
    // The speed is the item number itself, with no first item subtracted, unlike the LED mode on
    // the colour page. Renumbering these layout items would therefore change the speed that is
    // set.
    case LastPointerSpeedItem: SetPointerSpeed(static_cast<std::uint8_t>(AdvanceHotItem)); break;
    case NoItem:
      // A drag needs both layouts to be without a hot item. Close, minimise and the other release
      // actions belong to the main layout, and a drag started on one would make mouseReleaseEvent
      // return before OnLeftRelease.
      if (MainHotItem == NoItem) DragWindow(screenPoint);
      break;
    default: break;
  }
}

void CQOV_GMouseDlg::PressOnColorPage(QPoint screenPoint) {
  if (MainHotItem == MainTabItem) return GoToPage(MainPage);
  if (MainHotItem == AdvancedTabItem) return GoToPage(AdvancedPage);
  if (Between(ColorHotItem, FirstLedModeItem, LastLedModeItem))
    SetLedMode(static_cast<std::uint8_t>(ColorHotItem - FirstLedModeItem));
  else if (ColorHotItem == NoItem && MainHotItem == NoItem) DragWindow(screenPoint);
}

// Runs the actions that wait for the button to come up. What counts is the item hot now, not the
// one that was pressed, so sliding off an item before letting go leaves its action undone.
void CQOV_GMouseDlg::OnLeftRelease(QPoint) {
  ButtonHeld = false;
  update();
  const std::int32_t item = MainHotItem;
  if (item == CloseItem) {
    // Back to what the mouse holds, except the DPI level, which the mouse's own DPI buttons may
    // have changed since the download.
    MainHotItem = NoItem;
    // Written before the load, which reads the same profile number from the same file and so finds
    // the current level there.
    SaveDpiLevel(ConfigFilePath, SnapshotProfileNumber);
    LoadProfile(ConfigFilePath, SnapshotProfileNumber, false);
    ShowSettingsNotices();
    HideToTray();
    update();
  } else if (item == ApplyItem) {
    if (!DownloadProfile()) TellNotSaved(ConfigFilePath);
  } else if (Between(item, FirstProfileItem, LastProfileItem)) {
    CurrentProfileNumber = ProfileOfItem(item);
    LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
    update();
    ShowSettingsNotices();
  } else if (item == MinimiseItem) {
    // Cleared by hand, since no pointer move over the window may follow to clear it, and the item
    // would still be painted as hot when the window comes back.
    MainHotItem = NoItem;
    // A posted request, as the system menu's minimise would be.
    QMetaObject::invokeMethod(
        this, [this] { OnSystemCommand(MinimizeCommand); }, Qt::QueuedConnection);
  } else if (item == HideItem) {
    MainHotItem = NoItem;
    HideToTray();
  } else if (item == RestoreDefaultsItem) {
    const bool reset = ResetProfiles();
    RestoreDefaultMacros();
    // The download stands first in the condition so that it runs even when the reset failed; with
    // the operands swapped, a failed reset would skip it. Either failure leads to the same single
    // message.
    if (!DownloadProfile() || !reset) TellNotSaved(ConfigFilePath);
    ShowSettingsNotices();
  }
}

// The macro controls live as long as the advanced page is shown: made on entering it, destroyed on
// leaving it. Returning early for the page already shown keeps a second set from being made.
void CQOV_GMouseDlg::GoToPage(int page) {
  const int from = CurrentPage;
  if (page == from) return;
  // Stored before a thread is started: BlinkThread tests CurrentPage before its first burst and
  // would end at once if it still saw the old page.
  CurrentPage = page;
  if (page == MainPage) {
    // A run from an earlier visit may still be in its burst; it sees the page again at its next
    // check and carries on. With DriverRunning at 1 a new run ends without a flip.
    if (BlinkThreadRunning == 0) StartBlinkThread();
    if (from == AdvancedPage) DestroyMacroControls();
    update();
  } else if (page == AdvancedPage) {
    CreateMacroControls();
    // repaint() draws at once, so the page is on screen before the list is filled; the second call
    // shows the filled list.
    repaint(MacroPageRepaintRegion);
    RefreshMacroList();
    repaint(MacroPageRepaintRegion);
  } else {
    if (LedPreviewThreadRunning == 0) StartLedPreviewThread();
    if (from == AdvancedPage) DestroyMacroControls();
    update();
  }
}

void CQOV_GMouseDlg::ImportProfileControl() {
  if (!ChooseFile) return;
  // An empty result means there is no file to import, and the profile stays as it is.
  if (const std::optional<std::filesystem::path> path = ChooseFile(this, ProfileImportChooser)) {
    const ImportResult imported = ImportProfile(*path);
    if (imported == ImportResult::NoProfile) return ShowMessageBox(NoProfileToImportMessage);
    update();
    ShowSettingsNotices();
  }
}

void CQOV_GMouseDlg::ExportProfileControl() {
  if (!ChooseFile) return;
  if (const std::optional<std::filesystem::path> path = ChooseFile(this, ProfileExportChooser)) {
    const bool saved = ExportProfile(*path);
    update();
    if (!saved) TellNotSaved(*path);
  }
}

void CQOV_GMouseDlg::TellNotSaved(const std::filesystem::path& file) {
  // The write itself logged its errno.
  ShowMessageBox(QCoreApplication::translate(TextContext, NotSavedMessage).arg(QString::fromStdString(file.string())).toStdString());
}

// Opens the function list under a button's field. The item doubles as the index into MainLayout,
// so item numbers and layout order must stay in step.
void CQOV_GMouseDlg::OpenFunctionMenu(int item) {
  const LayoutItem& field = MainLayout[static_cast<std::size_t>(item)];
  EditedButtonItem = item;
  const QPoint corner = mapToGlobal(QPoint(0, 0));
  PopupLeft = corner.x() + field.x;
  // The list's top left corner meets the field's bottom left corner. With the window at (300, 200)
  // and a field at (40, 100) that is 20 high, the list opens at (340, 320).
  PopupTop = corner.y() + field.y + field.height;
  // When no other button carries the left click, changing this one could leave the mouse without
  // it, so the user is asked first. Cancelling opens no list, though EditedButtonItem and the
  // pop-up position are already set.
  if (!OtherButtonHasLeftClick(ButtonOfItem(item))) {
    WarningDlg warning(this);
    if (warning.exec() == WarningDlg::Cancelled) return;
  }
  auto* menu = new CMenuDlg(this);
  PopUp.FunctionMenu = menu;
  menu->setGeometry(PopupLeft, PopupTop, MenuWindowSize.width(), MenuWindowSize.height());
  PopUp.FunctionMenuOpen = true;
  // show() returns at once and the window goes on receiving events, which is why presses, Escape
  // and handed-over moves must deal with an open list. The pointer and the flag are both set by
  // then.
  menu->show();
}

void CQOV_GMouseDlg::DragWindow(QPoint screenPoint) {
  // The window manager is asked to do the move. If there is no native window or it refuses, the
  // window moves itself: mouseMoveEvent follows the pointer until the release clears dragging_.
  if (QWindow* window = windowHandle(); window && window->startSystemMove()) return;
  dragging_ = true;
  dragStart_ = screenPoint;
  windowStart_ = pos();
}

void CQOV_GMouseDlg::HideToTray() {
  const bool inTray = AddTrayIcon && AddTrayIcon();
  showMinimized();
  // Hidden only when a tray icon was added; otherwise the window stays minimised, so that the user
  // still has a way to bring it back.
  if (inTray) hide();
}

void CQOV_GMouseDlg::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint p = event->pos();
  // The menu opens only in the band at the top, and not over a header item.
  if (p.y() < WindowMenuBandHeight && HitTestItems(MainLayout, LastHeaderItem, p.x(), p.y()) == NoItem)
    OpenWindowMenu(event->globalPos());
}

void CQOV_GMouseDlg::OpenWindowMenu(QPoint screenPoint) {
  QMenu menu(this);
  QAction* about = menu.addAction(QString::fromUtf8(AboutItemText));
  // exec blocks until the menu closes, so a menu on the stack is enough. Dismissing it gives null,
  // which never equals the About action.
  if (menu.exec(screenPoint) == about) OnSystemCommand(AboutCommand);
}

void CQOV_GMouseDlg::OnSystemCommand(int command) {
  // The low four bits are the system's own.
  const int masked = command & ~0xF;
  if (masked == AboutCommand) ShowAboutBox(this);
  else if (masked == MinimizeCommand) showMinimized();  // a taskbar entry, no tray icon
}

}  // namespace korvane
