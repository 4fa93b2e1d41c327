// The real GNOME Shell, headless on Wayland, of the test's own: a home and runtime folder of its
// own, a private system bus with nothing on it (the shell dies looking for logind without one), a
// private session bus that activates nothing with dconf's service started on it, the given
// extensions copied into the home's extension folder and enabled through gsettings before the
// shell starts (one copied in later is never found). Native Wayland clients run on its display
// with Start. The shell may end with a segmentation fault on SIGTERM: that is not the test's
// concern.
//
// The session bus address is for the test process too: set it as DBUS_SESSION_BUS_ADDRESS before
// the first use of Qt's session bus.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "support/private_bus.h"
#include "support/spawn_logged.h"
#include "support/test_folder.h"

namespace korvane {

class GnomeShell {
 public:
  // extensions: the extensions' folders (named by their uuids), all enabled.
  GnomeShell(const std::string& name, const std::vector<std::filesystem::path>& extensions)
      : folder_(FreshTestFolder(name)), system_(name + "-system"), session_(name + "-session") {
    if (system_.Address().empty() || session_.Address().empty()) return;
    const std::filesystem::path home = folder_ / "home", runtime = folder_ / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::string enabled;
    for (const std::filesystem::path& extension : extensions) {
      const std::filesystem::path to = home / ".local/share/gnome-shell/extensions" / extension.filename();
      std::filesystem::create_directories(to);
      std::filesystem::copy(extension, to, std::filesystem::copy_options::recursive);
      enabled += (enabled.empty() ? "'" : ", '") + extension.filename().string() + "'";
    }
    display_ = name + "-wayland";
    environment_ = {{"HOME", home.string()},
                    {"XDG_RUNTIME_DIR", runtime.string()},
                    {"XDG_CONFIG_HOME", (home / ".config").string()},
                    {"XDG_DATA_HOME", (home / ".local/share").string()},
                    {"DBUS_SESSION_BUS_ADDRESS", session_.Address()},
                    {"DBUS_SYSTEM_BUS_ADDRESS", system_.Address()},
                    {"WAYLAND_DISPLAY", display_},
                    {"GDK_BACKEND", "wayland"},
                    {"GSETTINGS_BACKEND", "dconf"},
                    {"LIBGL_ALWAYS_SOFTWARE", "1"},
                    {"NO_AT_BRIDGE", "1"},
                    {"DISPLAY", ""}};
    dconf_ = Start({"/usr/libexec/dconf-service"}, "dconf.log");
    // gsettings writes through dconf's service: once it owns its name, or the write is lost.
    {
      QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(session_.Address()), "gnome-shell-setup");
      const bool dconf = WaitUntil([&] { return bus.interface()->isServiceRegistered("ca.desrt.dconf").value(); });
      QDBusConnection::disconnectFromBus("gnome-shell-setup");
      if (!dconf) return;
    }
    const pid_t set = Start({"gsettings", "set", "org.gnome.shell", "enabled-extensions", "[" + enabled + "]"}, "gsettings.log");
    int status = -1;
    if (set > 0) waitpid(set, &status, 0);
    if (status != 0) return;
    shell_ = Start({"gnome-shell", "--headless", "--wayland", "--no-x11", "--wayland-display", display_,
                    "--virtual-monitor", "1024x768"},
                   "shell.log");
  }
  ~GnomeShell() {
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) Stop(*it);
    Stop(shell_);
    Stop(dconf_);
  }
  GnomeShell(const GnomeShell&) = delete;
  GnomeShell& operator=(const GnomeShell&) = delete;

  // Empty when a bus did not start.
  const std::string& SessionBus() const { return session_.Address(); }
  const std::string& WaylandDisplay() const { return display_; }
  // Whether the shell process still runs.
  bool Running() {
    if (shell_ > 0 && waitpid(shell_, nullptr, WNOHANG) == shell_) shell_ = -1;
    return shell_ > 0;
  }
  // What the shell has written so far (its extensions' errors among it).
  std::string ShellLog() const { return ReadFile(folder_ / "shell.log"); }
  // The output of the shell and its clients so far, for a failure's message.
  std::string Logs() const {
    std::string logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".log") logs += "== " + entry.path().filename().string() + "\n" + ReadFile(entry.path());
    return logs;
  }

  // A client on the shell's display and buses; stopped with the shell. Its output goes to
  // <log> in the test's folder.
  pid_t Client(const std::vector<std::string>& argv) {
    const pid_t pid = Start(argv, std::filesystem::path(argv[0]).filename().string() + ".log");
    if (pid > 0) clients_.push_back(pid);
    return pid;
  }
  // A command run to its end in the shell's environment; its exit status, -1 when it did not run.
  int Run(const std::vector<std::string>& argv) {
    const pid_t pid = Start(argv, std::filesystem::path(argv[0]).filename().string() + ".log");
    int status = -1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  pid_t Start(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
      const std::string variable = *e;
      if (!environment_.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [key, value] : environment_)
      if (!value.empty()) variables.push_back(key + "=" + value);
    // Each its own process group: a signal to the test's group does not reach them twice.
    return SpawnLogged(argv, variables, folder_ / log, true).pid;
  }

  static void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A client that ignores SIGTERM (a dialog) is killed after the wait.
    if (!WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(10))) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }

  std::filesystem::path folder_;
  PrivateBus system_;
  PrivateBus session_;
  std::string display_;
  std::map<std::string, std::string> environment_;
  pid_t dconf_ = -1;
  pid_t shell_ = -1;
  std::vector<pid_t> clients_;
};

}  // namespace korvane
