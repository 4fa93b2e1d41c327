// Which focus source a session gets, what it says when it can follow nothing, and the filter
// that lets through only changes of application.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/focus/focus_source.h"
#include "platform/log.h"
#include "support/case_name.h"

namespace korvane {
namespace {

struct SessionCase {
  DesktopSession session;
  std::string swaySocket;
  FocusSourceKind kind;
  std::string hyprlandSignature = "";
  bool forceWlr = false;
};

TEST(FocusSourceChoice, FollowsTheSession) {
  using K = FocusSourceKind;
  const SessionCase cases[] = {
      {{"x11", "GNOME", "", ":0"}, "", K::X11},
      {{"x11", "KDE", "", ":0"}, "", K::X11},  // KWin on X11 sets _NET_ACTIVE_WINDOW
      {{"", "", "", ":1"}, "", K::X11},        // a bare X server
      {{"x11", "i3", "", ":0"}, "/run/user/1000/i3/ipc", K::X11},
      {{"wayland", "KDE", "wayland-0", ":1"}, "", K::KWin},
      {{"", "kde", "wayland-1", ""}, "", K::KWin},  // no type, but a Wayland display
      {{"wayland", "sway", "wayland-1", ":0"}, "/run/user/1000/sway-ipc.sock", K::Sway},
      {{"wayland", "sway", "wayland-1", ""}, "/run/user/1000/sway-ipc.sock", K::Sway},
      // sway's desktop without its socket (a nested or restarted session): its window list
      {{"wayland", "sway", "wayland-1", ":0"}, "", K::Wlr},
      {{"wayland", "GNOME", "wayland-0", ":0"}, "", K::Gnome},  // through our Shell extension
      {{"wayland", "ubuntu:GNOME", "wayland-0", ""}, "", K::Gnome},
      {{"", "GNOME", "wayland-0", ""}, "", K::Gnome},
      {{"wayland", "Hyprland", "wayland-1", ""}, "", K::Hyprland, "0a1b2c_1700000000_123"},
      {{"wayland", "Hyprland", "wayland-1", ""}, "", K::Wlr},  // no instance signature
      {{"wayland", "wayfire", "wayland-1", ":0"}, "", K::Wlr},
      {{"wayland", "labwc", "wayland-0", ""}, "", K::Wlr},
      // Forced (a test, or a user whose compositor's own interface misbehaves): all but KWin
      {{"wayland", "sway", "wayland-1", ""}, "/run/user/1000/sway-ipc.sock", K::Wlr, "", true},
      {{"wayland", "Hyprland", "wayland-1", ""}, "", K::Wlr, "0a1b2c_1700000000_123", true},
      {{"wayland", "KDE", "wayland-0", ""}, "", K::KWin, "", true},
      {{"x11", "i3", "", ":0"}, "", K::X11, "", true},
      {{"tty", "", "", ""}, "", K::None},
      {{"", "", "", ""}, "", K::None},
  };
  for (const SessionCase& c : cases)
    EXPECT_EQ(ChooseFocusSource(c.session, c.swaySocket, c.hyprlandSignature, c.forceWlr), c.kind)
        << c.session.sessionType << "/" << c.session.currentDesktop << "/" << c.session.waylandDisplay << "/"
        << c.session.display << " sway=" << c.swaySocket;
}

struct OpenCase {
  const char* what;
  DesktopSession session;
  std::string name;
  const char* limitation;
  std::vector<std::string> logged;  // pieces of the log lines, in order
};

class FocusSourceOpen : public testing::TestWithParam<OpenCase> {
 protected:
  void SetUp() override {
    unsetenv("SWAYSOCK");
    unsetenv("HYPRLAND_INSTANCE_SIGNATURE");
    unsetenv("KORVANE_FOCUS_SOURCE");
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }
  std::vector<std::string> log_;
};

// A session where nothing can be followed, or the chosen source cannot start: no source, the
// reason for the rules dialog, and the log says it once (with the failure first).
TEST_P(FocusSourceOpen, SaysWhyNothingIsFollowed) {
  const OpenCase& c = GetParam();
  const FocusSourceOpened opened = OpenFocusSource(c.session, [](const ApplicationNames&) {});
  EXPECT_EQ(opened.source, nullptr);
  EXPECT_EQ(opened.name, c.name);
  EXPECT_STREQ(opened.limitation.c_str(), c.limitation);
  ASSERT_EQ(log_.size(), c.logged.size());
  for (std::size_t i = 0; i < log_.size(); ++i) EXPECT_NE(log_[i].find(c.logged[i]), std::string::npos) << log_[i];
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, FocusSourceOpen,
    testing::Values(
        // A compositor not there: its connection's failure, then the summary.
        OpenCase{"a Wayland desktop without Xwayland",
                 {"wayland", "labwc", "/nonexistent/wayland-0", ""},
                 "none",
                 WaylandNothingLimitation,
                 {"cannot connect to the Wayland compositor", "not followed (wayland, labwc)"}},
        OpenCase{"no desktop", {"tty", "", "", ""}, "none", NoDesktopLimitation, {"not followed (tty)"}},
        // An X display nobody serves: the connection's failure, then the summary.
        OpenCase{"Xwayland that is gone",
                 {"wayland", "labwc", "/nonexistent/wayland-0", ":4077"},
                 "x11",
                 SourceFailedLimitation,
                 {"cannot connect to the Wayland compositor", "cannot connect", "not followed (wayland, labwc)"}}),
    [](const testing::TestParamInfo<OpenCase>& info) { return CaseName(info.param.what); });

TEST(FocusOnlyChanges, ReportsEachNewApplicationOnce) {
  using Names = ApplicationNames;
  struct Case {
    const char* what;
    std::vector<Names> seen;
    std::vector<Names> reported;
  };
  const Case cases[] = {
      {"two applications in turn", {{"firefox"}, {"steam"}, {"firefox"}}, {{"firefox"}, {"steam"}, {"firefox"}}},
      {"the same one again", {{"firefox"}, {"firefox"}, {"steam"}, {"steam"}}, {{"firefox"}, {"steam"}}},
      // A window without a name (the desktop) changes nothing, also not what counts as the last.
      {"no name between", {{"firefox"}, {""}, {"firefox"}, {}, {"steam"}}, {{"firefox"}, {"steam"}}},
      {"only no names", {{""}, {"", ""}, {}}, {}},
      // Several names: empty ones left out; another name of the same window is another report.
      {"several names", {{"org.gnome.Calculator", "", "org.gnome.Calculator.desktop"},
                         {"org.gnome.Calculator", "org.gnome.Calculator.desktop"}, {"org.gnome.Calculator"}},
       {{"org.gnome.Calculator", "org.gnome.Calculator.desktop"}, {"org.gnome.Calculator"}}},
  };
  for (const Case& c : cases) {
    std::vector<Names> reported;
    const FocusHandler handler = OnlyChanges([&](const Names& names) { reported.push_back(names); });
    for (const Names& names : c.seen) handler(names);
    EXPECT_EQ(reported, c.reported) << c.what;
  }
}

}  // namespace
}  // namespace korvane
