#include "app/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPainter>

#include "app/window/message_pre_filter.h"
#include "app/window/platform_services.h"
#include "device/profile_switch.h"
#include "profile/profile_state.h"
#include "macro/macro_page.h"
#include "macro/macro_state.h"
#include "platform/x11/x_window_hints.h"
#include "profile/profile_state.h"
#include "skin/layout.h"
#include "ui/control_colours.h"
#include "ui/function_menu.h"
#include "ui/window_painting.h"

namespace korvane {

CQOV_GMouseDlg::CQOV_GMouseDlg(Driver& driver) : driver(driver) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // Every paint covers the whole window with the composed picture: nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Hover looks follow the pointer while no button is held.
  setMouseTracking(true);
  ApplyControlColours(*this);
  signTimer_.setSingleShot(true);
  connect(this, &CQOV_GMouseDlg::ProfileDownloaded, this, &CQOV_GMouseDlg::FollowProfileInMouse);
}

CQOV_GMouseDlg::~CQOV_GMouseDlg() {
  calls_->Detach();
  if (messageFilter_) messageFilter_->ForgetWindow();
}

void CQOV_GMouseDlg::DestroyWindow() {
  if (destroyed_) return;
  destroyed_ = true;
  // A keyboard grab left behind would lock the user out of the desktop.
  state_.macro.MacroPageRecorder.RemoveKeyboardHook();
  if (sign_) sign_->hide();
  hide();
  // A dialog's own loop runs inside the window's run: ended first, or the run could not return.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || !widget->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
    else widget->close();
  }
  emit WindowDestroyed();
}

void CQOV_GMouseDlg::Restore() {
  // Hidden after a minimise (the tray), the window is withdrawn and its X hints still name the
  // iconic state, which the window manager gives it on the next map: normal first.
  // (Qt's offscreen platform offers the X11 interface too, for its own GL: only xcb's windows are X's.)
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      !isVisible() && QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->display())
    StartNormalOnNextMap(x11->display(), winId());
  // Out of the iconic state before it is mapped: mapped while iconic, the window would stay
  // iconic where no window manager takes it out.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

namespace {

// "配置 4：firefox", or "配置 4" when no application chose it.
QString ProfileNote(std::int32_t profile, const QString& application) {
  const QString number = QString::number(profile);
  return application.isEmpty()
             ? QCoreApplication::translate(TextContext, ActiveProfileByHand).arg(number)
             : QCoreApplication::translate(TextContext, ActiveProfileByApplication).arg(number, application);
}

}  // namespace

void CQOV_GMouseDlg::ShowNote(const QString& note) {
  state_.ui.StatusNote = note.toStdString();
  tray_.SetNote(note);
  update();
}

void CQOV_GMouseDlg::ShowActiveProfile(std::int32_t profile, const QString& application) {
  shownProfile_ = profile;
  ShowNote(ProfileNote(profile, application));
}

void CQOV_GMouseDlg::AnnounceProfile(std::int32_t profile, const QString& application) {
  if (!announceRules_) announceRules_ = std::make_unique<RulesOnDisk>(AppRulesFilePath());
  if (!announceRules_->Current().notify) return;
  if (!notification_)
    notification_ = std::make_unique<DesktopNotification>(QDBusConnection::sessionBus(), QString::fromLatin1(ProgramAppId));
  notification_->Tell(ProfileNote(profile, application));
}

void CQOV_GMouseDlg::ShowNotFollowed(const char* why, std::int32_t profile, const QString& application) {
  ShowNote(QCoreApplication::translate(TextContext, why).arg(QString::number(profile), application));
}

void CQOV_GMouseDlg::OnPowerBroadcast(bool sleeping) {
  if (!sleeping) driver.MouseProfile.Resend();
}

void CQOV_GMouseDlg::paintEvent(QPaintEvent*) {
  // A choice in the second list asked for the lists to close: done before anything is drawn.
  ActOnCloseFunctionMenu(state_.menu.PopUp);
  // Every change the device makes comes with a repaint: the blink and the swatch follow it here.
  animations_.Follow();
  QPainter painter(this);
  ComposeWindow(driver, state_, painter, size(), isMinimized(), pictures_);
}

void CQOV_GMouseDlg::closeEvent(QCloseEvent* event) {
  // The program's end destroys the window itself, after the close report.
  event->ignore();
  emit EndAsked();
}

CQOV_GMouseDlg* FindMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<CQOV_GMouseDlg*>(widget);
    if (window && !window->IsDestroyed() && window->windowTitle() == QLatin1String(ProgramName)) return window;
  }
  return nullptr;
}

}  // namespace korvane
