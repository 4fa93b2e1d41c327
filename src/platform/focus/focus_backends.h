// The focus sources, each in a file of its own; OpenFocusSource picks one, tests make them
// directly against stand-ins. Each returns null after a log line when it cannot start.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/focus/focus_source.h"

namespace korvane {

// X11 (also Xwayland): _NET_ACTIVE_WINDOW on the root window, then WM_CLASS of that window.
// display: an X display name (":0"), empty for $DISPLAY.
std::unique_ptr<FocusSource> MakeX11FocusSource(const std::string& display, FocusHandler onFocus);

// KDE Plasma: a KWin script, loaded through KWin's scripting interface on bus, that calls
// KWinFocusPath/KWinFocusInterface.WindowActivated(resourceClass, desktopFileName) on this
// connection's unique name whenever a window is activated. The unique name, not the program's
// well-known name: the script reaches this process whether or not it owns that name. Calls from
// any other sender than KWin itself (the owner of org.kde.KWin that loaded the script) are
// refused. A KWin started again gets the script again.
inline constexpr char KWinFocusPath[] = "/org/korvane/Korvane1/Focus";
inline constexpr char KWinFocusInterface[] = "org.korvane.Korvane1.Focus";
// The script's plugin name in KWin: one script a user session.
inline constexpr char KWinFocusScriptName[] = "korvane-focus";
std::unique_ptr<FocusSource> MakeKWinFocusSource(QDBusConnection bus, FocusHandler onFocus);

// GNOME Shell: our extension (one for GNOME 43 and 44, one for 45 and later: each shell loads only
// the one whose metadata names its version) calls
// GnomeFocusPath/GnomeFocusInterface.WindowFocused(wmClass, gtkApplicationId, sandboxedAppId,
// desktopFileId) on the program's well-known name at every focus change; calls from any other
// sender than the current owner of org.gnome.Shell are refused. While the extension does not run,
// fallback (if given) makes the source that follows the X programs meanwhile.
inline constexpr const char* GnomeFocusPath = KWinFocusPath;
inline constexpr const char* GnomeFocusInterface = KWinFocusInterface;
inline constexpr char GnomeExtensionUuid[] = "follow-focus@korvane.org";         // GNOME 45 and later
inline constexpr char GnomeExtensionUuid43[] = "follow-focus-gnome43@korvane.org";  // GNOME 43 and 44
// The extension that fits a shell of this major version (0: not known, taken as a recent one).
const char* GnomeExtensionFor(int shellMajor);
using FallbackFocusSource = std::function<std::unique_ptr<FocusSource>(FocusHandler onFocus)>;
std::unique_ptr<FocusSource> MakeGnomeFocusSource(QDBusConnection bus, FocusHandler onFocus, FallbackFocusSource fallback);

// A WindowFocused call read: the application's names (none empty, each once in any case, the
// desktop file id without ".desktop", the shell's made-up "window:<n>" ids left out), or the D-Bus
// error to answer with and why. sender: the call's sender; shellOwner: org.gnome.Shell's owner now.
struct GnomeFocusCall {
  QString error;
  QString why;
  ApplicationNames names;
};
GnomeFocusCall ReadGnomeFocusCall(const QString& sender, const QString& shellOwner, const QString& member,
                                  const QList<QVariant>& arguments);

// sway: its IPC socket, subscribed to window events; the container's app_id, or the X class of an
// Xwayland window. A socket that does not answer within connectTimeout (a listener whose backlog
// is full) is given up, logged; the window thread never waits for it. When sway ends, the socket
// is looked for again (socketPath, else the newest sway socket in its folder) as the folder
// changes, and following resumes there.
inline constexpr std::chrono::milliseconds SwayConnectTimeout{3000};
std::unique_ptr<FocusSource> MakeSwayFocusSource(const std::string& socketPath, FocusHandler onFocus,
                                                 std::chrono::milliseconds connectTimeout = SwayConnectTimeout);

// Hyprland: its event socket ($XDG_RUNTIME_DIR/hypr/<signature>/.socket2.sock, before Hyprland
// 0.40 under /tmp/hypr), lines "activewindow>>CLASS,TITLE". Its request socket is never opened:
// a connection left open there stalls Hyprland.
std::unique_ptr<FocusSource> MakeHyprlandFocusSource(const std::string& socketPath, FocusHandler onFocus);
// The event socket of the Hyprland instance with that signature: the first of the two places that
// exists (the newer when neither does).
std::string HyprlandEventSocket(const std::string& instanceSignature);

// wlroots compositors: zwlr_foreign_toplevel_manager_v1 on a Wayland connection of our own
// (waylandDisplay: $WAYLAND_DISPLAY's value, a socket name or path). Null, after a log line, also
// when the compositor does not offer the protocol.
std::unique_ptr<FocusSource> MakeWlrFocusSource(const std::string& waylandDisplay, FocusHandler onFocus);

// The handler called only when the names differ from the last ones reported, and never without a
// name (empty names are left out).
FocusHandler OnlyChanges(FocusHandler onFocus);

}  // namespace korvane
