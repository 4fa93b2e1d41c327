#include "app/life/terminate_signal.h"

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

#include "app/life/start_up.h"
#include "device/driver.h"
#include "device/profile_download.h"
#include "platform/log.h"
#include "platform/x11/x_connection_loss.h"

namespace korvane {
namespace {

// The ending signals and the display's loss, process-wide because a signal handler and Xlib's
// I/O error handler reach them:
//
//   member                   writers                          readers
//   wakeFds                  window thread, once (the pipe)   the signal handler (writes one byte
//                                                             into [1]), the window thread ([0])
//   notifier                 window thread                    window thread
//   caught                   window thread                    window thread (EndedBySignal)
//   displayLossArmed         window thread, once              any thread (DisplayLossHandled)
//   endingAfterDisplayLoss   the first thread that meets the  the same (every later one waits)
//                            display's loss
//   lost                     window thread, before            the thread that meets the loss
//                            displayLossArmed
struct EndingState {
  int wakeFds[2] = {-1, -1};
  QPointer<QSocketNotifier> notifier;
  bool caught = false;
  std::atomic<bool> displayLossArmed{false};
  std::atomic<bool> endingAfterDisplayLoss{false};
  OnTheDisplay lost;
};
EndingState Ending;

void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(Ending.wakeFds[1], &byte, 1);
  errno = saved;
}

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? display : "(DISPLAY is not set)";
}

}  // namespace

void EndOnDisplayLoss(OnTheDisplay onTheDisplay) {
  Ending.lost = onTheDisplay;
  Ending.displayLossArmed = true;
  OnXConnectionLoss([](std::string_view what) { EndAfterDisplayLoss(what); });
}

bool DisplayLossHandled() { return Ending.displayLossArmed; }

void EndAfterDisplayLoss(std::string_view what) {
  if (Ending.endingAfterDisplayLoss.exchange(true))
    for (;;) pause();
  LogFailure(Fault::System, "the program ends: the display went away", DisplayName() + " (" + std::string(what) + ")");
  if (Driver* driver = Ending.lost.driver) {
    if (!Ending.lost.injector)
      if (InputInjector* injector = driver->Injector.load())
        for (int i = 0; i < AltReleaseCount; ++i) injector->KeyEvent(VkMenu, 0, KeyEventKeyUp);
    // An X11 pointer speed went with the X server.
    if (Ending.lost.pointerSpeed) driver->SystemPointerSpeed = nullptr;
    driver->CloseDeviceSession();
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

void CatchEndingSignals() {
  if (Ending.wakeFds[0] >= 0) return;
  if (pipe2(Ending.wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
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
  if (Ending.wakeFds[0] < 0 || Ending.notifier) return;
  Ending.notifier = new QSocketNotifier(Ending.wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(Ending.notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(Ending.wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    Ending.caught = true;
    Shutdown();
    // Every loop of the window thread ends, a message box's or a dialog's inside start-up too, and
    // one opened after this returns at once: nothing waits for a user who is logging out.
    QCoreApplication::exit(0);
  });
}

bool EndedBySignal() { return Ending.caught; }

}  // namespace korvane
