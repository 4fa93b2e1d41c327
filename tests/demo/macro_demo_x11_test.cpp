// korvane-demo as a user runs it, on a private X server: a recording and the event menu's edits
// made through its window with xdotool (pointer and keys, as a user makes them) are in Macro.dat at
// once, each read back from the file while the program runs, and a SIGTERM (as a logout sends)
// loses none of them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "ui/window_pages.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "support/eventually.h"
#include "support/test_folder.h"
#include "support/x_focus_client.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace korvane {
namespace {

struct Event {
  int code;
  int action;
  int delay;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) { *os << "(" << e.code << "," << e.action << "," << e.delay << ")"; }

// What a command prints, and whether it succeeded.
// A command that does not end in 10 s (xdotool's search was seen to hang on a loaded machine while
// the program's windows went) fails like one that found nothing; the caller's wait tries again.
bool Shell(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(("timeout 10 " + command).c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  if (output) *output = text;
  return pclose(pipe) == 0;
}

// The shown top-level window named name (reparented one level down by a window manager), as
// xdotool's window ids (decimal); empty when there is none. Our own Xlib connection: an xdotool
// search was seen to hang on a loaded machine while windows came and went.
std::string ShownWindowNamed(const std::string& display, const char* name) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return "";
  // A window destroyed while it is looked at is no error of the search.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  std::string found;
  std::function<void(Window, int)> look = [&](Window parent, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count && found.empty(); ++i) {
      XWindowAttributes attributes{};
      char* title = nullptr;
      if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
          XFetchName(x, children[i], &title) && title && std::string(title) == name)
        found = std::to_string(children[i]);
      if (title) XFree(title);
      if (found.empty() && depth > 0) look(children[i], depth - 1);
    }
    if (children) XFree(children);
  };
  look(DefaultRootWindow(x), 2);
  XSync(x, False);
  XSetErrorHandler(previous);
  XCloseDisplay(x);
  return found;
}

// The desktop the demo runs on: no window manager, or openbox.
enum class Desktop { Bare, Openbox };

void PrintTo(Desktop d, std::ostream* os) { *os << (d == Desktop::Bare ? "no window manager" : "openbox"); }

class MacroDemoX11Test : public testing::Test {
 protected:
  // The desktop the demo is started on; a test on another one sets it before SetUp runs.
  virtual Desktop DesktopToUse() const { return Desktop::Bare; }

  void SetUp() override {
    ASSERT_FALSE(server_.Display().empty());
    setenv("DISPLAY", server_.Display().c_str(), 1);
    if (DesktopToUse() == Desktop::Openbox) {
      client_ = std::make_unique<XClient>(server_.Display());
      ASSERT_TRUE(client_->Connected());
      openbox_ = std::make_unique<Openbox>(server_.Display(), *client_);
      ASSERT_TRUE(client_->ManagerServes()) << "openbox did not start";
    }
    // The program in a folder of its own with skins/ beside it: the portable layout, its own
    // config.ini and Macro.dat.
    const std::filesystem::path folder = FreshTestFolder("macro_demo");
    app_ = folder / "app";
    std::filesystem::create_directories(app_);
    std::filesystem::create_directories(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(KORVANE_DEMO, app_ / "korvane-demo");
    std::filesystem::create_directory_symlink(KORVANE_SKIN_DIR, app_ / "skins");
    std::filesystem::copy_file(SHIPPED_CONFIG, app_ / "config.ini");
    std::filesystem::copy_file(DEFAULT_MACROS, app_ / "Macro.dat");

    // The window's items, from the same skin.
    SetAppDirectory(app_);
    ASSERT_TRUE(LoadSkinLayout(skin_));
    ASSERT_TRUE(CompleteSkinLayout(skin_));

    const std::string program = (app_ / "korvane-demo").string();
    const std::vector<std::string> env = {"DISPLAY=" + server_.Display(), "XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                          "HOME=" + folder.string(), "KORVANE_LANGUAGE=zh", "QT_QPA_PLATFORM=xcb",
                                          "PATH=" + std::string(std::getenv("PATH"))};
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder / "demo.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // A hang guard: the demo's start under the sanitizers on a loaded machine took over ten seconds.
    ASSERT_TRUE(PollUntil([&] { return !(window_ = ShownWindowNamed(server_.Display(), "Korvane")).empty(); },
                          std::chrono::seconds(30), std::chrono::milliseconds(50)));
    // No window manager here to give the window the keyboard focus a click gives it on a desktop.
    Xdo("windowfocus --sync " + window_);
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    openbox_.reset();
    client_.reset();
  }

  // xdotool with these arguments.
  static void Xdo(const std::string& arguments) { ASSERT_TRUE(Shell("xdotool " + arguments)) << arguments; }

  // Where the window is now: the demo places it beside its panel after showing it.
  void FindOrigin() {
    std::string geometry;
    ASSERT_TRUE(Shell("xdotool getwindowgeometry --shell " + window_, &geometry));
    origin_x_ = std::stoi(geometry.substr(geometry.find("X=") + 2));
    origin_y_ = std::stoi(geometry.substr(geometry.find("Y=") + 2));
  }

  // A click of button at window point (x, y), the pointer moved there first as a hand moves it.
  void ClickAt(int x, int y, int button = 1) {
    FindOrigin();
    Xdo("mousemove " + std::to_string(origin_x_ + x) + " " + std::to_string(origin_y_ + y) + " sleep 0.2 click " +
        std::to_string(button) + " sleep 0.3");
  }
  void Click(const LayoutItem& item) { ClickAt(item.x + item.width / 2, item.y + item.height / 2); }

  // A point on the first line of the event list.
  void ClickFirstEventLine(int button) {
    const ControlRect& r = skin_.ControlRects[EventListIndex];
    ClickAt((r.left + r.right) / 2, r.top + 5, button);
  }

  // The colour of the screen at window point (x, y).
  unsigned long PixelAt(int x, int y) {
    FindOrigin();
    ::Display* display = XOpenDisplay(server_.Display().c_str());
    if (!display) return 0;
    XImage* image = XGetImage(display, DefaultRootWindow(display), origin_x_ + x, origin_y_ + y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
  }

  // An item clicked, then the window point (x, y) watched until it changes: the window took the
  // click. The pointer rests on the item first, so that its hover look is not taken for the
  // change. Where clicking twice does no harm (a tab), a click that changed nothing is made again:
  // a window that has just appeared may not take its first click (seen on a loaded machine).
  bool ClickAndSeeChange(const LayoutItem& item, int x, int y, int tries = 1) {
    for (int k = 0; k < tries; ++k) {
      FindOrigin();
      Xdo("mousemove " + std::to_string(origin_x_ + item.x + item.width / 2) + " " +
          std::to_string(origin_y_ + item.y + item.height / 2) + " sleep 0.3");
      const unsigned long before = PixelAt(x, y);
      Xdo("click 1");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(tries > 1 ? 1 : 10);
      while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (PixelAt(x, y) != before) return true;
      }
    }
    return false;
  }

  // Macro i's events as Macro.dat holds them now.
  static std::vector<Event> SavedEvents(int i) {
    ResetMacroState();
    MacroPageState page;  // the demo's window is another process's: only the table is read
    LoadMacroFile(page, MacroFilePath);
    std::vector<Event> events;
    if (i >= MacroCount) return events;
    for (int k = 0; k < MacroTable[i].EventCount(); ++k)
      events.push_back({MacroTable[i].EventCode(k), MacroTable[i].EventAction(k), MacroTable[i].Delay(k)});
    return events;
  }

  // Until Macro.dat holds what test says (the program writes it on its own thread of events).
  static bool SavedSoon(int i, const std::function<bool(const std::vector<Event>&)>& test) {
    return Eventually([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return test(SavedEvents(i));
    });
  }

  // The rows of the event list's highlighted line around window row y, as the screen shows them
  // right of the line's text and left of the scroll bar: its first and its last row. The
  // highlight is blue (its shade may vary from row to row) on the list's black.
  std::pair<int, int> HighlightAround(int y) {
    const ControlRect& r = skin_.ControlRects[EventListIndex];
    const int x = r.right - 24;
    auto lit = [&](int row) { return (PixelAt(x, row) & 0xFF) > 0x80; };
    int top = y, bottom = y;
    while (top > r.top && lit(top - 1)) --top;
    while (bottom < r.bottom && lit(bottom + 1)) ++bottom;
    return {top, bottom};
  }

  XvfbServer server_{"1600x900x24"};
  std::unique_ptr<XClient> client_;
  std::unique_ptr<Openbox> openbox_;
  std::filesystem::path app_;
  SkinLayout skin_;
  pid_t pid_ = -1;
  std::string window_;
  int origin_x_ = 0;
  int origin_y_ = 0;
};

TEST_F(MacroDemoX11Test, RecordingAndEventMenuEditsAreOnDiskAtOnceAndAfterSigterm) {
  // The page's body shows it: a function field of the main page, the black event list of the
  // macro page.
  ASSERT_TRUE(ClickAndSeeChange(skin_.MainLayout[TabItemOfPage(AdvancedPage)], 300, 200, 10));
  // The page opens on the last macro.
  ResetMacroState();
  MacroPageState page;  // the demo's window is another process's: only the table is read
  LoadMacroFile(page, MacroFilePath);
  const int macro = MacroCount - 1;
  ASSERT_GE(macro, 0);

  // Recorded: A and B typed, each delay as measured, the last one 30.
  // The record button's face turns red while it records, and back.
  const LayoutItem& record = skin_.AdvanceLayout[RecordItem];
  const int faceX = record.x + record.width - 8;
  const int faceY = record.y + record.height / 2;
  ASSERT_TRUE(ClickAndSeeChange(record, faceX, faceY));
  Xdo("key --delay 120 a b");
  ASSERT_TRUE(ClickAndSeeChange(record, faceX, faceY));
  ASSERT_TRUE(SavedSoon(macro, [](const std::vector<Event>& e) { return e.size() == 4; }))
      << testing::PrintToString(SavedEvents(macro));
  std::vector<Event> events = SavedEvents(macro);
  EXPECT_EQ(events[0].code, 'A');
  EXPECT_EQ(events[1].code, 'A');
  EXPECT_EQ(events[2].code, 'B');
  EXPECT_EQ(events[3].delay, 30);

  // Inserted: the menu on line 0, add before, left button, press.
  ClickFirstEventLine(3);
  Xdo("key --delay 250 Down Right Right Return");
  ASSERT_TRUE(SavedSoon(macro, [](const std::vector<Event>& e) { return e.size() == 5; }))
      << testing::PrintToString(SavedEvents(macro));
  EXPECT_EQ(SavedEvents(macro)[0], (Event{MouseLeftCode, KeyDownAction, 30}));

  // Deleted: the menu on line 0 again, its fourth entry.
  ClickFirstEventLine(3);
  Xdo("key --delay 250 Down Down Down Down Return");
  ASSERT_TRUE(SavedSoon(macro, [](const std::vector<Event>& e) { return e.size() == 4; }))
      << testing::PrintToString(SavedEvents(macro));
  EXPECT_EQ(SavedEvents(macro), events);

  // A delay edited: line 1 selected, Ctrl+A, 777, Enter.
  ClickFirstEventLine(1);
  Xdo("key --delay 150 Down ctrl+a");
  Xdo("type --delay 80 777");
  Xdo("key Return");
  events[0].delay = 777;
  ASSERT_TRUE(SavedSoon(macro, [&](const std::vector<Event>& e) { return e == events; }))
      << testing::PrintToString(SavedEvents(macro));

  // The session ends: the program ends (a logout's SIGTERM), every change still there.
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  EXPECT_TRUE(Eventually([this] {
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
  }));
  EXPECT_EQ(SavedEvents(macro), events);
  EXPECT_FALSE(IsDamagedMacroFile(MacroFilePath));
}

// "Edit delay" chosen in the event menu with the keys, as a user without the pointer does: the
// Return that chooses it is the menu's, and its release comes to the editor that opens; the
// editor stays open for the delay typed into it, which Return then keeps.
class DelayEditByKeysTest : public MacroDemoX11Test, public testing::WithParamInterface<Desktop> {
 protected:
  Desktop DesktopToUse() const override { return GetParam(); }
};

TEST_P(DelayEditByKeysTest, EditDelayChosenWithTheKeysOpensAnEditorThatKeepsTheTypedDelay) {
  ASSERT_TRUE(ClickAndSeeChange(skin_.MainLayout[TabItemOfPage(AdvancedPage)], 300, 200, 10));
  // The first macro shown from its first line: line 1 is its first event's delay.
  const ControlRect& macros = skin_.ControlRects[MacroListIndex];
  ClickAt((macros.left + macros.right) / 2, macros.top + 5);
  ResetMacroState();
  MacroPageState page;  // the demo's window is another process's: only the table is read
  LoadMacroFile(page, MacroFilePath);
  ASSERT_GT(MacroCount, 0);
  std::vector<Event> events = SavedEvents(0);
  ASSERT_FALSE(events.empty());
  ASSERT_NE(events[0].delay, 777);

  // Line 0 selected shows where lines lie; the right-click on line 1 opens the menu there.
  const ControlRect& r = skin_.ControlRects[EventListIndex];
  ClickFirstEventLine(1);
  const auto [top, bottom] = HighlightAround(r.top + 5);
  const int height = bottom - top + 1;
  ASSERT_GT(height, 8) << top << ".." << bottom;
  ClickAt((r.left + r.right) / 2, bottom + 1 + height / 2, 3);
  // The menu's third entry, Return held as a hand holds it.
  Xdo("key --delay 250 Down Down Down");
  Xdo("keydown Return sleep 0.2 keyup Return sleep 0.5");
  Xdo("type --delay 80 777");
  Xdo("key Return");
  events[0].delay = 777;
  ASSERT_TRUE(SavedSoon(0, [&](const std::vector<Event>& e) { return e == events; }))
      << testing::PrintToString(SavedEvents(0));
}

INSTANTIATE_TEST_SUITE_P(Desktops, DelayEditByKeysTest, testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const testing::TestParamInfo<Desktop>& info) {
                           return std::string(info.param == Desktop::Bare ? "NoWindowManager" : "Openbox");
                         });

}  // namespace
}  // namespace korvane
