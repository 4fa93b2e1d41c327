// The application in front on wlroots compositors (wayfire, labwc, river, sway and others): a
// Wayland connection of our own, bound to zwlr_foreign_toplevel_manager_v1, which announces every
// toplevel with its app_id and state. The one whose state holds "activated" after a "done" is in
// front. The connection is served on the Qt main thread through a socket notifier: nothing here
// ever blocks it longer than the bounded first round trip, and no thread that serves presses
// touches it.
//
//   compositor                         we
//   wl_registry.global (manager)  -->  bind, up to version 3
//   manager.toplevel(handle)      -->  a record for the handle
//   handle.app_id / state / ...   -->  kept pending
//   handle.done                   -->  pending becomes current; activated: report its app_id
//   handle.closed                 -->  handle destroyed, record gone
#include <poll.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/focus/local_socket.h"
#include "platform/log.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace korvane {
namespace {

// The first round trip (the registry's globals) waits at most this long for the compositor.
constexpr std::chrono::milliseconds FirstAnswer{2000};
constexpr std::uint32_t HighestManagerVersion = 3;

// The compositor's socket: $WAYLAND_DISPLAY, a name in $XDG_RUNTIME_DIR or an absolute path.
std::string SocketPath(const std::string& display) {
  const std::string name = display.empty() ? "wayland-0" : display;
  if (name.front() == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime ? std::string(runtime) + "/" + name : "";
}

class WlrFocusSource : public FocusSource {
 public:
  WlrFocusSource(wl_display* display, std::string path, FocusHandler onFocus)
      : display_(display), path_(std::move(path)), onFocus_(OnlyChanges(std::move(onFocus))) {}

  ~WlrFocusSource() override {
    notifier_.reset();
    for (auto& [handle, toplevel] : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (manager_) zwlr_foreign_toplevel_manager_v1_stop(manager_);
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }

  // The registry's globals within FirstAnswer; false when the compositor offers no manager.
  bool Start() {
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener registryListener{
        .global =
            [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
              static_cast<WlrFocusSource*>(data)->Global(registry, name, interface, version);
            },
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry_add_listener(registry_, &registryListener, this);
    if (!RoundTrip()) return false;
    if (!manager_) {
      LogInfo("the Wayland compositor (" + path_ +
              ") offers no list of its windows (zwlr_foreign_toplevel_manager_v1)");
      return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Serve(); });
    // The toplevels the manager announced on binding arrive with the round trip's events or
    // just after: what is already read is dispatched now.
    wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    return true;
  }

 private:
  struct Toplevel {
    std::string appId, pendingAppId;
    bool activated = false, pendingActivated = false;
  };

  void Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    if (manager_ || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0) return;
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, HighestManagerVersion)));
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener{
        .toplevel =
            [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
              static_cast<WlrFocusSource*>(data)->Announced(handle);
            },
        .finished = [](void* data,
                       zwlr_foreign_toplevel_manager_v1*) { static_cast<WlrFocusSource*>(data)->Finished(); },
    };
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
  }

  void Announced(zwlr_foreign_toplevel_handle_v1* handle) {
    toplevels_[handle] = {};
    static const zwlr_foreign_toplevel_handle_v1_listener handleListener{
        .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
        .app_id =
            [](void* data, zwlr_foreign_toplevel_handle_v1* h, const char* appId) {
              static_cast<WlrFocusSource*>(data)->toplevels_[h].pendingAppId = appId ? appId : "";
            },
        .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
        .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
        .state =
            [](void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* states) {
              bool activated = false;
              const auto* state = static_cast<const std::uint32_t*>(states->data);
              for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
                activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
              static_cast<WlrFocusSource*>(data)->toplevels_[h].pendingActivated = activated;
            },
        .done = [](void* data, zwlr_foreign_toplevel_handle_v1* h) { static_cast<WlrFocusSource*>(data)->Done(h); },
        .closed = [](void* data, zwlr_foreign_toplevel_handle_v1* h) { static_cast<WlrFocusSource*>(data)->Closed(h); },
        .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
    };
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, this);
  }

  void Done(zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel& t = toplevels_[handle];
    const bool cameToFront = t.pendingActivated && (!t.activated || t.pendingAppId != t.appId);
    t.appId = t.pendingAppId;
    t.activated = t.pendingActivated;
    if (cameToFront) onFocus_({t.appId});
  }

  void Closed(zwlr_foreign_toplevel_handle_v1* handle) {
    toplevels_.erase(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
  }

  void Finished() {
    LogInfo("the compositor stopped telling which window is in front (" + path_ + ")");
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
  }

  // A sync's answer within FirstAnswer, serving every event before it.
  bool RoundTrip() {
    bool answered = false;
    wl_callback* sync = wl_display_sync(display_);
    static const wl_callback_listener syncListener{
        .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; },
    };
    wl_callback_add_listener(sync, &syncListener, &answered);
    const auto deadline = std::chrono::steady_clock::now() + FirstAnswer;
    while (!answered) {
      if (wl_display_flush(display_) < 0 && errno != EAGAIN) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      if (answered) {
        wl_display_cancel_read(display_);
        break;
      }
      pollfd p{wl_display_get_fd(display_), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        wl_display_cancel_read(display_);
        continue;
      }
      if (wl_display_read_events(display_) < 0) break;
      wl_display_dispatch_pending(display_);
    }
    // Ours to destroy whether it was answered or not.
    wl_callback_destroy(sync);
    if (!answered)
      LogFailure(Fault::System, "no answer from the Wayland compositor", path_, wl_display_get_error(display_));
    return answered && wl_display_get_error(display_) == 0;
  }

  // The socket is readable: read what came, serve it, send what the handlers queued.
  void Serve() {
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
      LogFailure(Fault::System, "lost the Wayland compositor's window list", path_, wl_display_get_error(display_));
      notifier_->setEnabled(false);
      return;
    }
    wl_display_flush(display_);
  }

  wl_display* display_;
  std::string path_;
  FocusHandler onFocus_;
  wl_registry* registry_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::map<zwlr_foreign_toplevel_handle_v1*, Toplevel> toplevels_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeWlrFocusSource(const std::string& waylandDisplay, FocusHandler onFocus) {
  const std::string path = SocketPath(waylandDisplay);
  // Without waiting: a compositor whose listener is full refuses now instead of holding the window.
  const int fd = ConnectLocalNow(path);
  if (fd < 0) {
    LogFailure(Fault::System, "cannot connect to the Wayland compositor", path.empty() ? waylandDisplay : path, errno);
    return nullptr;
  }
  wl_display* display = wl_display_connect_to_fd(fd);  // closes fd when it fails
  if (!display) {
    LogFailure(Fault::System, "cannot speak Wayland to", path, errno);
    return nullptr;
  }
  auto source = std::make_unique<WlrFocusSource>(display, path, std::move(onFocus));
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace korvane
