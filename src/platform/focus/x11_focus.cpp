// The application in front on X11 (and of X programs under Xwayland): the window manager names the
// active window in _NET_ACTIVE_WINDOW on the root window, and the application is the class part of
// that window's WM_CLASS ("instance\0class\0", Latin-1 text as ICCCM has it, or UTF-8 where the
// client typed it UTF8_STRING), reported as UTF-8. A change of the property arrives as a
// PropertyNotify on our own connection, read when its socket is readable.
//
// Our own xcb connection, not Xlib: a request on a window that is already gone (BadWindow) comes
// back as the error of that one reply instead of through the process-wide Xlib error handler the
// program installs, and a broken connection is an error state here instead of the end of the
// process.
#include <xcb/xcb.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"

namespace korvane {
namespace {

// WM_CLASS of a real application is a few dozen bytes; more than this is not a name.
constexpr std::uint32_t WmClassLongs = 256;
// How far below a window its client window is looked for: a reparenting manager's frame holds the
// client one or two levels down.
constexpr int ClientSearchDepth = 3;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

std::string Latin1ToUtf8(const std::string& latin1) {
  std::string utf8;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

class X11FocusSource : public FocusSource {
 public:
  X11FocusSource(xcb_connection_t* connection, std::string display, FocusHandler onFocus)
      : connection_(connection), display_(std::move(display)), onFocus_(OnlyChanges(std::move(onFocus))) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    activeWindow_ = Atom("_NET_ACTIVE_WINDOW");
    utf8String_ = Atom("UTF8_STRING");
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] { ReadEvents(); });
    // The window in front now, once the caller holds the source.
    QTimer::singleShot(0, &context_, [this] { ReadEvents(true); });
  }
  ~X11FocusSource() override {
    notifier_.reset();
    xcb_disconnect(connection_);
  }

 private:
  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // Reads every event there is; whenever the active window changed (or report is set), reports
  // it. The replies read while reporting may queue more events, which the next round takes.
  void ReadEvents(bool report = false) {
    if (!notifier_->isEnabled()) return;  // the connection is gone, and that was said
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
          const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
          report = report || (property->window == root_ && property->atom == activeWindow_);
        }
        std::free(event);
      }
      // Several changes read at once: only the window in front now matters.
      if (!report) break;
      report = false;
      ReportActiveWindow();
    }
    if (int error = xcb_connection_has_error(connection_)) {
      notifier_->setEnabled(false);
      LogFailure(Fault::System, "lost the connection (xcb error " + std::to_string(error) + ") to",
                 "the X display " + display_ + ": the focused application is no longer followed");
    }
  }

  void ReportActiveWindow() {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, activeWindow_, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return;
    const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (window != XCB_WINDOW_NONE) onFocus_({ClassOf(window, ClientSearchDepth)});
  }

  // The class of window, else of the first window below it that has one. A window gone before
  // it is read (closed at once after it took focus) has no name: its reply is an error, no abort.
  std::string ClassOf(xcb_window_t window, int depth) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, WmClassLongs),
        &error));
    if (error) {
      std::free(error);
      return "";
    }
    if (reply && xcb_get_property_value_length(reply.get()) > 0) {
      const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
      const std::string both(value, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
      const std::size_t end = both.find('\0');
      if (end != std::string::npos && end + 1 < both.size()) {
        const std::string name = both.substr(end + 1, both.find('\0', end + 1) - end - 1);
        // WM_CLASS is an ICCCM STRING, Latin-1; a client that sets it as UTF8_STRING says so.
        return reply->type == utf8String_ && utf8String_ != XCB_ATOM_NONE ? name : Latin1ToUtf8(name);
      }
    }
    if (depth == 0) return "";
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), &error));
    if (error) {
      std::free(error);
      return "";
    }
    if (!tree) return "";
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
      if (std::string name = ClassOf(children[i], depth - 1); !name.empty()) return name;
    return "";
  }

  xcb_connection_t* connection_;
  std::string display_;
  FocusHandler onFocus_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
  xcb_atom_t utf8String_ = XCB_ATOM_NONE;
  QObject context_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeX11FocusSource(const std::string& display, FocusHandler onFocus) {
  const char* fromEnvironment = std::getenv("DISPLAY");
  const std::string name = !display.empty() ? display : (fromEnvironment ? fromEnvironment : "");
  xcb_connection_t* connection = xcb_connect(name.empty() ? nullptr : name.c_str(), nullptr);
  if (int error = xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    LogFailure(Fault::System, "cannot connect (xcb error " + std::to_string(error) + ") to",
               "the X display " + (name.empty() ? std::string("(none set)") : name) + " to follow the focused application");
    return nullptr;
  }
  return std::make_unique<X11FocusSource>(connection, name, std::move(onFocus));
}

}  // namespace korvane
