// The application in front under Hyprland: its event socket (".socket2.sock") writes one line an
// event, "EVENT>>DATA\n"; "activewindow>>CLASS,TITLE" names the window in front by its class (the
// Wayland app_id, or an X program's class), "activewindow>>," means none. The class holds no comma;
// the title may. Only this socket is opened: Hyprland's request socket (".socket.sock") stalls
// the compositor while a client keeps it open, so the window in front at start is learnt from the
// first event instead.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/focus/local_socket.h"
#include "platform/log.h"

namespace korvane {
namespace {

constexpr char ActiveWindowEvent[] = "activewindow>>";
// No event line is this long; a longer one is dropped up to its end.
constexpr std::size_t MaxLine = 64 * 1024;

bool Exists(const std::string& path) {
  struct stat s {};
  return !path.empty() && stat(path.c_str(), &s) == 0;
}

class HyprlandFocusSource : public FocusSource {
 public:
  HyprlandFocusSource(int fd, std::string path, FocusHandler onFocus)
      : fd_(fd),
        path_(std::move(path)),
        onFocus_(OnlyChanges(std::move(onFocus))),
        notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Read(); });
  }
  ~HyprlandFocusSource() override {
    notifier_.setEnabled(false);
    close(fd_);
  }

 private:
  void Read() {
    char chunk[8192];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
      if (n < 0) LogFailure(Fault::System, "cannot read Hyprland's events from", path_, errno);
      else LogInfo("Hyprland closed its event socket (" + path_ + "): the focused application is no longer followed");
      notifier_.setEnabled(false);
      return;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1)
      if (!overLong_) Line(std::string_view(buffer_).substr(start, end - start));
      else overLong_ = false;
    buffer_.erase(0, start);
    if (buffer_.size() > MaxLine) {
      buffer_.clear();
      overLong_ = true;
    }
  }

  void Line(std::string_view line) {
    if (!line.starts_with(ActiveWindowEvent)) return;
    line.remove_prefix(std::strlen(ActiveWindowEvent));
    onFocus_({std::string(line.substr(0, line.find(',')))});
  }

  int fd_;
  std::string path_;
  FocusHandler onFocus_;
  QSocketNotifier notifier_;
  std::string buffer_;
  bool overLong_ = false;
};

}  // namespace

std::string HyprlandEventSocket(const std::string& instanceSignature) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string current = runtime ? std::string(runtime) + "/hypr/" + instanceSignature + "/.socket2.sock" : "";
  const std::string older = "/tmp/hypr/" + instanceSignature + "/.socket2.sock";
  if (!Exists(current) && Exists(older)) return older;
  return current.empty() ? older : current;
}

std::unique_ptr<FocusSource> MakeHyprlandFocusSource(const std::string& socketPath, FocusHandler onFocus) {
  // Without waiting: a Hyprland that does not accept refuses now instead of holding the window.
  const int fd = ConnectLocalNow(socketPath);
  if (fd < 0) {
    LogFailure(Fault::System, "cannot connect to Hyprland's event socket", socketPath, errno);
    return nullptr;
  }
  return std::make_unique<HyprlandFocusSource>(fd, socketPath, std::move(onFocus));
}

}  // namespace korvane
