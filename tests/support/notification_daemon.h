// A real notification daemon for tests: dunst on a bus and an X server of the test's, started for
// the test and stopped with it; how many bubbles it shows, asked of dunstctl.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace korvane {

class NotificationDaemon {
 public:
  NotificationDaemon(const std::string& bus, const std::string& display) : bus_(bus) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("DISPLAY=" + display);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char dunst[] = "dunst";
    char* argv[] = {dunst, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "dunst", &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~NotificationDaemon() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  NotificationDaemon(const NotificationDaemon&) = delete;
  NotificationDaemon& operator=(const NotificationDaemon&) = delete;

  // What `dunstctl count displayed` prints ("1\n"), empty when it cannot be asked.
  std::string Displayed() const { return Dunstctl("count displayed"); }
  void CloseAll() const { Dunstctl("close-all"); }

 private:
  std::string Dunstctl(const std::string& arguments) const {
    const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus_ + "' timeout 10 dunstctl " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char buffer[64] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(buffer) : "";
  }

  std::string bus_;
  pid_t pid_ = -1;
};

}  // namespace korvane
