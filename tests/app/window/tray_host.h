// The tray icon against a real tray host on a private X server: an XEmbed tray (trayer) or a
// StatusNotifierWatcher on a private D-Bus session bus. Each test program's main starts its host
// before the application object exists (Qt picks the icon's protocol from what runs), and gives
// the shared tests (tray_host_test.cpp) a TrayHost that speaks to it as a desktop's panel would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <QMenu>
#include <QProcess>
#include <QWidget>

#include "app/desktop/bus_service.h"
#include "app/desktop/profile_follower.h"
#include "app/life/single_instance.h"
#include "app/window/tray_icon.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "app/start_up_fixture.h"
#include "support/xvfb_server.h"

// Last: its macros (None, Status, ...) would break any Qt header after it.
#include <X11/Xlib.h>

extern char** environ;

namespace korvane {

// A helper program run for the whole test program; stopped with it. When it is given a ready
// line, the program writes that line on its standard output once it serves.
class HostProcess {
 public:
  explicit HostProcess(std::vector<std::string> argv, bool waitForLine = false) {
    int fds[2] = {-1, -1};
    if (waitForLine && pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (waitForLine) posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (!waitForLine) return;
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      line_ += c;
    }
    close(fds[0]);
  }

  ~HostProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The first line the program wrote (empty when it wrote none).
  const std::string& Line() const { return line_; }

 private:
  pid_t pid_ = -1;
  std::string line_;
};

// How a panel shows and works the icon.
class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // The host shows the program's icon.
  virtual bool HoldsIcon(const TrayIcon& tray) = 0;
  // The tooltip the host shows on the icon (empty until it shows one).
  virtual std::string ToolTip(const TrayIcon& tray) = 0;
  // What brings the window back: a double click, or the host's activation.
  virtual void Activate(const TrayIcon& tray) = 0;
  // What opens the icon's menu: a right click, or the host's context-menu request.
  virtual void OpenMenu(const TrayIcon& tray) = 0;
};

// The test program's host, made once its main has started it.
inline std::unique_ptr<TrayHost> TheHost;
inline TrayHost& Host() { return *TheHost; }

// Xlib questions about the program's windows, on a connection of the test's own.
class XQuestions {
 public:
  XQuestions() : display_(XOpenDisplay(nullptr)) {}
  ~XQuestions() {
    if (display_) XCloseDisplay(display_);
  }
  XQuestions(const XQuestions&) = delete;
  XQuestions& operator=(const XQuestions&) = delete;

  Display* X() const { return display_; }

  // Mapped (and so on a taskbar where the desktop has one) or not.
  bool Mapped(WId window) const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, static_cast<Window>(window), &attributes)) return false;
    return attributes.map_state != IsUnmapped;
  }

  // The window's origin on the screen.
  QPoint Origin(WId window) const {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, static_cast<Window>(window), DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QPoint(x, y);
  }

 private:
  Display* display_;
};

// Pointer actions on the screen, as a user makes them (xdotool on the test's display).
inline bool Xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

inline bool ClickAt(QPoint screenPoint, int button = 1, int repeat = 1) {
  return Xdotool({"mousemove", QString::number(screenPoint.x()), QString::number(screenPoint.y()), "click", "--repeat",
                  QString::number(repeat), "--delay", "60", QString::number(button)});
}

// The program started against the host: the window shown on the private display, its tray icon
// its own (nothing recorded in its place), the emulated mouse plugged in.
class TrayHostTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    services_.removeTrayIcon = nullptr;
    InitMainWindow(*window_, services_);
    // Below the panel at the screen's top, which the window would cover once shown again.
    window_->move(0, 60);
    window_->show();
    ASSERT_TRUE(Eventually([&] { return x_.Mapped(window_->winId()); }));
    // The pointer away from where the icon will be.
    ASSERT_TRUE(Xdotool({"mousemove", "5", "470"}));
    timeline_.Clear();
  }

  void TearDown() override {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    window_->Tray().Remove();
    StartUpTest::TearDown();
  }

  TrayIcon& Tray() { return window_->Tray(); }

  // The window's hide item (13), released on as a user's click releases.
  void ClickHideItem() {
    const LayoutItem& hide = window_->State().skin.MainLayout[HideItem];
    const QPoint centre(hide.x + hide.width / 2, hide.y + hide.height / 2);
    window_->OnPointerMove(centre);
    window_->OnLeftRelease(centre);
  }

  // Hidden into the tray, and the host shows the icon.
  void HideIntoTray() {
    ClickHideItem();
    ASSERT_TRUE(Tray().Present());
    ASSERT_TRUE(Eventually([&] { return Host().HoldsIcon(Tray()); }));
    ASSERT_TRUE(Eventually([&] { return !x_.Mapped(window_->winId()); }));
  }

  bool Shown() const { return window_->isVisible() && !window_->isMinimized() && x_.Mapped(window_->winId()); }

  // A second copy of the demo, started while this one holds the demo's instance.
  void StartASecondCopy() {
    // Its name on the session bus, and Show() served there, as a running korvane-demo has them.
    SingleInstance first(QStringLiteral("CQOV_GMouseApp-demo"), QDBusConnection::sessionBus(),
                         QString::fromLatin1(DemoBusName));
    ASSERT_TRUE(first.Claim([] { ADD_FAILURE() << "with a session bus, no request comes over the socket"; }));
    ProfileFollower follower(*window_, [](const ApplicationNames&) { return 0; });
    BusService service(QDBusConnection::sessionBus(), *window_, follower);
    ASSERT_TRUE(service.Registered());
    QProcess second;
    second.start(QStringLiteral(KORVANE_DEMO), {});
    ASSERT_TRUE(Eventually([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The request is answered on this thread once the copy has gone.
    ASSERT_TRUE(Eventually([&] { return window_->isVisible(); }));
  }

  // The tray menu opened by the host, on the screen.
  // The click is made again when no menu came: a host may still move the icon it has just taken
  // in, and a click at the icon's old place reaches nothing (seen with trayer on a loaded machine).
  QMenu* OpenTrayMenu() {
    QMenu* menu = Tray().Menu();
    if (!menu) return nullptr;
    const auto open = [&] { return menu->isVisible() && x_.Mapped(menu->winId()); };
    for (int attempt = 0; attempt < 5; ++attempt) {
      Host().OpenMenu(Tray());
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (std::chrono::steady_clock::now() < deadline) {
        if (open()) return menu;
        RunWindowEvents();
      }
    }
    return nullptr;
  }

  // A click on the menu's item of that text.
  bool Choose(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
      if (action->text() == text) return ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
    return false;
  }

  XQuestions x_;
};

// A test program's main: a private runtime folder (the single-instance lock), display and
// session bus, then the host (startHost returns what keeps it running), then the application
// object and the tests. Listing the tests starts nothing.
inline int RunTrayHostTests(int argc, char** argv, const std::function<std::shared_ptr<void>()>& startHost,
                            const std::function<std::unique_ptr<TrayHost>()>& makeHost) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  char runtime[] = "/tmp/korvane-tray-XXXXXX";
  if (!mkdtemp(runtime)) return 1;
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  int result = 1;
  {
    XvfbServer x;
    if (x.Display().empty()) return std::fprintf(stderr, "no private X server (Xvfb)\n"), 1;
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Held open throughout: the server resets whenever its last client leaves, and a client that
    // connects during a reset is refused.
    const XQuestions keepServer;
    HostProcess bus({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, true);
    if (bus.Line().empty()) return std::fprintf(stderr, "no private session bus (dbus-daemon)\n"), 1;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Line().c_str(), 1);
    const std::shared_ptr<void> host = startHost();
    if (host) {
      int qtArgc = 1;
      char* qtArgv[] = {argv[0], nullptr};
      QApplication application(qtArgc, qtArgv);
      QApplication::setQuitOnLastWindowClosed(false);
      TheHost = makeHost();
      result = RUN_ALL_TESTS();
      TheHost.reset();
    } else {
      std::fprintf(stderr, "the tray host did not start\n");
    }
  }
  // A daemon the desktop started may still write there as it ends: never a failure of the tests.
  std::error_code ignored;
  std::filesystem::remove_all(runtime, ignored);
  return result;
}

}  // namespace korvane
