// The application in front under sway: its IPC socket ($SWAYSOCK). We ask once for the tree
// (GET_TREE, for the window in front now) and subscribe to window events (SUBSCRIBE ["window"]);
// the stream is read by SwayIpcReader (sway_ipc_reader.h). sway IPC rather than wlroots'
// foreign-toplevel protocol: its events name an Xwayland window's X class too.
//
// The window thread never waits for sway: the connect is non-blocking, or bounded on a thread of
// its own (below). When sway ends, its folder is watched (inotify) until a sway socket there
// answers again: sway restarted in the session is followed without polling.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/focus/focus_backends.h"
#include "platform/focus/local_socket.h"
#include "platform/focus/sway_ipc_reader.h"
#include "platform/log.h"

namespace korvane {
namespace {

// A socket found while sway starts may not listen yet: tried again this often, this many times.
constexpr std::chrono::milliseconds LookAgainInterval{100};
constexpr int LookAgainRetries = 30;

// Connecting: a non-blocking connect first, which sway answers at once. A listener whose backlog is
// full refuses that with EAGAIN, and a blocking connect would wait as long as the backlog stays
// full: the next try is a blocking connect on a thread of its own, bounded by the socket's send
// timeout (which is what bounds a Unix socket's connect), while the window thread goes on. Either
// way the subscription goes out on the connected socket.
struct Connection {
  int fd = -1;
  int error = 0;  // errno, when fd is -1
};

Connection Subscribed(int fd) {
  // Two short requests on a fresh socket: they fit in its buffer whole. The subscription first, so
  // that no change falls between the tree and the events.
  const std::string requests = SwayIpcFrame(SwayIpcSubscribe, R"(["window"])") + SwayIpcFrame(SwayIpcGetTree, "");
  if (send(fd, requests.data(), requests.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(requests.size())) {
    const int error = errno;
    close(fd);
    return {-1, error};
  }
  return {fd, 0};
}

Connection ConnectNow(const sockaddr_un& address) {
  const int fd = ConnectLocalNow(address);
  if (fd < 0) return {-1, errno};
  return Subscribed(fd);
}

Connection ConnectWaiting(const sockaddr_un& address, std::chrono::milliseconds timeout) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {-1, errno};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timeval limit{.tv_sec = static_cast<time_t>(seconds.count()),
                      .tv_usec = static_cast<suseconds_t>(std::chrono::microseconds(timeout - seconds).count())};
  if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0 ||
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    return {-1, error};
  }
  return Subscribed(fd);
}

// sway names its socket sway-ipc.<uid>.<pid>.sock in the runtime folder; a restarted sway has
// another pid, unless $SWAYSOCK named the socket for it (sway takes that name when it is free).
bool IsSwaySocketName(const QString& name) { return name.startsWith("sway-ipc.") && name.endsWith(".sock"); }

bool IsSocket(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class SwayFocusSource : public FocusSource {
 public:
  SwayFocusSource(std::string path, std::chrono::milliseconds connectTimeout, FocusHandler onFocus)
      : path_(std::move(path)), connectTimeout_(connectTimeout), onFocus_(OnlyChanges(std::move(onFocus))) {}
  ~SwayFocusSource() override { Disconnect(); }

  // False when the socket cannot be connected (logged); true when connected or still connecting.
  bool Start() {
    sockaddr_un address{};
    if (!LocalSocketAddress(path_, address)) {
      LogFailure(Fault::System, "cannot connect to", path_ + " (sway's IPC socket): the path is too long");
      return false;
    }
    return Connect(path_, address, false);
  }

 private:
  // again: after sway came back; its first failure on a path is logged, and the folder stays watched.
  bool Connect(const std::string& path, const sockaddr_un& address, bool again) {
    const Connection now = ConnectNow(address);
    if (now.fd >= 0) {
      Follow(path, now.fd, again);
      return true;
    }
    if (now.error != EAGAIN) {
      if (!again || failedPaths_.insert(path).second)
        LogFailure(Fault::System, again ? "cannot connect again to" : "cannot connect to", path + " (sway's IPC socket)",
                   now.error);
      return false;
    }
    // The backlog is full: wait for sway off the window thread.
    auto attempt = std::make_shared<Attempt>();
    attempt_ = attempt;
    std::thread([attempt, address, timeout = connectTimeout_, path, again, this] {
      const Connection result = ConnectWaiting(address, timeout);
      // The program may have ended meanwhile, the source may be gone: the attempt says so, on the
      // window thread.
      QCoreApplication* application = QCoreApplication::instance();
      if (!application) {
        if (result.fd >= 0) close(result.fd);
        return;
      }
      QMetaObject::invokeMethod(application, [attempt, result, path, again, timeout, this] {
        if (attempt->abandoned) {
          if (result.fd >= 0) close(result.fd);
          return;
        }
        attempt_.reset();
        if (result.fd >= 0) {
          Follow(path, result.fd, again);
          return;
        }
        LogFailure(Fault::System,
                   result.error == EAGAIN ? "gave up after " + std::to_string(timeout.count()) + " ms connecting to"
                                          : std::string("cannot connect to"),
                   path + " (sway's IPC socket, its backlog full): the focused application is not followed",
                   result.error);
      }, Qt::QueuedConnection);
    }).detach();
    return true;
  }

  void Follow(const std::string& path, int fd, bool again) {
    fd_ = fd;
    current_ = path;
    reader_ = SwayIpcReader();
    watcher_.reset();
    failedPaths_.clear();
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Read(); });
    if (again) LogInfo("sway is back (" + path + "): the focused application is followed again");
  }

  void Disconnect() {
    if (attempt_) attempt_->abandoned = true;
    attempt_.reset();
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  void Read() {
    char chunk[16384];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
      Lost(n < 0 ? errno : 0);
      return;
    }
    const SwayIpcRead read = reader_.Feed({chunk, static_cast<std::size_t>(n)});
    for (const std::string& name : read.focused) onFocus_({name});
    if (read.failure) Stop(*read.failure, 0);
  }

  void Stop(const std::string& what, int error) {
    Disconnect();
    LogFailure(Fault::System, what, current_ + " (sway's IPC socket): the focused application is no longer followed", error);
  }

  // sway ended (or restarted): its socket's folder is watched for the socket to come back, and the
  // first one that connects is followed.
  void Lost(int error) {
    Disconnect();
    const QString folder = QString::fromStdString(std::filesystem::path(current_).parent_path().string());
    LogFailure(Fault::System, "lost the connection to",
               current_ + " (sway's IPC socket): the focused application is followed again when sway is back", error);
    watcher_ = std::make_unique<QFileSystemWatcher>();
    if (!watcher_->addPath(folder)) {
      LogFailure(Fault::System, "cannot watch", folder.toStdString() + " for sway's IPC socket: the focused application "
                                                                       "is no longer followed");
      watcher_.reset();
      return;
    }
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this](const QString& changed) {
      lookAgainRetries_ = LookAgainRetries;
      LookAgain(changed);
    });
    lookAgainRetries_ = LookAgainRetries;
    LookAgain(folder);
  }

  // $SWAYSOCK's path first, then the newest other sway socket in the folder.
  void LookAgain(const QString& folder) {
    if (attempt_ || fd_ >= 0) return;
    std::vector<std::string> candidates;
    if (IsSocket(path_)) candidates.push_back(path_);
    const QFileInfoList sockets = QDir(folder).entryInfoList(QDir::System | QDir::NoDotAndDotDot, QDir::Time);
    for (const QFileInfo& file : sockets)
      if (IsSwaySocketName(file.fileName()) && file.absoluteFilePath().toStdString() != path_ &&
          IsSocket(file.absoluteFilePath().toStdString()))
        candidates.push_back(file.absoluteFilePath().toStdString());
    for (const std::string& candidate : candidates) {
      sockaddr_un address{};
      if (LocalSocketAddress(candidate, address) && Connect(candidate, address, true)) return;
    }
    // sway binds its socket a moment before it listens: a socket that refused is tried again a
    // few times after the folder changed.
    if (!candidates.empty() && lookAgainRetries_-- > 0)
      QTimer::singleShot(LookAgainInterval, watcher_.get(), [this, folder] { LookAgain(folder); });
  }

  struct Attempt {
    bool abandoned = false;  // read and written on the window thread only
  };

  const std::string path_;  // $SWAYSOCK
  const std::chrono::milliseconds connectTimeout_;
  FocusHandler onFocus_;
  int fd_ = -1;
  std::string current_;  // the socket connected last
  std::unique_ptr<QSocketNotifier> notifier_;
  SwayIpcReader reader_;
  std::shared_ptr<Attempt> attempt_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  std::set<std::string> failedPaths_;  // logged once each while sway is away
  int lookAgainRetries_ = LookAgainRetries;
};

}  // namespace

std::unique_ptr<FocusSource> MakeSwayFocusSource(const std::string& socketPath, FocusHandler onFocus,
                                                 std::chrono::milliseconds connectTimeout) {
  auto source = std::make_unique<SwayFocusSource>(socketPath, connectTimeout, std::move(onFocus));
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace korvane
