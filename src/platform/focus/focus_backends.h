// The focus sources, each in a file of its own; OpenFocusSource picks one, tests make them
// directly against stand-ins. Each returns null after a log line when it cannot start.
#pragma once

#include <QDBusConnection>

#include <chrono>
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

// sway: its IPC socket, subscribed to window events; the container's app_id, or the X class of an
// Xwayland window. A socket that does not answer within connectTimeout (a listener whose backlog
// is full) is given up, logged; the window thread never waits for it. When sway ends, the socket
// is looked for again (socketPath, else the newest sway socket in its folder) as the folder
// changes, and following resumes there.
inline constexpr std::chrono::milliseconds SwayConnectTimeout{3000};
std::unique_ptr<FocusSource> MakeSwayFocusSource(const std::string& socketPath, FocusHandler onFocus,
                                                 std::chrono::milliseconds connectTimeout = SwayConnectTimeout);

// The handler called only when the name differs from the last one reported, and never with an
// empty name.
FocusHandler OnlyChanges(FocusHandler onFocus);

}  // namespace korvane
