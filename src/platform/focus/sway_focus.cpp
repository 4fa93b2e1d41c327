// The application in front under sway: its IPC socket ($SWAYSOCK) speaks i3's framing
// (sway_ipc_reader.h). We ask once for the tree (GET_TREE, for the window in front now) and
// subscribe to window events (SUBSCRIBE ["window"]); an event "focus" names the container that
// took focus.
// sway IPC rather than wlroots' foreign-toplevel protocol: it needs no Wayland client library and
// no Wayland connection of our own (the window runs through Xwayland).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/focus/sway_ipc_reader.h"
#include "platform/log.h"

namespace korvane {
namespace {

class SwayFocusSource : public FocusSource {
 public:
  SwayFocusSource(int fd, std::string path, FocusHandler onFocus)
      : fd_(fd), path_(std::move(path)), onFocus_(OnlyChanges(std::move(onFocus))),
        notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Read(); });
  }
  ~SwayFocusSource() override {
    notifier_.setEnabled(false);
    close(fd_);
  }

 private:
  void Read() {
    char chunk[16384];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
      Stop("lost the connection to", n < 0 ? errno : 0);
      return;
    }
    const SwayIpcRead read = reader_.Feed({chunk, static_cast<std::size_t>(n)});
    for (const std::string& name : read.focused) onFocus_(name);
    if (read.failure) Stop(*read.failure, 0);
  }

  void Stop(const std::string& what, int error) {
    notifier_.setEnabled(false);
    LogFailure(Fault::System, what, path_ + " (sway's IPC socket): the focused application is no longer followed", error);
  }

  int fd_;
  std::string path_;
  FocusHandler onFocus_;
  QSocketNotifier notifier_;
  SwayIpcReader reader_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeSwayFocusSource(const std::string& socketPath, FocusHandler onFocus) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) {
    LogFailure(Fault::System, "cannot connect to", socketPath + " (sway's IPC socket): the path is too long");
    return nullptr;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    LogFailure(Fault::System, "cannot connect to", socketPath + " (sway's IPC socket)", error);
    return nullptr;
  }
  // Two short requests on a fresh socket: they fit in its buffer whole. The subscription first, so
  // that no change falls between the tree and the events.
  const std::string requests = SwayIpcFrame(SwayIpcSubscribe, R"(["window"])") + SwayIpcFrame(SwayIpcGetTree, "");
  if (send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(requests.size())) {
    const int error = errno;
    close(fd);
    LogFailure(Fault::System, "cannot send the subscription to", socketPath + " (sway's IPC socket)", error);
    return nullptr;
  }
  return std::make_unique<SwayFocusSource>(fd, socketPath, std::move(onFocus));
}

}  // namespace korvane
