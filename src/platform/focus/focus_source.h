// Where the application in front comes from: one source a kind of desktop, chosen from the session
// as the pointer-speed backends are. Every source is driven by the desktop's own events (an X
// property change, a call from KWin or from our GNOME Shell extension, a sway IPC event), never by
// polling, and reports the names only when the application in front changes; a window without a
// name (the desktop itself, no window) is not reported, so the profile stays as it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop_session.h"
#include "platform/translatable_text.h"

namespace korvane {

// The application in front by every name the desktop gives it, none empty, a rule may name any of
// them: first the one the rules dialog shows (X11's WM_CLASS class, Wayland's app_id), then what
// else the desktop knows (on GNOME the GTK application id, the Flatpak app id, the desktop file id).
using ApplicationNames = std::vector<std::string>;
using FocusHandler = std::function<void(const ApplicationNames& names)>;

// Why applications can't be followed, as the rules dialog shows it: one of the texts below
// (untranslated) and what its %1 stands for, if it has one.
struct FocusLimitation {
  std::string text;
  std::string argument;
  bool operator==(const FocusLimitation&) const = default;
};

// One source of focus changes; it reports until destroyed. Handlers run on the Qt main thread.
class FocusSource {
 public:
  virtual ~FocusSource() = default;
  // What keeps the desktop's own windows from being followed now (GNOME while our Shell extension
  // is not enabled, which the user may change while the program runs); empty text while nothing does.
  virtual FocusLimitation Limitation() const { return {}; }
};
struct FocusSourceOpened {
  std::unique_ptr<FocusSource> source;  // null: nothing to follow here
  std::string name;  // "x11", "kwin", "gnome", "sway", "hyprland", "wlr", "none": for the log
  std::string limitation;  // empty, or why applications can't be followed (no desktop)
};
FocusSourceOpened OpenFocusSource(const DesktopSession& session, FocusHandler onFocus);

// Which source a session gets. KDE, GNOME (through our Shell extension), sway and Hyprland are
// asked through their own interfaces; any other Wayland desktop through wlroots' foreign-toplevel
// protocol (Wlr), which the compositor may not offer: then, as on a Wayland desktop without a
// display of its own, only the X programs that run through Xwayland are followed.
enum class FocusSourceKind { X11, KWin, Gnome, Sway, Hyprland, Wlr, None };
// swaySocket: sway's IPC socket ($SWAYSOCK), empty outside sway; hyprlandSignature: Hyprland's
// instance ($HYPRLAND_INSTANCE_SIGNATURE), empty outside Hyprland. KORVANE_FOCUS_SOURCE=wlr
// (forceWlr) takes foreign-toplevel on any Wayland desktop that is not KDE's.
FocusSourceKind ChooseFocusSource(const DesktopSession& session, const std::string& swaySocket,
                                  const std::string& hyprlandSignature = "", bool forceWlr = false);

// The limitations, as the rules dialog shows them (translated in context TextContext).
inline constexpr char WaylandOnlyXwaylandLimitation[] = KORVANE_TEXT(
    "korvane",
    "此桌面（Wayland）不告诉其他程序哪个窗口在前：只有经 Xwayland 运行的 X 程序能被跟随，其余窗口在前时配置不变。");
inline constexpr char WaylandNothingLimitation[] =
    KORVANE_TEXT("korvane", "此桌面（Wayland）不告诉其他程序哪个窗口在前，也没有 Xwayland：无法跟随应用程序。");
inline constexpr char NoDesktopLimitation[] = KORVANE_TEXT("korvane", "没有图形桌面：无法跟随应用程序。");
inline constexpr char SourceFailedLimitation[] =
    KORVANE_TEXT("korvane", "无法得知哪个窗口在前（详见日志）：无法跟随应用程序。");
// %1: the uuid of our GNOME Shell extension that fits the running shell.
inline constexpr char GnomeExtensionLimitation[] = KORVANE_TEXT(
    "korvane",
    "Korvane 的 GNOME Shell 扩展未启用：只有经 Xwayland 运行的 X 程序能被跟随。请用 `gnome-extensions enable %1` "
    "启用它；在 Wayland 上，安装后需注销并重新登录一次。");

}  // namespace korvane
