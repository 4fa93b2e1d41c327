// The focus sources, each in a file of its own; OpenFocusSource picks one, tests make them
// directly against stand-ins. Each returns null after a log line when it cannot start.
#pragma once

#include <QDBusConnection>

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
// any other sender than KWin itself are refused.
inline constexpr char KWinFocusPath[] = "/org/korvane/Korvane1/Focus";
inline constexpr char KWinFocusInterface[] = "org.korvane.Korvane1.Focus";
// The script's plugin name in KWin: one script a user session.
inline constexpr char KWinFocusScriptName[] = "korvane-focus";
std::unique_ptr<FocusSource> MakeKWinFocusSource(QDBusConnection bus, FocusHandler onFocus);

// sway: its IPC socket, subscribed to window events; the container's app_id, or the X class of an
// Xwayland window.
std::unique_ptr<FocusSource> MakeSwayFocusSource(const std::string& socketPath, FocusHandler onFocus);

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

// The handler called only when the name differs from the last one reported, and never with an
// empty name.
FocusHandler OnlyChanges(FocusHandler onFocus);

}  // namespace korvane
