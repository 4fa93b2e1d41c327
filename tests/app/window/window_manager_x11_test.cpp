// The main window under a real window manager (openbox on a private Xvfb, 1024 × 800), worked
// with xdotool as a user works it: a click that closes a function pop-up does not leave the window
// stuck to the pointer, a drag with the button held still moves it, and the lists stay on a screen
// too short for them below the window.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include "app/interaction_fixture.h"
#include "support/xvfb_server.h"
#include "ui/function_menu.h"

// Last: its macros (None, Status, ...) would break any Qt header after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/window_manager_serves.h"

extern char** environ;

namespace korvane {
namespace {

// How the last openbox that gave up ended (its wait status), for the failure message.
int OpenboxEnded = -1;

// Before the application object is made: the X server and openbox on it.
class OpenboxEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>("1024x800x24");
    setenv("DISPLAY", server_->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // openbox at times gives up at once on a server that has only just started: it starts once
    // the server takes clients, and again until it serves (a few tries).
    Eventually([] {
      Display* display = XOpenDisplay(nullptr);
      if (display) XCloseDisplay(display);
      return display != nullptr;
    });
    for (int attempt = 0; attempt < 20 && !ManagerServes(); ++attempt) {
      Stop();
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      // No session manager to talk to.
      char name[] = "openbox", noSession[] = "--sm-disable";
      char* argv[] = {name, noSession, nullptr};
      if (posix_spawnp(&openbox_, "openbox", &actions, nullptr, argv, environ) != 0) openbox_ = -1;
      posix_spawn_file_actions_destroy(&actions);
      Eventually([this] {
        int status = 0;
        if (openbox_ > 0 && waitpid(openbox_, &status, WNOHANG) == openbox_) {  // gave up
          openbox_ = -1;
          OpenboxEnded = status;
        }
        return openbox_ <= 0 || ManagerServes();
      });
    }
  }
  void Stop() {
    if (openbox_ <= 0) return;
    kill(openbox_, SIGTERM);
    waitpid(openbox_, nullptr, 0);
    openbox_ = -1;
  }
  void TearDown() override {
    Stop();
    server_.reset();
  }

 private:
  std::unique_ptr<XvfbServer> server_;
  pid_t openbox_ = -1;
};

[[maybe_unused]] testing::Environment* const Openbox = testing::AddGlobalTestEnvironment(new OpenboxEnvironment);

class WindowManagerTest : public InteractionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ManagerServes()) << "openbox did not start (wait status " << OpenboxEnded << ", display "
                                 << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "none") << ")";
    InteractionTest::SetUp();
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    probe_.setWindowTitle("probe");
    probe_.resize(40, 40);
    probe_.move(900, 10);
    probe_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe_));
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    InteractionTest::TearDown();
  }

  // The window's origin as the X server has it.
  QPoint Origin(const QWidget& window) const {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, static_cast<::Window>(window.winId()), DefaultRootWindow(display_), 0, 0, &x, &y,
                          &child);
    return QPoint(x, y);
  }

  // Every pointer event made so far has reached openbox: it handled the move of another window
  // asked for after them.
  void WaitForTheManager() {
    const int step = (probeMoves_++ % 2) ? -40 : 40;
    const QPoint target = Origin(probe_) + QPoint(step, 0);
    probe_.move(probe_.pos() + QPoint(step, 0));
    ASSERT_TRUE(Eventually([&] { return Origin(probe_) == target; }));
  }

  // Another client (the manager's move) holds the pointer.
  bool PointerHeldElsewhere() const {
    const int result = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonReleaseMask, GrabModeAsync,
                                    GrabModeAsync, 0L, 0L, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return result == AlreadyGrabbed;
  }

  bool Xdo(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted()) return false;
    Eventually([&] { return xdotool.state() == QProcess::NotRunning; });
    return xdotool.exitCode() == 0;
  }
  bool ClickAt(QPoint screen) {
    return Xdo({"mousemove", QString::number(screen.x()), QString::number(screen.y()), "click", "1"});
  }
  bool MoveTo(QPoint screen) { return Xdo({"mousemove", QString::number(screen.x()), QString::number(screen.y())}); }

  Display* display_ = nullptr;
  QWidget probe_;
  int probeMoves_ = 0;
};

TEST_F(WindowManagerTest, AClickThatClosesAPopUpLeavesTheWindowWhereItIs) {
  const QPoint field = window_->mapToGlobal(Centre(window_->State().skin.MainLayout[FirstButtonItem + 3]));
  const QPoint empty = window_->mapToGlobal(EmptyPoint(window_->State()));
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(ClickAt(field));
    ASSERT_TRUE(Eventually([this] {
      return window_->State().menu.PopUp.FunctionMenu && window_->State().menu.PopUp.FunctionMenu->isVisible();
    })) << round;
    const QPoint before = Origin(*window_);
    ASSERT_TRUE(ClickAt(empty));
    ASSERT_TRUE(Eventually([this] { return !window_->State().menu.PopUp.FunctionMenu; })) << round;
    // Plain motion, no button held.
    ASSERT_TRUE(MoveTo(empty + QPoint(60, 40)));
    ASSERT_TRUE(MoveTo(empty + QPoint(90, 70)));
    WaitForTheManager();
    EXPECT_EQ(Origin(*window_), before) << "round " << round;
    ASSERT_TRUE(MoveTo(empty));
  }
}

TEST_F(WindowManagerTest, ADragWithTheButtonHeldMovesTheWindow) {
  const QPoint empty = window_->mapToGlobal(EmptyPoint(window_->State()));
  const QPoint before = Origin(*window_);
  ASSERT_TRUE(MoveTo(empty));
  ASSERT_TRUE(Xdo({"mousedown", "1"}));
  ASSERT_TRUE(Eventually([] { return bool(QGuiApplication::mouseButtons() & Qt::LeftButton); }));
  // A hand moves on while the manager takes over: the first motion asks for the move, and the
  // manager holds the pointer once it has the request.
  ASSERT_TRUE(MoveTo(empty + QPoint(10, 6)));
  ASSERT_TRUE(Eventually([this] { return PointerHeldElsewhere(); }));
  for (int step = 2; step <= 5; ++step) ASSERT_TRUE(MoveTo(empty + QPoint(10 * step, 6 * step)));
  ASSERT_TRUE(Xdo({"mouseup", "1"}));
  WaitForTheManager();
  // The manager's move follows the pointer from where it was when the move began (the first
  // motion), and its own rules (edge resistance) may hold it back a little: right and down.
  const QPoint moved = Origin(*window_) - before;
  EXPECT_GT(moved.x(), 0) << moved.x() << "," << moved.y();
  EXPECT_GT(moved.y(), 0) << moved.x() << "," << moved.y();
  EXPECT_LE(moved.x(), 50);
  EXPECT_LE(moved.y(), 30);
}

// Button 7's list below a window at the bottom of an 800-pixel screen: every row on the screen.
TEST_F(WindowManagerTest, TheLowestButtonsListStaysOnTheScreen) {
  const QRect screen = window_->screen()->availableGeometry();
  window_->move(100, screen.bottom() + 1 - window_->State().shape.MaskHeight);
  ASSERT_TRUE(
      Eventually([&] { return Origin(*window_).y() == screen.bottom() + 1 - window_->State().shape.MaskHeight; }));
  ASSERT_TRUE(ClickAt(window_->mapToGlobal(Centre(window_->State().skin.MainLayout[FirstButtonItem + 6]))));
  ASSERT_TRUE(Eventually([this] {
    return window_->State().menu.PopUp.FunctionMenu && window_->State().menu.PopUp.FunctionMenu->isVisible();
  }));
  auto* menu = dynamic_cast<CMenuDlg*>(window_->State().menu.PopUp.FunctionMenu.data());
  ASSERT_NE(menu, nullptr);
  const QRect rows(Origin(*menu), QSize(menu->RowSize().width(), menu->TotalHeight()));
  EXPECT_TRUE(screen.contains(rows)) << rows.y() << "+" << rows.height();
}

}  // namespace
}  // namespace korvane
