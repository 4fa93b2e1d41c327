// The application in front under sway: its IPC socket ($SWAYSOCK) speaks i3's framing, each
// message "i3-ipc", a 32-bit payload length, a 32-bit type (both in the machine's byte order),
// then a JSON payload. We ask once for the tree (GET_TREE, for the window in front now) and
// subscribe to window events (SUBSCRIBE ["window"]); an event "focus" names the container that
// took focus: its app_id, or for an X program under Xwayland its window_properties.class.
// sway IPC rather than wlroots' foreign-toplevel protocol: it needs no Wayland client library and
// no Wayland connection of our own (the window runs through Xwayland).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"

namespace korvane {
namespace {

constexpr char Magic[] = "i3-ipc";
constexpr std::size_t MagicLength = 6;
constexpr std::size_t HeaderLength = MagicLength + 8;
constexpr std::uint32_t Subscribe = 2;
constexpr std::uint32_t GetTree = 4;
constexpr std::uint32_t WindowEvent = 0x80000003;
// A tree of a few hundred windows is some hundred kB; a length beyond this is no sway message.
constexpr std::uint32_t MaxPayload = 64u << 20;

std::string Frame(std::uint32_t type, const std::string& payload) {
  std::string frame(Magic, MagicLength);
  const auto length = static_cast<std::uint32_t>(payload.size());
  frame.append(reinterpret_cast<const char*>(&length), 4);
  frame.append(reinterpret_cast<const char*>(&type), 4);
  return frame + payload;
}

// The name of a window container: app_id, else the X class of an Xwayland window.
std::string ApplicationOf(const QJsonObject& container) {
  const QString appId = container.value("app_id").toString();
  if (!appId.isEmpty()) return appId.toStdString();
  return container.value("window_properties").toObject().value("class").toString().toStdString();
}

// The focused window of a tree, depth first through nodes and floating nodes.
std::string FocusedIn(const QJsonObject& node) {
  if (node.value("focused").toBool()) return ApplicationOf(node);
  for (const char* list : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(list).toArray())
      if (std::string name = FocusedIn(child.toObject()); !name.empty()) return name;
  return "";
}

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
    buffer_.append(chunk, static_cast<std::size_t>(n));
    while (buffer_.size() >= HeaderLength) {
      if (buffer_.compare(0, MagicLength, Magic) != 0) {
        Stop("got a message without i3-ipc framing from", 0);
        return;
      }
      std::uint32_t length = 0, type = 0;
      std::memcpy(&length, buffer_.data() + MagicLength, 4);
      std::memcpy(&type, buffer_.data() + MagicLength + 4, 4);
      if (length > MaxPayload) {
        Stop("got a message of " + std::to_string(length) + " bytes from", 0);
        return;
      }
      if (buffer_.size() < HeaderLength + length) return;
      const QByteArray payload(buffer_.data() + HeaderLength, static_cast<qsizetype>(length));
      buffer_.erase(0, HeaderLength + length);
      Handle(type, QJsonDocument::fromJson(payload).object());
    }
  }

  void Handle(std::uint32_t type, const QJsonObject& message) {
    if (type == WindowEvent && message.value("change").toString() == "focus")
      onFocus_({ApplicationOf(message.value("container").toObject())});
    else if (type == GetTree)
      onFocus_({FocusedIn(message)});
    else if (type == Subscribe && !message.value("success").toBool())
      Stop("was refused the window events by", 0);
  }

  void Stop(const std::string& what, int error) {
    notifier_.setEnabled(false);
    LogFailure(Fault::System, what, path_ + " (sway's IPC socket): the focused application is no longer followed", error);
  }

  int fd_;
  std::string path_;
  FocusHandler onFocus_;
  QSocketNotifier notifier_;
  std::string buffer_;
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
  const std::string requests = Frame(Subscribe, R"(["window"])") + Frame(GetTree, "");
  if (send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(requests.size())) {
    const int error = errno;
    close(fd);
    LogFailure(Fault::System, "cannot send the subscription to", socketPath + " (sway's IPC socket)", error);
    return nullptr;
  }
  return std::make_unique<SwayFocusSource>(fd, socketPath, std::move(onFocus));
}

}  // namespace korvane
