/*
 * Picks the pointer speed backend from the session and opens it. The choice looks only at the
 * session, while opening can still fail, so both a session without a backend and a factory that
 * returns null end in the same result: no control, the name "none" and one log line.
 */
#include "platform/log.h"
#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {

PointerSpeedBackend ChoosePointerSpeedBackend(const DesktopSession& session) {
  // Wayland is decided first and does not fall through to X11, so an unlisted Wayland desktop gets
  // NotApplied.
  if (IsWaylandSession(session)) {
    if (RunsDesktop(session, "GNOME")) return PointerSpeedBackend::Gnome;
    if (RunsDesktop(session, "KDE")) return PointerSpeedBackend::KWin;
    return PointerSpeedBackend::NotApplied;
  }
  return IsX11Session(session) ? PointerSpeedBackend::X11 : PointerSpeedBackend::NotApplied;
}

ChosenPointerSpeed OpenSystemPointerSpeed(const DesktopSession& session, std::vector<HidAttributes> mice,
                                          std::filesystem::path keep) {
  ChosenPointerSpeed chosen;
  switch (ChoosePointerSpeedBackend(session)) {
    case PointerSpeedBackend::X11: chosen = {MakeX11PointerSpeed(std::move(mice), std::move(keep)), "x11"}; break;
    case PointerSpeedBackend::Gnome: chosen = {MakeGnomePointerSpeed(std::move(keep)), "gnome"}; break;
    case PointerSpeedBackend::KWin: chosen = {MakeKWinPointerSpeed(std::move(mice), std::move(keep)), "kwin"}; break;
    case PointerSpeedBackend::NotApplied: break;
  }
  // Also replaces a name such as "gnome" set above when its factory returned null.
  if (!chosen.control) {
    chosen.name = "none";
    LogInfo("the pointer speed is kept in the profile and shown, not applied: no way to change it in this session (" +
            (session.sessionType.empty() ? std::string("no session type") : session.sessionType) +
            (session.currentDesktop.empty() ? std::string() : ", " + session.currentDesktop) + ")");
  }
  return chosen;
}

}  // namespace korvane
