/*
 * Paints the window from the composed skin and turns a close request into Shutdown, which leads
 * back to DestroyWindow. That hides the window and emits WindowDestroyed without deleting the
 * object, so handlers still running on it can return. FindMainWindow skips a destroyed window.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "app/platform_services.h"
#include "app/start_up.h"
#include "device/profile_download.h"
#include "skin/layout.h"
#include "ui/control_colours.h"
#include "ui/window_painting.h"

namespace korvane {

CQOV_GMouseDlg::CQOV_GMouseDlg() {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // Every paint covers the whole window with the composed picture: nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  ApplyControlColours(*this);
}

void CQOV_GMouseDlg::DestroyWindow() {
  if (destroyed_) return;
  // Set before the signal goes out, so a slot that calls back in emits nothing twice.
  destroyed_ = true;
  hide();
  emit WindowDestroyed();
}

void CQOV_GMouseDlg::Restore() {
  show();
  // Only the minimised bit is cleared, so a maximised state survives.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
}

void CQOV_GMouseDlg::CreateControlObjects() {
  // The window owns all four as their parent; a second call would leave the first set alive but
  // unreachable through these members.
  RepeatCountEdit = new QLineEdit(this);
  RepeatCountEdit->setObjectName(QString::number(RepeatCountEditId));
  RepeatCountEdit->setAlignment(Qt::AlignCenter);
  MacroNameEdit = new QLineEdit(this);
  MacroNameEdit->setObjectName(QString::number(MacroNameEditId));
  MacroNameEdit->setAlignment(Qt::AlignCenter);
  MacroList = new QListWidget(this);
  MacroList->setObjectName(QString::number(MacroListId));
  EventList = new QListWidget(this);
  EventList->setObjectName(QString::number(EventListId));
  // The casts give the braced list one element type to deduce.
  for (QWidget* control : {static_cast<QWidget*>(RepeatCountEdit), static_cast<QWidget*>(MacroNameEdit),
                           static_cast<QWidget*>(MacroList), static_cast<QWidget*>(EventList)})
    control->hide();
}

void CQOV_GMouseDlg::OnPowerBroadcast(bool sleeping) {
  if (!sleeping) DownloadProfile();
}

void CQOV_GMouseDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  ComposeWindow(painter, size(), isMinimized(), pictures_);
}

void CQOV_GMouseDlg::closeEvent(QCloseEvent* event) {
  // Shutdown destroys the window itself, after the close report.
  event->ignore();
  Shutdown();
}

CQOV_GMouseDlg* FindMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<CQOV_GMouseDlg*>(widget);
    // Until InitMainWindow sets the title, a new window is not found.
    if (window && !window->IsDestroyed() && window->windowTitle() == QLatin1String(ProgramName)) return window;
  }
  return nullptr;
}

}  // namespace korvane
