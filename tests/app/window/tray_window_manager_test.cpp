// The window back from the tray under a real window manager and panel on a private X server:
// Xfce's (xfwm4 and xfce4-panel, whose status tray is the StatusNotifierItem host) or openbox with
// a StatusNotifierWatcher (sni_watcher) for the icon. Each way back leaves the window in the
// normal state (WM_STATE NormalState, no _NET_WM_STATE_HIDDEN), viewable: the tray menu's command,
// a click on the icon, a second start, and the first way back after a start straight into the
// tray (--hidden).
//
//   tray_window_manager_tests --desktop=xfce|openbox [gtest options]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <QWindow>

#include "sni_host.h"

// Last: its macros (None, Status, ...) would break any Qt header after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/window_manager_serves.h"

namespace korvane {
namespace {

// Someone owns the name on the session bus (asked with dbus-send: no Qt application exists yet).
bool BusNameOwned(const char* name) {
  const std::string command = std::string("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                          "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:") +
                              name + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string reply;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) reply += buffer;
  pclose(pipe);
  return reply.find("boolean true") != std::string::npos;
}

// A window manager, started again until it serves (openbox at times gives up on a server that has
// only just started).
std::shared_ptr<HostProcess> StartManager(const std::vector<std::string>& argv) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto manager = std::make_shared<HostProcess>(argv);
    Eventually([&] { return !manager->Running() || ManagerServes(); });
    if (manager->Running() && ManagerServes()) return manager;
  }
  return nullptr;
}

// The desktop the test program runs on: its window manager, then its tray.
std::string Desktop;

std::shared_ptr<void> StartDesktop() {
  auto processes = std::make_shared<std::vector<std::shared_ptr<HostProcess>>>();
  const bool xfce = Desktop == "xfce";
  std::shared_ptr<HostProcess> manager =
      StartManager(xfce ? std::vector<std::string>{"xfwm4"} : std::vector<std::string>{"openbox", "--sm-disable"});
  if (!manager) return nullptr;
  processes->push_back(manager);
  processes->push_back(
      std::make_shared<HostProcess>(xfce ? std::vector<std::string>{"xfce4-panel"} : std::vector<std::string>{SNI_WATCHER}));
  if (!WaitUntil([] { return BusNameOwned("org.kde.StatusNotifierWatcher"); }, std::chrono::seconds(30))) return nullptr;
  return processes;
}

// How the window's manager holds it, read on the test's own connection.
struct ManagedState {
  long wmState = -1;  // ICCCM: withdrawn 0, normal 1, iconic 3; -1: no WM_STATE
  bool hidden = false;  // _NET_WM_STATE_HIDDEN
  bool viewable = false;
};

ManagedState StateOf(Display* display, WId window) {
  ManagedState state;
  const auto id = static_cast<Window>(window);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  if (XGetWindowProperty(display, id, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) ==
          Success &&
      data && count >= 1)
    state.wmState = reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  data = nullptr;
  const Atom netState = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
  if (XGetWindowProperty(display, id, netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data)
    for (unsigned long i = 0; i < count; ++i) state.hidden |= reinterpret_cast<Atom*>(data)[i] == hidden;
  if (data) XFree(data);
  XWindowAttributes attributes{};
  state.viewable = XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable;
  return state;
}

// The window the manager has made the active one.
Window ActiveWindow(Display* display) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window active = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1)
    active = reinterpret_cast<Window*>(data)[0];
  if (data) XFree(data);
  return active;
}

std::string Describe(const ManagedState& state) {
  return "WM_STATE " + std::to_string(state.wmState) + (state.hidden ? ", _NET_WM_STATE_HIDDEN" : "") +
         (state.viewable ? ", viewable" : ", not viewable");
}

// The ways back from the tray; each starts from a window hidden there.
enum class WayBack { TrayMenuCommand, IconClick, SecondStart, FirstAfterHiddenStart };

struct WayBackCase {
  WayBack way;
  const char* name;
};

void PrintTo(const WayBackCase& c, std::ostream* out) { *out << c.name; }

class TrayWindowManagerTest : public TrayHostTest, public testing::WithParamInterface<WayBackCase> {
 protected:
  // What `korvane --hidden` does: the window, shown for the first time by the start-up, goes
  // into the tray at once, before the window manager has taken it on. The fixture showed it
  // already: a new X window makes this its first showing.
  void StartIntoTray() {
    window_->hide();
    window_->windowHandle()->destroy();
    window_->show();
    window_->HideToTray();
    ASSERT_TRUE(Tray().Present());
    ASSERT_TRUE(Eventually([&] { return Host().HoldsIcon(Tray()); }));
  }


  void ChooseShowFromTheHostsMenu() {
    const QString path = SniHost::MenuPath();
    ASSERT_FALSE(path.isEmpty());
    const std::vector<std::pair<int, QString>> items = SniHost::MenuItems(path);
    ASSERT_EQ(items.size(), 2u);
    SniHost::ClickMenuItem(path, items[0].first);
  }
};

TEST_P(TrayWindowManagerTest, TheWindowComesBackInTheNormalState) {
  const WayBack way = GetParam().way;
  if (way == WayBack::FirstAfterHiddenStart) ASSERT_NO_FATAL_FAILURE(StartIntoTray());
  else ASSERT_NO_FATAL_FAILURE(HideIntoTray());
  switch (way) {
    case WayBack::TrayMenuCommand: ASSERT_NO_FATAL_FAILURE(ChooseShowFromTheHostsMenu()); break;
    case WayBack::IconClick:
    case WayBack::FirstAfterHiddenStart: Host().Activate(Tray()); break;
    case WayBack::SecondStart: ASSERT_NO_FATAL_FAILURE(StartASecondCopy()); break;
  }
  const auto normal = [&] {
    const ManagedState state = StateOf(x_.X(), window_->winId());
    return state.wmState == 1 && !state.hidden && state.viewable;
  };
  EXPECT_TRUE(Eventually(normal)) << Describe(StateOf(x_.X(), window_->winId()));
  EXPECT_FALSE(window_->isMinimized());
  // And in front, the window the keyboard goes to.
  EXPECT_TRUE(Eventually([&] { return ActiveWindow(x_.X()) == static_cast<Window>(window_->winId()); }))
      << "active: " << ActiveWindow(x_.X()) << ", the window: " << window_->winId();
}

INSTANTIATE_TEST_SUITE_P(Ways, TrayWindowManagerTest,
                         testing::Values(WayBackCase{WayBack::TrayMenuCommand, "TrayMenuCommand"},
                                         WayBackCase{WayBack::IconClick, "IconClick"},
                                         WayBackCase{WayBack::SecondStart, "SecondStart"},
                                         WayBackCase{WayBack::FirstAfterHiddenStart, "FirstAfterHiddenStart"}),
                         [](const testing::TestParamInfo<WayBackCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane

// For LeakSanitizer, this program's own: QtDBus parses the introspection of an interface it is
// asked about into a meta-object it keeps for the connection and never frees, and Qt's tray asks
// about Xfce's StatusNotifierWatcher so (Qt's own watcher, sni_watcher, answers with less, which
// leaves nothing). The stacks of those allocations show only QtDBus's frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6DBus.so\n"; }

int main(int argc, char** argv) {
  // The desktop is this program's own option; the rest goes to GoogleTest.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--desktop=", 10) == 0) korvane::Desktop = argv[i] + 10;
    else rest.push_back(argv[i]);
  }
  const bool listing = std::any_of(rest.begin(), rest.end(), [](const char* a) { return std::strcmp(a, "--gtest_list_tests") == 0; });
  if (!listing && korvane::Desktop != "xfce" && korvane::Desktop != "openbox")
    return std::fprintf(stderr, "usage: %s --desktop=xfce|openbox [gtest options]\n", argv[0]), 2;
  // Xfce's settings daemon and panel write their settings under the home folder: a private one.
  char home[] = "/tmp/korvane-desktop-home-XXXXXX";
  if (!listing) {
    if (!mkdtemp(home)) return std::perror("mkdtemp"), 1;
    setenv("HOME", home, 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) unsetenv(variable);
    // No accessibility bus for the GTK programs.
    setenv("NO_AT_BRIDGE", "1", 1);
  }
  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  const int result = korvane::RunTrayHostTests(restCount, rest.data(), korvane::StartDesktop,
                                               [] { return std::make_unique<korvane::SniHost>(); });
  if (!listing) {
    // A settings daemon the panel started on the test's bus may still write there as it ends: the
    // folder goes as far as it can within a second, and a test that passed never fails for it.
    std::error_code ignored;
    for (int i = 0; i < 10 && std::filesystem::exists(home, ignored); ++i) {
      std::filesystem::remove_all(home, ignored);
      if (std::filesystem::exists(home, ignored)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return result;
}
