#include "app/window/tray_icon.h"

#include <utility>

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>

#include "app/window/main_window.h"
#include "platform/translatable_text.h"
#include "ui/app_icon.h"

namespace korvane {
namespace {

constexpr char WatcherService[] = "org.kde.StatusNotifierWatcher";

}  // namespace

MenuResource TrayMenuTable() {
  return {"", -1,
          {{"Menu_Tray", -1,
            {{QString::fromUtf8(KORVANE_TEXT("korvane", "显示界面   ")), ShowWindowCommand},
             {QString::fromUtf8(KORVANE_TEXT("korvane", "退出驱动")), ExitDriverCommand}}}}};
}

TrayProtocol CurrentTrayProtocol() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return TrayProtocol::NoTray;
  // Qt's own choice: a StatusNotifierItem wherever a watcher has a host registered.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && bus.interface()->isServiceRegistered(WatcherService)) {
    QDBusInterface watcher(WatcherService, "/StatusNotifierWatcher", WatcherService, bus);
    if (watcher.property("IsStatusNotifierHostRegistered").toBool()) return TrayProtocol::StatusNotifierItem;
  }
  return TrayProtocol::XEmbed;
}

TrayIcon::TrayIcon(CQOV_GMouseDlg& window) : window_(window) {
  connect(&trayMenu_, &CQovMenu::Command, this, &TrayIcon::OnCommand);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::LoadTrayMenu() {
  trayMenu_.LoadMenu(TrayMenuTable());
  trayMenu_.MakeOwnerDrawn(trayMenu_.Menu());
}

bool TrayIcon::Add() {
  if (icon_) return true;
  protocol_ = CurrentTrayProtocol();
  if (protocol_ == TrayProtocol::NoTray) return false;
  icon_ = new QSystemTrayIcon(AppIcon(), this);
  icon_->setToolTip(ToolTip());
  connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
  if (protocol_ == TrayProtocol::StatusNotifierItem && Menu()) {
    // The host reads the menu over D-Bus and draws it: plain entries with the owner-drawn
    // menu's texts, without the blanks that only pad its look.
    hostMenu_ = std::make_unique<QMenu>();
    for (QAction* item : Menu()->actions()) {
      const int command = item->data().toInt();
      connect(hostMenu_->addAction(item->text().trimmed()), &QAction::triggered, this, [this, command] {
        // After the host's call has been answered: the command may remove the icon it came from.
        QMetaObject::invokeMethod(this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
      });
    }
    icon_->setContextMenu(hostMenu_.get());
  }
  icon_->show();
  return true;
}

QString TrayIcon::ToolTip() const {
  const QString name = QString::fromUtf8(TrayToolTip);
  return note_.isEmpty() ? name : name + QLatin1Char('\n') + note_;
}

void TrayIcon::SetNote(const QString& note) {
  note_ = note;
  if (icon_) icon_->setToolTip(ToolTip());
}

void TrayIcon::Remove() {
  if (!icon_) return;
  icon_->hide();
  // Deleted once the event that may have led here (a click on the icon itself) has returned.
  std::exchange(icon_, nullptr)->deleteLater();
  if (hostMenu_) std::exchange(hostMenu_, nullptr).release()->deleteLater();
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  TrayMouse what = TrayMouse::Other;
  switch (reason) {
    case QSystemTrayIcon::DoubleClick: what = TrayMouse::LeftDoubleClick; break;
    case QSystemTrayIcon::Trigger:
      what = protocol_ == TrayProtocol::StatusNotifierItem ? TrayMouse::LeftDoubleClick : TrayMouse::LeftClick;
      break;
    case QSystemTrayIcon::Context: what = TrayMouse::RightButtonUp; break;
    default: break;
  }
  // Acted on after the icon's own event, which the icon's removal would pull from under it.
  QMetaObject::invokeMethod(
      this, [this, what] { OnTrayCallback(TrayIconId, what); }, Qt::QueuedConnection);
}

int TrayIcon::OnTrayCallback(int id, TrayMouse what) {
  if (id != TrayIconId) return 1;
  if (what == TrayMouse::LeftDoubleClick) {
    ShowFromTrayByDoubleClick();
  } else if (what == TrayMouse::RightButtonUp) {
    // A window shown again by a second copy comes to the front first, as the menu's owner.
    if (window_.isVisible()) window_.activateWindow();
    if (QMenu* menu = Menu()) menu->popup(QCursor::pos());
  }
  return 0;
}

void TrayIcon::ShowFromTrayByDoubleClick() {
  Remove();
  window_.Restore();
}

void TrayIcon::ShowFromTrayByCommand() {
  window_.Restore();
  Remove();
}

void TrayIcon::OnCommand(int id) {
  if (id == ShowWindowCommand) ShowFromTrayByCommand();
  else if (id == ExitDriverCommand) emit window_.EndAsked();
}

}  // namespace korvane
