// The desktop session the program starts in, as its environment tells it: the session type
// (XDG_SESSION_TYPE), the desktop (XDG_CURRENT_DESKTOP, a colon-separated list such as
// "ubuntu:GNOME"), the Wayland display and the X display. Read once at start.
#pragma once

#include <string>

namespace korvane {

struct DesktopSession {
  std::string sessionType;
  std::string currentDesktop;
  std::string waylandDisplay;
  std::string display;
};

DesktopSession SessionFromEnvironment();

// A Wayland session: said so, or, without a type, a Wayland display to talk to.
bool IsWaylandSession(const DesktopSession& session);
// An X display to talk to outside a Wayland session.
bool IsX11Session(const DesktopSession& session);
// The desktop list names this desktop ("GNOME", "KDE"), in any case.
bool RunsDesktop(const DesktopSession& session, const std::string& desktop);

// The window needs X (its shape, pop-ups at absolute positions, the recorder's keyboard grab): in
// a Wayland session that also offers an X display it runs through Xwayland.
bool WantsXwayland(const DesktopSession& session);

}  // namespace korvane
