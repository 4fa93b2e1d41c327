/*
 * Copies four environment variables into a plain struct, then answers questions from that struct
 * alone, so a session filled in by hand works as well as a real one.
 */
#include "platform/desktop_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace korvane {
namespace {

std::string Variable(const char* name) {
  // getenv gives null for an unset variable, so unset and empty look the same afterwards.
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

DesktopSession SessionFromEnvironment() {
  return {Variable("XDG_SESSION_TYPE"), Variable("XDG_CURRENT_DESKTOP"), Variable("WAYLAND_DISPLAY"),
          Variable("DISPLAY")};
}

bool IsWaylandSession(const DesktopSession& session) {
  const std::string type = Lower(session.sessionType);
  if (type == "wayland") return true;
  // An explicit "x11" wins over a set waylandDisplay; "tty" counts as no answer, so "tty" with
  // "wayland-0" is true.
  return (type.empty() || type == "tty") && !session.waylandDisplay.empty();
}

bool IsX11Session(const DesktopSession& session) { return !IsWaylandSession(session) && !session.display.empty(); }

bool RunsDesktop(const DesktopSession& session, const std::string& desktop) {
  std::istringstream names(Lower(session.currentDesktop));
  // Whole entries are compared: "ubuntu:GNOME" matches "gnome" but not "nome".
  for (std::string name; std::getline(names, name, ':');)
    if (name == Lower(desktop)) return true;
  return false;
}

bool WantsXwayland(const DesktopSession& session) { return IsWaylandSession(session) && !session.display.empty(); }

}  // namespace korvane
