// A real sway for tests, headless on the host: sway refuses to run as root, so it runs as the
// unprivileged user nobody with a runtime folder of its own (0700), the pixman renderer and no
// input devices. The test (root) reaches its sockets there, starts native Wayland clients on it
// and puts them in front with swaymsg. Stopped with the test, clients and all.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_folder.h"

extern char** environ;

namespace korvane {

class SwayServer {
 public:
  static constexpr uid_t Nobody = 65534;

  SwayServer() {
    // A short folder of its own: socket paths hold at most 107 bytes, which a test's folder named
    // after the test can pass.
    char folder[] = "/tmp/korvane-sway-XXXXXX";
    if (!mkdtemp(folder)) return;
    runtime_ = folder;
    const std::filesystem::path config = FreshTestFolder("sway") / "config";
    std::ofstream(config) << "xwayland disable\n";
    chmod(config.c_str(), 0644);
    chown(runtime_.c_str(), Nobody, Nobody);
    chmod(runtime_.c_str(), 0700);
    pid_ =
        Spawn({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "-i",
               "XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + runtime_.string(), "WLR_BACKENDS=headless",
               "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "PATH=/usr/bin:/bin", "sway", "-c", config.string()},
              {});
    // sway makes its Wayland socket, then its IPC socket, within a second or so.
    for (int i = 0; i < 200 && pid_ > 0 && (WaylandSocket().empty() || IpcSocket().empty()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  ~SwayServer() {
    for (pid_t client : clients_) Stop(client);
    Stop(pid_);
    std::error_code ignored;
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
  }

  SwayServer(const SwayServer&) = delete;
  SwayServer& operator=(const SwayServer&) = delete;

  bool Running() const { return pid_ > 0 && !WaylandSocket().empty() && !IpcSocket().empty(); }

  // The sockets' paths, empty before sway made them.
  std::string WaylandSocket() const { return Find("wayland-", ".lock"); }
  std::string IpcSocket() const { return Find("sway-ipc.", ""); }

  // A native Wayland client on this sway (its output thrown away).
  void Launch(const std::vector<std::string>& argv) {
    clients_.push_back(Spawn(argv, {"XDG_RUNTIME_DIR=" + runtime_.string(),
                                    "WAYLAND_DISPLAY=" + std::filesystem::path(WaylandSocket()).filename().string()}));
  }

  // swaymsg's status for a command such as "[app_id=foot] focus".
  int Command(const std::string& command) const {
    const pid_t pid = Spawn({"swaymsg", "-s", IpcSocket(), command}, {});
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Ends sway as a crash or a restart would, leaving no socket behind it.
  void Kill() {
    Stop(pid_);
    pid_ = -1;
  }

 private:
  std::string Find(const std::string& prefix, const std::string& notSuffix) const {
    std::error_code error;
    if (runtime_.empty()) return "";
    for (const auto& entry : std::filesystem::directory_iterator(runtime_, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && (notSuffix.empty() || !name.ends_with(notSuffix)) && entry.is_socket())
        return entry.path().string();
    }
    return "";
  }

  static pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> extraEnvironment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing of the test's own output: a process outliving a crashed test must not hold CTest's
    // pipe open.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (std::string& e : extraEnvironment) environment.push_back(std::move(e));
    std::vector<char*> env;
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }

  std::filesystem::path runtime_;
  pid_t pid_ = -1;
  std::vector<pid_t> clients_;
};

}  // namespace korvane
