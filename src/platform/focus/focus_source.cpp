/*
 * Picks and starts the one source that reports the application in front. OpenFocusSource reads the
 * environment, lets ChooseFocusSource decide from those values alone, makes the matching backend,
 * and then settles the limitation and the log line from what came back. OnlyChanges is the filter
 * a backend can put around the caller's handler.
 */
#include "platform/focus/focus_source.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"

namespace korvane {

// Drops empty names first, then compares the whole list, order and case included: after
// {"editor"}, a report of {"", "editor"} is silent. The last list is held by shared pointer, so
// copies of the returned handler filter against the same one.
FocusHandler OnlyChanges(FocusHandler onFocus) {
  auto last = std::make_shared<ApplicationNames>();
  return [onFocus = std::move(onFocus), last](const ApplicationNames& names) {
    ApplicationNames named;
    for (const std::string& name : names)
      if (!name.empty()) named.push_back(name);
    if (named.empty() || named == *last) return;
    *last = named;
    onFocus(named);
  };
}

FocusSourceKind ChooseFocusSource(const DesktopSession& session, const std::string& swaySocket,
                                  const std::string& hyprlandSignature, bool forceWlr) {
  // The order decides when several signs are present. KDE comes before the forced Wlr, GNOME after
  // it, and both desktops before the sockets, so a GNOME session with a sway socket set still gets
  // Gnome.
  if (IsWaylandSession(session)) {
    if (RunsDesktop(session, "KDE")) return FocusSourceKind::KWin;
    if (forceWlr) return FocusSourceKind::Wlr;
    if (RunsDesktop(session, "GNOME")) return FocusSourceKind::Gnome;
    if (!swaySocket.empty()) return FocusSourceKind::Sway;
    if (!hyprlandSignature.empty()) return FocusSourceKind::Hyprland;
    return FocusSourceKind::Wlr;
  }
  return IsX11Session(session) ? FocusSourceKind::X11 : FocusSourceKind::None;
}

FocusSourceOpened OpenFocusSource(const DesktopSession& session, FocusHandler onFocus) {
  const char* sway = std::getenv("SWAYSOCK");
  const std::string swaySocket = sway ? sway : "";
  const char* hyprland = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
  const char* forced = std::getenv("KORVANE_FOCUS_SOURCE");
  const bool forceWlr = forced && std::string_view(forced) == "wlr";
  const std::string desktop = (session.sessionType.empty() ? std::string("no session type") : session.sessionType) +
                              (session.currentDesktop.empty() ? std::string() : ", " + session.currentDesktop);
  FocusSourceOpened opened;
  switch (ChooseFocusSource(session, swaySocket, hyprland ? hyprland : "", forceWlr)) {
    case FocusSourceKind::X11:
      opened = {MakeX11FocusSource(session.display, std::move(onFocus)), "x11", ""};
      // A Wayland desktop other than those we ask directly: its own windows stay unknown.
      if (IsWaylandSession(session)) opened.limitation = WaylandOnlyXwaylandLimitation;
      break;
    case FocusSourceKind::KWin:
      opened = {MakeKWinFocusSource(QDBusConnection::sessionBus(), std::move(onFocus)), "kwin", ""};
      break;
    case FocusSourceKind::Gnome: {
      // While our extension does not run, the X programs through Xwayland, as on other desktops.
      FallbackFocusSource xwayland;
      // The display is captured by value because the backend may call this after the session
      // reference is gone. Without a display the function stays empty, meaning no fallback.
      if (!session.display.empty())
        xwayland = [display = session.display](FocusHandler handler) { return MakeX11FocusSource(display, std::move(handler)); };
      opened = {MakeGnomeFocusSource(QDBusConnection::sessionBus(), std::move(onFocus), std::move(xwayland)), "gnome", ""};
      break;
    }
    case FocusSourceKind::Sway: opened = {MakeSwayFocusSource(swaySocket, std::move(onFocus)), "sway", ""}; break;
    case FocusSourceKind::Hyprland:
      // The raw pointer cannot be null here: this kind is chosen only for a signature that is not
      // empty.
      opened = {MakeHyprlandFocusSource(HyprlandEventSocket(hyprland), std::move(onFocus)), "hyprland", ""};
      break;
    case FocusSourceKind::Wlr:
      // onFocus is copied, not moved, because the X11 attempt below may still need it.
      opened = {MakeWlrFocusSource(session.waylandDisplay, onFocus), "wlr", ""};
      // A compositor without the window list: what runs through Xwayland is still followed.
      if (!opened.source && !session.display.empty())
        opened = {MakeX11FocusSource(session.display, std::move(onFocus)), "x11", WaylandOnlyXwaylandLimitation};
      else if (!opened.source) opened = {nullptr, "none", WaylandNothingLimitation};
      break;
    case FocusSourceKind::None:
      opened = {nullptr, "none", IsWaylandSession(session) ? WaylandNothingLimitation : NoDesktopLimitation};
      break;
  }
  // The name "none" marks that no backend was left to try, and keeps its own reason. A named
  // backend that returned null gets the general failure text, which also replaces the Xwayland one
  // if that attempt failed.
  if (opened.name != "none" && !opened.source) opened.limitation = SourceFailedLimitation;
  if (!opened.source)
    LogInfo("the focused application is not followed (" + desktop + "): profiles change only by hand");
  else if (!opened.limitation.empty())
    LogInfo("the focused application is followed through " + opened.name +
            " for X programs only: this Wayland desktop (" + desktop +
            ") tells no program which of its own windows has focus");
  else LogInfo("the focused application is followed through " + opened.name);
  return opened;
}

}  // namespace korvane
