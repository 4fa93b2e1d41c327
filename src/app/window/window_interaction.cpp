// The main window's pointer handlers: hot items, the press and release actions of the three
// pages, page changes, the function pop-up, the window drag, minimise and hide, and the window's
// menu with the About box.
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>

#include "app/window/about_box.h"
#include "app/window/main_window.h"
#include "app/window/platform_services.h"
#include "app/window/settings_template.h"
#include "device/driver.h"
#include "device/window_hooks.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_state.h"
#include "platform/ini/ini_file.h"
#include "platform/kept_aside.h"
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

bool Between(std::int32_t value, int first, int last) { return value >= first && value <= last; }

QString Translated(const char* text) { return QCoreApplication::translate(TextContext, text); }

// The header's picture buttons say what they do when the pointer rests on them.
const char* HeaderToolTip(std::int32_t item) {
  switch (item) {
    case CloseItem: return KORVANE_TEXT("korvane", "放弃未应用的更改并隐藏到通知区域");
    case MinimiseItem: return KORVANE_TEXT("korvane", "最小化");
    case HideItem: return KORVANE_TEXT("korvane", "隐藏到通知区域");
    case ImportProfileItem: return KORVANE_TEXT("korvane", "从文件导入配置");
    case ExportProfileItem: return KORVANE_TEXT("korvane", "把当前配置导出到文件");
    case RestoreDefaultsItem: return KORVANE_TEXT("korvane", "把全部配置和宏恢复为默认");
    default: return nullptr;
  }
}

// The profile's keys without DPI_LEVEL.
std::string WithoutDpiLevel(std::string profile) {
  const std::size_t at = profile.find("DPI_LEVEL=");
  if (at != std::string::npos) profile.erase(at, profile.find('\n', at) - at + 1);
  return profile;
}

}  // namespace

// X sends the moves and the release of a press to the window that got the press, wherever the
// pointer goes: those over an open function list are that list's.
bool CQOV_GMouseDlg::HandToFunctionList(QMouseEvent* event) {
  const QPoint screenPoint = event->globalPosition().toPoint();
  QWidget* list = FunctionListAt(state_.menu.PopUp, screenPoint);
  if (!list) return false;
  QMouseEvent handed(event->type(), list->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(list, &handed);
  return true;
}

void CQOV_GMouseDlg::mouseMoveEvent(QMouseEvent* event) {
  const bool held = event->buttons() & Qt::LeftButton;
  if (dragArmed_) {
    dragArmed_ = false;
    // The release went elsewhere (a pop-up closed under it): no move without the button.
    if (held) {
      QWindow* window = windowHandle();
      dragging_ = !(window && window->startSystemMove());
    }
  }
  if (dragging_) {
    if (held) {
      move(windowStart_ + event->globalPosition().toPoint() - dragStart_);
      return;
    }
    dragging_ = false;
  }
  if ((event->buttons() & Qt::LeftButton) && HandToFunctionList(event)) return;
  const QPoint point = event->position().toPoint();
  if (InWindowShape(*this, point)) OnPointerMove(point);
}

void CQOV_GMouseDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !InWindowShape(*this, point)) return;
  // The press acts on what lies under it, even where no motion came first (a window shown again
  // under a pointer that has not moved since).
  OnPointerMove(point);
  OnLeftPress(point, event->globalPosition().toPoint());
}

void CQOV_GMouseDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The window manager's move swallows the release that ends it; the window's own move, and a
  // press on no item that never moved, do too.
  if (dragging_ || dragArmed_) {
    dragging_ = false;
    dragArmed_ = false;
    return;
  }
  if (HandToFunctionList(event)) return;
  const QPoint point = event->position().toPoint();
  if (InWindowShape(*this, point)) OnLeftRelease(point);
}

void CQOV_GMouseDlg::keyPressEvent(QKeyEvent* event) {
  // The lists do not take the focus from the window: Escape here closes them too.
  if (event->key() == Qt::Key_Escape && state_.menu.PopUp.FunctionMenuOpen)
    return CloseFunctionLists(state_.menu.PopUp);
  QWidget::keyPressEvent(event);
}

void CQOV_GMouseDlg::OnPointerMove(QPoint point) {
  state_.ui.MainHotItem =
      HitTestItems(state_.skin.MainLayout, LastMainHitItemOn(state_.ui.CurrentPage), point.x(), point.y());
  state_.ui.ColorHotItem = HitTestItems(state_.skin.ColorLayout, LastColorHitItem, point.x(), point.y());
  state_.ui.AdvanceHotItem = HitTestItems(state_.skin.AdvanceLayout, LastAdvanceHitItem, point.x(), point.y());
  // One paint shows every change of the three hot items.
  bool changed = false;
  for (auto [hot, shown] :
       {std::pair{&state_.ui.MainHotItem, &shownMainHotItem_}, std::pair{&state_.ui.ColorHotItem, &shownColorHotItem_},
        std::pair{&state_.ui.AdvanceHotItem, &shownAdvanceHotItem_}}) {
    if (*hot == *shown) continue;
    *shown = *hot;
    changed = true;
  }
  if (changed) PaintHover();
}

void CQOV_GMouseDlg::PaintHover() {
  if (state_.ui.CurrentPage == AdvancedPage) repaint(state_.shape.MacroPageRepaintRegion);
  else repaint();
}

void CQOV_GMouseDlg::OnLeftPress(QPoint, QPoint screenPoint) {
  if (state_.ui.MainHotItem != NoItem || state_.ui.ColorHotItem != NoItem || state_.ui.AdvanceHotItem != NoItem) {
    state_.ui.ButtonHeld = true;
    update();
  }
  switch (state_.ui.CurrentPage) {
    case MainPage: PressOnMainPage(screenPoint); break;
    case AdvancedPage: PressOnAdvancedPage(screenPoint); break;
    case ColorPage: PressOnColorPage(screenPoint); break;
    default: break;
  }
}

void CQOV_GMouseDlg::PressOnMainPage(QPoint screenPoint) {
  // Every press on the main page first closes an open pop-up, wherever it lands.
  if (state_.menu.PopUp.FunctionMenuOpen) {
    DestroyFunctionMenu(state_.menu.PopUp);
    state_.menu.PopUp.FunctionMenuOpen = false;
  }
  const std::int32_t item = state_.ui.MainHotItem;
  if (item == NoItem) DragWindow(screenPoint);
  else if (item == AdvancedTabItem) GoToPage(AdvancedPage);
  else if (item == ColorTabItem) GoToPage(ColorPage);
  else if (item == ImportProfileItem) ImportProfileControl();
  else if (item == ExportProfileItem) ExportProfileControl();
  else if (item == SaveItem) {
    const bool saved = SaveProfile(ConfigFilePath, CurrentProfileNumber);
    update();
    if (!saved) return TellNotSaved(ConfigFilePath);
    NoteProfileStored();
    ShowSign(SaveItem, Translated(SavedSign).arg(CurrentProfileNumber.load()));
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
  if (state_.ui.MainHotItem == MainTabItem) return GoToPage(MainPage);
  if (state_.ui.MainHotItem == ColorTabItem) return GoToPage(ColorPage);
  switch (state_.ui.AdvanceHotItem) {
    case ImportMacrosItem: ImportMacros(state_.macro); break;
    case ExportMacrosItem: ExportMacros(); break;
    case AddMacroItem: AddMacro(state_.macro); break;
    case DeleteMacroItem: DeleteMacro(driver, state_.macro); break;
    case RecordItem: state_.macro.MacroPageRecorder.Toggle(); break;
    case RepeatCountItem: SetRepeatCount(state_.macro); break;
    case RepeatModeItem: ToggleRepeatMode(state_.macro); break;
    case MacroModeItem: ToggleMacroMode(); break;
    case FirstPointerSpeedItem:
    case FirstPointerSpeedItem + 1:
    case LastPointerSpeedItem: SetPointerSpeed(static_cast<std::uint8_t>(state_.ui.AdvanceHotItem)); break;
    case NoItem:
      if (state_.ui.MainHotItem == NoItem) DragWindow(screenPoint);
      break;
    default: break;
  }
}

void CQOV_GMouseDlg::PressOnColorPage(QPoint screenPoint) {
  if (state_.ui.MainHotItem == MainTabItem) return GoToPage(MainPage);
  if (state_.ui.MainHotItem == AdvancedTabItem) return GoToPage(AdvancedPage);
  if (Between(state_.ui.ColorHotItem, FirstLedModeItem, LastLedModeItem))
    SetLedMode(static_cast<std::uint8_t>(state_.ui.ColorHotItem - FirstLedModeItem));
  else if (state_.ui.ColorHotItem == NoItem && state_.ui.MainHotItem == NoItem) DragWindow(screenPoint);
}

void CQOV_GMouseDlg::OnLeftRelease(QPoint) {
  state_.ui.ButtonHeld = false;
  update();
  const std::int32_t item = state_.ui.MainHotItem;
  if (item == CloseItem) {
    // The edits not applied are dropped: back to the profile in the mouse as config.ini holds it
    // (a save since its download included; the DPI level its own buttons stored).
    state_.ui.MainHotItem = NoItem;
    if (const std::int32_t inMouse = driver.MouseProfile.Number(); inMouse != 0) CurrentProfileNumber = inMouse;
    LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
    NoteProfileStored();
    ShowSettingsNotices();
    HideToTray();
    update();
  } else if (item == ApplyItem) {
    ApplyControl();
  } else if (Between(item, FirstProfileItem, LastProfileItem)) {
    ChangeProfileControl(ProfileOfItem(item));
  } else if (item == MinimiseItem) {
    state_.ui.MainHotItem = NoItem;
    // A posted request, as the system menu's minimise would be.
    QMetaObject::invokeMethod(
        this, [this] { OnSystemCommand(MinimizeCommand); }, Qt::QueuedConnection);
  } else if (item == HideItem) {
    state_.ui.MainHotItem = NoItem;
    HideToTray();
  } else if (item == RestoreDefaultsItem) {
    RestoreDefaultsControl();
  }
}

void CQOV_GMouseDlg::NoteProfileStored() {
  storedProfileNumber_ = CurrentProfileNumber;
  storedProfile_ = CurrentProfile;
}

bool CQOV_GMouseDlg::ProfileEdited() const {
  // Another number came from elsewhere: its load is what is stored.
  if (storedProfileNumber_ != CurrentProfileNumber) return false;
  return WithoutDpiLevel(FormatProfile(CurrentProfile)) != WithoutDpiLevel(FormatProfile(storedProfile_));
}

std::function<void(SwitchOutcome)> CQOV_GMouseDlg::OnWindowThread(std::function<void(SwitchOutcome)> then) {
  // A write's reason is kept per thread: the switch's is carried over for the box that tells it.
  return [calls = calls_, then = std::move(then)](SwitchOutcome outcome) {
    calls->Post([then, outcome, error = LastIniWriteError()] {
      HandOverIniWriteError(error);
      then(outcome);
    });
  };
}

void CQOV_GMouseDlg::ApplyControl() {
  const std::int32_t n = CurrentProfileNumber;
  const Profile applied = CurrentProfile;
  driver.MouseProfile.SwitchProfile(
      {n, applied, Confirmation::Ask, OnWindowThread([this, n, applied](SwitchOutcome outcome) {
         switch (outcome) {
           case SwitchOutcome::Saved:
             // The switch saved the buffer as section n: still the buffer's file, unless a tab click
             // came in between.
             if (CurrentProfileNumber == n) {
               storedProfileNumber_ = n;
               storedProfile_ = applied;
             }
             ShowSign(ApplyItem, Translated(AppliedSign).arg(n));
             break;
           case SwitchOutcome::NotSaved: TellNotSaved(ConfigFilePath); break;
           case SwitchOutcome::Superseded:
             LogInfo("the apply of profile " + std::to_string(n) + " gave way to a switch asked for after it");
             break;
           case SwitchOutcome::Ended: break;
         }
       })});
}

void CQOV_GMouseDlg::FollowProfileInMouse() {
  const auto [n, inMouse] = driver.MouseProfile.InMouseWithNumber();
  if (n != ShownProfile()) {
    ShowActiveProfile(n, {});
    if (driver.MouseProfile.LastServedAnnounces()) AnnounceProfile(n, {});
  }
  const bool switched = n != followedProfile_;
  followedProfile_ = n;
  // Edits stay the user's; so does another tab the user opened to look at, until a switch.
  if (n != 0 && !ProfileEdited() && (switched || CurrentProfileNumber == n)) {
    CurrentProfileNumber = n;
    CurrentProfile = inMouse;
    NoteProfileStored();
    update();
  }
  // What the switch's load of config.ini could not use.
  ShowSettingsNotices();
}

bool CQOV_GMouseDlg::Ask(const char* question, const QString& argument, const char* confirm, const QString& second) {
  if (!AskUser) return false;
  QString text = Translated(question).arg(argument);
  if (!second.isEmpty()) text = text.arg(second);
  return AskUser(this, text, Translated(confirm));
}

void CQOV_GMouseDlg::ChangeProfileControl(std::int32_t n) {
  if (n != CurrentProfileNumber && ProfileEdited() &&
      !Ask(DiscardEditsQuestion, QString::number(CurrentProfileNumber.load()), DiscardEditsConfirm, QString::number(n)))
    return;
  CurrentProfileNumber = n;
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
  NoteProfileStored();
  update();
  ShowSettingsNotices();
}

void CQOV_GMouseDlg::RestoreDefaultsControl() {
  if (!Ask(DefaultsQuestion, QString::number(MacroCount.load()), DefaultsConfirm,
           QString::fromStdString(AppDirectory.string())))
    return;
  // The files as they are stay beside the new ones: the user's own macros and profiles are never
  // lost to one click.
  std::vector<std::filesystem::path> kept;
  for (const std::filesystem::path& file : {ConfigFilePath, MacroFilePath}) {
    const std::optional<std::filesystem::path> copy = KeepCopyAside(file, "before-defaults");
    if (!copy) return ShowMessageBox(Translated(NoCopyMessage).arg(QString::fromStdString(file.string())).toStdString());
    kept.push_back(*copy);
  }
  const bool reset = ResetProfiles();
  RestoreDefaultMacros(state_.macro);
  NoteProfileStored();
  update();
  ShowSettingsNotices();
  auto name = [](const std::filesystem::path& p) { return QString::fromStdString(p.filename().string()); };
  const QString done = Translated(DefaultsDoneMessage).arg(name(kept[0]), name(kept[1]));
  // One message once the factory profile is in the mouse: the failure of either write, or the
  // files kept aside.
  driver.MouseProfile.SwitchProfile({CurrentProfileNumber, CurrentProfile, Confirmation::Ask,
                                     OnWindowThread([this, reset, done](SwitchOutcome outcome) {
                                       if (!reset || outcome == SwitchOutcome::NotSaved)
                                         return TellNotSaved(ConfigFilePath);
                                       ShowMessageBox(done.toStdString());
                                     })});
}

void CQOV_GMouseDlg::ShowSign(int item, const QString& text) {
  const LayoutItem& at = state_.skin.MainLayout[static_cast<std::size_t>(item)];
  if (!sign_) {
    sign_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    sign_->setAttribute(Qt::WA_ShowWithoutActivating);
    sign_->setStyleSheet("QLabel { color: white; background: #151920; border: 1px solid #00beff; padding: 4px 8px; }");
    connect(&signTimer_, &QTimer::timeout, sign_, &QWidget::hide);
  }
  sign_->setText(text);
  sign_->adjustSize();
  sign_->move(KeepOnScreen(mapToGlobal(QPoint(at.x, at.y + at.height + 4)), sign_->size()));
  sign_->show();
  signTimer_.start(SignDuration);
}

bool CQOV_GMouseDlg::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const QPoint p = static_cast<QHelpEvent*>(event)->pos();
  const std::int32_t item = HitTestItems(state_.skin.MainLayout, LastHeaderItem, p.x(), p.y());
  if (const char* tip = HeaderToolTip(item)) {
    const LayoutItem& at = state_.skin.MainLayout[static_cast<std::size_t>(item)];
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Translated(tip), this,
                       QRect(at.x, at.y, at.width, at.height));
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

void CQOV_GMouseDlg::GoToPage(int page) {
  const int from = state_.ui.CurrentPage;
  if (page == from) return;
  state_.ui.CurrentPage = page;
  animations_.Follow();
  if (page == MainPage) {
    if (from == AdvancedPage) DestroyMacroControls();
    update();
  } else if (page == AdvancedPage) {
    CreateMacroControls();
    repaint(state_.shape.MacroPageRepaintRegion);
    RefreshMacroList(state_.macro);
    repaint(state_.shape.MacroPageRepaintRegion);
  } else {
    if (from == AdvancedPage) DestroyMacroControls();
    update();
  }
}

void CQOV_GMouseDlg::ImportProfileControl() {
  if (!ChooseFile) return;
  if (const std::optional<std::filesystem::path> path =
          ChooseFile(this, ProfileImportChooser, state_.ui.LastChooserFolder)) {
    const ImportResult imported = ImportProfile(*path);
    if (imported == ImportResult::NoProfile) return ShowMessageBox(NoProfileToImportMessage);
    update();
    ShowSettingsNotices();
  }
}

void CQOV_GMouseDlg::ExportProfileControl() {
  if (!ChooseFile) return;
  if (const std::optional<std::filesystem::path> path =
          ChooseFile(this, ProfileExportChooser, state_.ui.LastChooserFolder)) {
    const bool saved = ExportProfile(*path);
    update();
    if (!saved) TellNotSaved(*path);
  }
}

void CQOV_GMouseDlg::TellNotSaved(const std::filesystem::path& file) {
  // The write itself logged its errno; the box says it too.
  ShowMessageBox(QCoreApplication::translate(TextContext, NotSavedMessage)
                     .arg(QString::fromStdString(file.string()), WriteFailureReason())
                     .toStdString());
}

void CQOV_GMouseDlg::OpenFunctionMenu(int item) {
  const LayoutItem& field = state_.skin.MainLayout[static_cast<std::size_t>(item)];
  state_.ui.EditedButtonItem = item;
  const QPoint corner = mapToGlobal(QPoint(0, 0));
  state_.ui.PopupLeft = corner.x() + field.x;
  state_.ui.PopupTop = corner.y() + field.y + field.height;
  if (!OtherButtonHasLeftClick(ButtonOfItem(item))) {
    WarningDlg warning(this, state_.skin, QPoint(state_.ui.PopupLeft, state_.ui.PopupTop));
    if (warning.exec() == WarningDlg::Cancelled) return;
  }
  auto* menu = new CMenuDlg(this, state_);
  state_.menu.PopUp.FunctionMenu = menu;
  const QRect fieldOnScreen(corner + QPoint(field.x, field.y), QSize(field.width, field.height));
  const QPoint at = KeepOffField(fieldOnScreen, QSize(menu->RowSize().width(), menu->TotalHeight()));
  menu->setGeometry(at.x(), at.y(), MenuWindowSize.width(), MenuWindowSize.height());
  state_.menu.PopUp.FunctionMenuOpen = true;
  menu->show();
}

void CQOV_GMouseDlg::DragWindow(QPoint screenPoint) {
  // Asked of the window manager only once the pointer moves with the button held: a move request
  // that reaches it after the release would have it move the window until the next click.
  dragArmed_ = true;
  dragStart_ = screenPoint;
  windowStart_ = pos();
}

void CQOV_GMouseDlg::HideToTray() {
  // A window of its own: it does not go with the main window by itself.
  if (sign_) sign_->hide();
  const bool inTray = AddTrayIcon && AddTrayIcon();
  showMinimized();
  if (inTray) hide();
}

void CQOV_GMouseDlg::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint p = event->pos();
  if (p.y() < WindowMenuBandHeight && HitTestItems(state_.skin.MainLayout, LastHeaderItem, p.x(), p.y()) == NoItem)
    OpenWindowMenu(event->globalPos());
}

void CQOV_GMouseDlg::OpenWindowMenu(QPoint screenPoint) {
  QMenu menu(this);
  QAction* rules = menu.addAction(Translated(AppRulesItemText));
  QAction* about = menu.addAction(Translated(AboutItemText));
  QAction* chosen = menu.exec(screenPoint);
  if (chosen == rules) OnSystemCommand(AppRulesCommand);
  else if (chosen == about) OnSystemCommand(AboutCommand);
}

void CQOV_GMouseDlg::OnSystemCommand(int command) {
  // The low four bits are the system's own.
  const int masked = command & ~0xF;
  if (masked == AboutCommand) ShowAboutBox(this);
  else if (masked == AppRulesCommand) emit AppRulesAsked();
  else if (masked == MinimizeCommand) showMinimized();  // a taskbar entry, no tray icon
}

}  // namespace korvane
