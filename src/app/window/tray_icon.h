// The notification-area (tray) icon of the hidden main window, its menu, and the ways back.
//
//   state      window                         tray icon   entered by                  left by
//   shown      visible                        none        start-up, ShowFromTray,     item 12 / minimise;
//                                                         a second copy's restore     HideToTray
//   minimised  a taskbar entry                none        item 12                     the desktop's restore
//   hidden     unmapped, no taskbar entry     present     HideToTray (items 2, 13)    double click; 32801; exit
//
// A second copy restores a hidden window and leaves the icon; the icon then behaves as while
// hidden. Where the desktop has no tray at all, hiding only minimises: the window is never lost.
//
// The icon speaks what the desktop offers: the StatusNotifierItem protocol over D-Bus where a
// watcher with a host runs, else the XEmbed tray protocol of X11 panels. An XEmbed tray reports
// single and double clicks: only a double click brings the window back. A StatusNotifierItem host
// calls Activate on a plain click and has no double click: its activation takes the double-click
// path. On an XEmbed tray the menu opens on the right button: the program's own owner-drawn menu
// at the pointer. A StatusNotifierItem host draws the menu itself from what the item exports over
// the menu protocol (com.canonical.dbusmenu): the same two commands, exported with the icon; a
// host that asks for the menu by ContextMenu instead still gets the owner-drawn one.
#pragma once

#include <memory>

#include <QMenu>
#include <QString>
#include <QObject>
#include <QSystemTrayIcon>

#include "ui/qov_menu.h"

namespace korvane {

class CQOV_GMouseDlg;

// The icon's identity and callback, kept as the desktop-independent record of the icon.
inline constexpr int TrayIconId = 153;
inline constexpr int TrayCallbackMessage = 0x0400 + 1;
inline constexpr char TrayToolTip[] = "Korvane";

// The tray menu's commands.
inline constexpr int ExitDriverCommand = 32800;
inline constexpr int ShowWindowCommand = 32801;

// The tray menu (menu 157, "Menu_Tray"): its first pop-up is the menu shown.
MenuResource TrayMenuTable();

// What happened on the icon.
enum class TrayMouse { LeftClick, LeftDoubleClick, RightButtonUp, Other };

// How the desktop shows the icon, or that it cannot.
enum class TrayProtocol { NoTray, StatusNotifierItem, XEmbed };

// The protocol an icon made now would use (asked of the session bus and the platform).
TrayProtocol CurrentTrayProtocol();

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  explicit TrayIcon(CQOV_GMouseDlg& window);
  ~TrayIcon() override;

  // Loads the tray menu and makes it owner drawn (start-up).
  void LoadTrayMenu();

  // Adds the icon: AppIcon with the tooltip "Korvane" (and the note on a second line). True when the icon is there (also when it
  // already was); false where the desktop has no tray.
  bool Add();
  // The tooltip's second line: the active profile and why; kept for an icon added later.
  void SetNote(const QString& note);
  QString ToolTip() const;

  // Deletes the icon; nothing when there is none.
  void Remove();
  bool Present() const { return icon_ != nullptr; }
  TrayProtocol Protocol() const { return protocol_; }

  // The tray callback: 1 for another icon's identifier (nothing done), else 0.
  int OnTrayCallback(int id, TrayMouse what);

  // Back from the tray: by a double click (the icon deleted, then the window shown and restored)
  // or by command 32801 (the window shown and restored, then the icon deleted).
  void ShowFromTrayByDoubleClick();
  void ShowFromTrayByCommand();

  // The tray menu's commands: 32801 shows the window, 32800 runs Shutdown.
  void OnCommand(int id);

  // The shown tray menu (null before start-up loads it) and the icon (null while there is none).
  QMenu* Menu() const { return trayMenu_.SubMenu(0); }
  // The menu exported to a StatusNotifierItem host (null on other trays and while there is no icon).
  QMenu* HostMenu() const { return hostMenu_.get(); }
  QSystemTrayIcon* Icon() const { return icon_; }

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  CQOV_GMouseDlg& window_;
  CQovMenu trayMenu_;
  QSystemTrayIcon* icon_ = nullptr;  // a child of this object
  std::unique_ptr<QMenu> hostMenu_;
  TrayProtocol protocol_ = TrayProtocol::NoTray;
  QString note_;
};

}  // namespace korvane
