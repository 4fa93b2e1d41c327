// A client of a test's X server that makes windows with a WM_CLASS and says which one is active
// (as a window manager, or asking the window manager as a pager does), and openbox started on that
// server: what the focus tests need of a desktop.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/eventually.h"

namespace korvane {

// The test's own client of the server: makes windows and says which one is active.
class XClient {
 public:
  explicit XClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    activeWindow_ = Atom("_NET_ACTIVE_WINDOW");
  }
  ~XClient() { xcb_disconnect(connection_); }
  bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

  // A window under parent (the root when none); with a WM_CLASS when className is given, of type
  // STRING (Latin-1, as ICCCM has it) unless utf8 asks for UTF8_STRING.
  xcb_window_t Window(const char* className, xcb_window_t parent = XCB_WINDOW_NONE, bool utf8 = false) {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent ? parent : root_, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (className) {
      const std::string both = std::string("instance") + '\0' + className + '\0';
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                          utf8 ? Atom("UTF8_STRING") : xcb_atom_t{XCB_ATOM_STRING}, 8,
                          static_cast<std::uint32_t>(both.size()), both.data());
    }
    xcb_flush(connection_);
    return window;
  }
  // What a window manager does when a window takes focus.
  void Activate(xcb_window_t window, bool flush = true) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, activeWindow_, XCB_ATOM_WINDOW, 32, 1, &window);
    if (flush) xcb_flush(connection_);
  }
  // What a pager asks of the window manager (source 2: a pager, obeyed without focus stealing
  // prevention).
  void AskToActivate(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindow_;
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }
  // Mapped as an application maps its window: taking input (WM_HINTS input), so that a window
  // manager gives it focus.
  void Map(xcb_window_t window) {
    const std::uint32_t hints[9] = {1 /* InputHint */, 1 /* input */};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
  }
  void Destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
  }
  // A window manager that has taken the window on says so in its WM_STATE.
  bool Managed(xcb_window_t window) {
    const xcb_atom_t state = Atom("WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, state, state, 0, 2), nullptr);
    const bool managed = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return managed;
  }
  // A window manager serves once it has put its check window on the root.
  bool ManagerServes() {
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool serves = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return serves;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
};

// openbox on the test's server, started again until it serves (it at times gives up on a server
// that has only just started).
class Openbox {
 public:
  Openbox(const std::string& display, XClient& client) {
    for (int attempt = 0; attempt < 20 && !client.ManagerServes(); ++attempt) {
      Stop();
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      const std::string displayVariable = "DISPLAY=" + display;
      std::vector<char*> environment;
      for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.push_back(*e);
      environment.push_back(const_cast<char*>(displayVariable.c_str()));
      environment.push_back(nullptr);
      char name[] = "openbox", noSession[] = "--sm-disable";
      char* argv[] = {name, noSession, nullptr};
      if (posix_spawnp(&pid_, "openbox", &actions, nullptr, argv, environment.data()) != 0) pid_ = -1;
      posix_spawn_file_actions_destroy(&actions);
      Eventually([&] {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;  // gave up
        return pid_ <= 0 || client.ManagerServes();
      });
    }
  }
  ~Openbox() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace korvane
