#include "app/terminate_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "app/start_up.h"
#include "platform/log.h"

namespace korvane {
namespace {

// The signal handler may only write: one byte into this pipe wakes the window thread.
int WakeFds[2] = {-1, -1};

void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(WakeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

void EndOnTerminateSignal() {
  if (pipe2(WakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    LogFailure(Fault::System, "cannot make the pipe for", "SIGTERM, SIGINT and SIGHUP", errno);
    return;
  }
  auto* notifier = new QSocketNotifier(WakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(WakeFds[0], bytes, sizeof bytes) > 0) {
    }
    Shutdown();
  });
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : EndingSignals)
    if (sigaction(signal, &action, nullptr) != 0) LogFailure(Fault::System, "cannot handle", std::string("SIG") + sigabbrev_np(signal), errno);
}

}  // namespace korvane
