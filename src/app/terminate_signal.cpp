#include "app/terminate_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include "app/start_up.h"
#include "device/driver.h"
#include "device/profile_download.h"
#include "platform/log.h"
#include "platform/x11/x_connection_loss.h"

namespace korvane {
namespace {

// The signal handler may only write: one byte into this pipe wakes the window thread.
int WakeFds[2] = {-1, -1};

void OnTerminate(int) {
  // The handler may interrupt code about to read errno, so write must not change it.
  const int saved = errno;
  const char byte = 1;
  // A full pipe makes this non-blocking write fail harmlessly: the unread bytes already wake the
  // notifier.
  [[maybe_unused]] ssize_t written = write(WakeFds[1], &byte, 1);
  errno = saved;
}

// Window thread only: the pipe's reader (one for the application), and whether a signal came.
QPointer<QSocketNotifier> WakeNotifier;
bool EndingSignalCaught = false;

std::atomic<bool> DisplayLossArmed{false};
std::atomic<bool> EndingAfterDisplayLoss{false};
OnTheDisplay Lost;  // set once before DisplayLossArmed

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? display : "(DISPLAY is not set)";
}

}  // namespace

void EndOnDisplayLoss(OnTheDisplay onTheDisplay) {
  Lost = onTheDisplay;
  DisplayLossArmed = true;
  OnXConnectionLoss([](std::string_view what) { EndAfterDisplayLoss(what); });
}

bool DisplayLossHandled() { return DisplayLossArmed; }

void EndAfterDisplayLoss(std::string_view what) {
  if (EndingAfterDisplayLoss.exchange(true))
    for (;;) pause();
  LogFailure(Fault::System, "the program ends: the display went away", DisplayName() + " (" + std::string(what) + ")");
  if (Driver* driver = Lost.driver) {
    if (!Lost.injector)
      if (InputInjector* injector = driver->Injector.load())
        for (int i = 0; i < AltReleaseCount; ++i) injector->KeyEvent(VkMenu, 0, KeyEventKeyUp);
    // An X11 pointer speed went with the X server.
    if (Lost.pointerSpeed) driver->SystemPointerSpeed = nullptr;
    driver->CloseDeviceSession();
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

void CatchEndingSignals() {
  if (WakeFds[0] >= 0) return;
  if (pipe2(WakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    LogFailure(Fault::System, "cannot make the pipe for", "SIGTERM, SIGINT and SIGHUP", errno);
    return;
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : EndingSignals)
    if (sigaction(signal, &action, nullptr) != 0)
      LogFailure(Fault::System, "cannot handle", std::string("SIG") + sigabbrev_np(signal), errno);
}

void EndOnTerminateSignal() {
  CatchEndingSignals();
  if (WakeFds[0] < 0 || WakeNotifier) return;
  WakeNotifier = new QSocketNotifier(WakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(WakeNotifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(WakeFds[0], bytes, sizeof bytes) > 0) {
    }
    EndingSignalCaught = true;
    Shutdown();
    // Every loop of the window thread ends, a message box's or a dialog's inside start-up too, and
    // one opened after this returns at once: nothing waits for a user who is logging out.
    QCoreApplication::exit(0);
  });
}

bool EndedBySignal() { return EndingSignalCaught; }

}  // namespace korvane
