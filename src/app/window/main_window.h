// The main window: a frameless window titled "Korvane", as large as the skin's picture, shaped by
// WindowRegion and painted entirely from the skin (ui/window_painting.h). InitMainWindow fills it
// at start-up; closing it runs Shutdown. Lives on the window thread.
//
// Pointer input (window_interaction.cpp): every move hit-tests the three layouts and repaints
// when a hot item changed; a left press acts on the page shown (or drags the window from a point
// that lies on no item of the page), a left release acts on the header item under the pointer.
// The window takes no pointer capture: moves and releases outside its shape are not its own.
//
//   page           press acts on                               release acts on (every page)
//   main (0)       MainLayout 0, 10, 11, 14, 15, 17..23,        MainLayout 2, 3, 4..8, 12, 13, 16
//                  27..30, 32, 33, 41..64; elsewhere a drag
//   macros (1)     tabs 9, 11; AdvanceLayout 0..10; a drag
//                  where no item of either layout lies
//   colour (2)     tabs 9, 10; ColorLayout 0..3; a drag where
//                  no item of either layout lies
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/window/desktop_notification.h"
#include "app/window/tray_icon.h"
#include "app/window/window_thread_calls.h"
#include "device/driver.h"
#include "macro/macro_page.h"
#include "platform/translatable_text.h"
#include "profile/app_rules.h"
#include "ui/file_chooser.h"
#include "ui/picture_cache.h"
#include "ui/qt_controls.h"
#include "ui/status_animations.h"
#include "ui/window_state.h"

namespace korvane {

class MessagePreFilter;

// An import from a file without an exported profile: "The chosen file holds no profile
// ([Config7]); nothing was changed."
inline constexpr char NoProfileToImportMessage[] = KORVANE_TEXT("korvane", "所选文件中没有配置（[Config7]），未作任何更改。");
// A save, download or export that did not reach its file, told once per action, with the system's
// reason (%2: "Permission denied"): "Cannot save the settings to %1: %2."
inline constexpr char NotSavedMessage[] = KORVANE_TEXT("korvane", "无法保存配置到 %1：%2。");

// Defaults asks first, naming what goes and where the copies go (%2, the folder of config.ini and
// Macro.dat: ~/.config/korvane installed, the program's folder in a build): "Defaults resets all
// five profiles to the factory settings and replaces your %1 macros with the default macros. A
// copy of config.ini and Macro.dat as they are now is kept in %2."
inline constexpr char DefaultsQuestion[] = KORVANE_TEXT(
    "korvane", "恢复默认会把全部五个配置恢复为出厂设置，并用默认宏替换现有的 %1 个宏。当前的 config.ini 和 Macro.dat 会在 %2 中另存一份。");
inline constexpr char DefaultsConfirm[] = KORVANE_TEXT("korvane", "恢复默认");
// After the reset: "Defaults restored. The previous files were kept as %1 and %2."
inline constexpr char DefaultsDoneMessage[] = KORVANE_TEXT("korvane", "已恢复默认。原来的文件已另存为 %1 和 %2。");
// A copy that could not be made stops the reset: "Cannot keep a copy of %1; nothing was reset."
inline constexpr char NoCopyMessage[] = KORVANE_TEXT("korvane", "无法另存 %1 的副本，未作任何恢复。");
// A profile button over edits not saved: "Profile %1 has changes that are not saved. Switching to
// profile %2 discards them."
inline constexpr char DiscardEditsQuestion[] =
    KORVANE_TEXT("korvane", "配置 %1 有尚未保存的更改。切换到配置 %2 会放弃这些更改。");
inline constexpr char DiscardEditsConfirm[] = KORVANE_TEXT("korvane", "放弃更改并切换");
// The signs that a save and an apply went through, shown at their buttons.
inline constexpr char SavedSign[] = KORVANE_TEXT("korvane", "已保存到配置 %1。");
inline constexpr char AppliedSign[] = KORVANE_TEXT("korvane", "已应用到鼠标，并保存到配置 %1。");
// The profile in the mouse, in the status line and the tray's tooltip: chosen by the rule of the
// application in front ("Profile %1: %2"), or by hand, a mouse button or the bus ("Profile %1").
inline constexpr char ActiveProfileByApplication[] = KORVANE_TEXT("korvane", "配置 %1：%2");
inline constexpr char ActiveProfileByHand[] = KORVANE_TEXT("korvane", "配置 %1");
// Why the application in front did not get its profile (%1 the profile, %2 the application).
inline constexpr char NotFollowedUnsaved[] = KORVANE_TEXT("korvane", "未切换到配置 %1（%2）：窗口中有未保存的修改");
inline constexpr char NotFollowedNoMouse[] = KORVANE_TEXT("korvane", "未切换到配置 %1（%2）：鼠标未插入");
// How long a sign stays, in milliseconds.
inline constexpr int SignDuration = 3000;

// The system command that minimises the window to the taskbar.
inline constexpr int MinimizeCommand = 0xF020;
// The window's menu item of the application rules dialog, and its command number (the low four
// bits are the system's own, as with AboutCommand).
inline constexpr char AppRulesItemText[] = KORVANE_TEXT("korvane", "应用程序规则(&R)...");
inline constexpr int AppRulesCommand = 32;
// The band at the window's top (logo, tabs, window buttons) whose empty points open the window's
// menu on a right click.
inline constexpr int WindowMenuBandHeight = 56;

class CQOV_GMouseDlg : public QWidget {
  Q_OBJECT

 public:
  // The window of this driver: it shows and changes the driver's state, which outlives it.
  explicit CQOV_GMouseDlg(Driver& driver);
  ~CQOV_GMouseDlg() override;

  Driver& driver;

  // The window goes: the keyboard given back if a recording took it, hidden at once, every modal dialog over it (the warning, a file chooser, a
  // message box) ended as if cancelled so that no nested loop keeps the program alive, and its
  // modal run told to return (WindowDestroyed); the object itself is deleted by the run's owner
  // afterwards, so this is safe from the window's own handlers. Later calls do nothing.
  void DestroyWindow();
  bool IsDestroyed() const { return destroyed_; }

  // Shown, no longer minimised, and in front: a second copy's request.
  void Restore();

  // What the window asks of the desktop, bound by InitMainWindow from the platform services: a
  // file chooser (unset: every chooser counts as cancelled) and the notification-area icon (true
  // when one was added). Only the window adds the icon, so this is the window's own and no hook.
  ChooseFileFunction ChooseFile;
  std::function<bool()> AddTrayIcon;
  // A question with a confirm button (unset: every question counts as declined).
  std::function<bool(QWidget* owner, const QString& question, const QString& confirm)> AskUser;

  // The edit buffer (CurrentProfile) as the settings file now holds it (start-up, a tab click, a
  // save, an apply, Defaults, a close): what "unsaved edits" compares against.
  void NoteProfileStored();

  // The pointer handlers, with client coordinates (and the screen position for a drag).
  void OnPointerMove(QPoint point);
  void OnLeftPress(QPoint point, QPoint screenPoint);
  void OnLeftRelease(QPoint point);

  // The function pop-up under button field item (17..23), after the left-click warning when the
  // button holds the only left click.
  void OpenFunctionMenu(int item);

  // The window moves with the pointer until the button is released: the window manager's move
  // where it offers one, else the window follows the pointer itself. The move starts with the
  // first motion while the button is still held: a click that is released at once (a quick
  // click, or one whose handling closed a pop-up first) moves nothing, and no move ever runs
  // without the button held.
  void DragWindow(QPoint screenPoint);

  // Into the notification area: the icon added, the window minimised and hidden. Without an icon
  // the window is only minimised, so that it can always be found again.
  void HideToTray();

  // Whether the edit buffer holds edits that its section of config.ini does not: a switch made
  // for the user (the application in front, the bus) waits until there are none.
  bool HasUnsavedEdits() const { return ProfileEdited(); }

  // A switch's outcome, carried to the window thread (dropped if the window is gone by then):
  // then runs there.
  std::function<void(SwitchOutcome)> OnWindowThread(std::function<void(SwitchOutcome)> then);

  // The status line and the tray's tooltip name the profile in the mouse and the application
  // that chose it (empty: chosen otherwise). A download of another profile that follows without a
  // new reason shows that profile without one.
  void ShowActiveProfile(std::int32_t profile, const QString& application);
  std::int32_t ShownProfile() const { return shownProfile_; }
  // A profile that changed without the window (the application in front, the mouse's
  // next-profile button, a call on the bus) is told by a desktop notification, one bubble
  // replacing the last, unless apps.ini's [Default] Notify is 0.
  void AnnounceProfile(std::int32_t profile, const QString& application);
  // Why a profile was not followed (NotFollowedUnsaved, NotFollowedNoMouse), where the user looks:
  // the status line and the tray's tooltip, until the next profile shown.
  void ShowNotFollowed(const char* why, std::int32_t profile, const QString& application);
  // The note beside "驱动运行中..." in the status line and under the tray's tooltip.
  void ShowNote(const QString& note);

  // The notification-area icon and its menu, owned by the window.
  TrayIcon& Tray() { return tray_; }

  // The window's menu (what a system menu holds on other desktops): the application rules and
  // "&About QOV_GMouse...", opened by a right click on the header band where no item lies.
  void OpenWindowMenu(QPoint screenPoint);
  // AboutCommand shows the About box; AppRulesCommand the application rules dialog;
  // MinimizeCommand minimises; the low four bits are ignored.
  void OnSystemCommand(int command);

  // The macro page's four controls, given their widgets in the order RepeatCountEdit,
  // MacroNameEdit, MacroList, EventList at their ControlRects, and bound as MacroPage.Controls;
  // destroyed in the same order. They exist exactly while the macro page is shown.
  void CreateMacroControls();
  void DestroyMacroControls();
  QLineEdit* RepeatCountEdit() const { return repeatCountEdit_.Widget(); }
  QLineEdit* MacroNameEdit() const { return macroNameEdit_.Widget(); }
  QListWidget* MacroList() const { return macroList_.Widget(); }
  QListWidget* EventList() const { return eventList_.Widget(); }

  // The message filter installed for the window (start-up): its event-menu record names the delay
  // an edit of the event list stores. Without one an edit stores nothing.
  void SetMessageFilter(MessagePreFilter* filter);

  // What the window shows and remembers (ui/window_state.h), read by its painting and pop-ups.
  WindowState& State() { return state_; }
  const WindowState& State() const { return state_; }

  // The decoded skin pictures, kept between paints.
  PictureCache& Pictures() { return pictures_; }
  StatusAnimations& Animations() { return animations_; }

  // The short sign under a button that its action went through (null before the first).
  QLabel* Sign() const { return sign_; }

 signals:
  void WindowDestroyed();
  // The user asked the program to end (the window closed, the tray's "退出驱动"): the program's
  // life ends it (Shutdown), which destroys the window.
  void EndAsked();
  // The window's menu asked for the application rules dialog: the desktop's part opens it with
  // its rules file and the application in front before.
  void AppRulesAsked();
  // The profile in the mouse changed (a switch served, the mouse's DPI or LED button): posted to
  // the window thread.
  void ProfileDownloaded();

 public slots:
  // What was posted to the window thread (WindowThreadCalls).
  void RunPostedCalls() { calls_->RunPosted(); }

  // logind's PrepareForSleep: once the system is back (sleeping false) the mouse, which lost its
  // settings with the power, gets the profile again.
  void OnPowerBroadcast(bool sleeping);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A move or release over an open function list goes to that list: true when it went.
  bool HandToFunctionList(QMouseEvent* event);
  void PressOnMainPage(QPoint screenPoint);
  void PressOnAdvancedPage(QPoint screenPoint);
  void PressOnColorPage(QPoint screenPoint);
  void GoToPage(int page);
  void ImportProfileControl();
  void RestoreDefaultsControl();
  void ChangeProfileControl(std::int32_t n);
  // Whether the edit buffer holds edits the settings file does not (the DPI level aside, which
  // the mouse's own buttons move and the executor stores).
  bool ProfileEdited() const;
  // Apply: the edit buffer handed to the profile switch; the sign, or the failure, once served.
  void ApplyControl();
  // The profile in the mouse changed: the status line names it, and an edit buffer without edits
  // follows it (a new profile in the mouse, or a DPI or LED step of the one the buffer holds).
  void FollowProfileInMouse();
  bool Ask(const char* question, const QString& argument, const char* confirm, const QString& second = {});
  // A short sign at item that something went through.
  void ShowSign(int item, const QString& text);
  void ExportProfileControl();
  // Tells the user once that a save or download could not write file.
  void TellNotSaved(const std::filesystem::path& file);
  // Repaints at once: the whole client area, or on the macro page only what lies outside its
  // controls.
  void PaintHover();

  WindowState state_;
  PictureCache pictures_;
  // The prompt's blink and the LED swatch, on the window's own timers.
  StatusAnimations animations_{StatusAnimations::ProgramInputs(driver, state_.ui, [this] { update(); }), state_.animation};
  // Made at the first announcement: the session bus is not asked for before.
  std::unique_ptr<DesktopNotification> notification_;
  std::unique_ptr<RulesOnDisk> announceRules_;
  bool destroyed_ = false;
  // The three hot items as the last hover repaint showed them: a pointer move repaints only when
  // one differs.
  std::int32_t shownMainHotItem_ = NoItem;
  std::int32_t shownColorHotItem_ = NoItem;
  std::int32_t shownAdvanceHotItem_ = NoItem;

  // The macro page's controls; their widgets come and go with the page.
  LineEditControl repeatCountEdit_;
  LineEditControl macroNameEdit_;
  ListWidgetControl macroList_;
  ListWidgetControl eventList_{ListWidgetControl::Lines::EventLines};
  MacroPageControls controls_{macroNameEdit_, repeatCountEdit_, macroList_, eventList_};

  TrayIcon tray_{*this};
  QPointer<MessagePreFilter> messageFilter_;

  // Calls from other threads waiting for the window thread; shared with what posts them.
  std::shared_ptr<WindowThreadCalls> calls_ = std::make_shared<WindowThreadCalls>(*this);

  // The profile the status line names (0: none yet).
  std::int32_t shownProfile_ = 0;

  // The edit buffer's section as the settings file holds it, and its number.
  std::int32_t storedProfileNumber_ = 0;
  Profile storedProfile_;
  // The number of the profile in the mouse when the window last followed it.
  std::int32_t followedProfile_ = 0;

  // The sign: a small tip-like window, made at its first use, that hides by itself after
  // SignDuration.
  QLabel* sign_ = nullptr;
  QTimer signTimer_;

  // A press on no item waits for the first motion with the button held (dragArmed_); then the
  // window manager moves the window, or the window follows the pointer itself (dragging_).
  bool dragArmed_ = false;
  bool dragging_ = false;
  QPoint dragStart_;
  QPoint windowStart_;
};

// The live window titled "Korvane", or null (none yet, or it was destroyed).
CQOV_GMouseDlg* FindMainWindow();

}  // namespace korvane
