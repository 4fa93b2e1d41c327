// A dbus-daemon of the test's own that lets every user connect and own names: stand-ins for
// desktop services run on it, and the code under test reaches it as its session bus.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace korvane {

class PrivateBus {
 public:
  explicit PrivateBus(const std::string& name) {
    dir_ = std::filesystem::path(testing::TempDir()) / (name + "-bus-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string socket = (dir_ / "bus").string();
    std::ofstream(dir_ / "bus.conf") << "<busconfig><listen>unix:path=" << socket
                                     << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                        "<allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
                                        "<allow receive_sender=\"*\"/></policy></busconfig>";
    int fds[2];
    if (pipe(fds) != 0) return;
    daemon_ = fork();
    if (daemon_ == 0) {
      dup2(fds[1], 3);
      // Not the test's output: a daemon outliving a crashed test must not hold CTest's pipe open.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string config = "--config-file=" + (dir_ / "bus.conf").string();
      execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--print-address=3", nullptr);
      _exit(127);
    }
    close(fds[1]);
    // The daemon prints its address once it listens.
    char buffer[256];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    close(fds[0]);
    if (n > 0) address_ = "unix:path=" + socket;
  }
  ~PrivateBus() {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon did not start.
  const std::string& Address() const { return address_; }

 private:
  std::filesystem::path dir_;
  pid_t daemon_ = -1;
  std::string address_;
};

}  // namespace korvane
