// The shell actions of the host functions (the computer folder, the lock, the calculator, the
// terminal). Programs are started with posix_spawnp and a fixed argument vector, never through a
// shell, so no text of ours or of a file is ever interpreted as a command line.
//
//   function        started
//   computer folder xdg-open <the user's home folder>  (the file manager)
//   lock            loginctl lock-session; when that fails, xdg-screensaver lock
//   calculator      the first that starts of gnome-calculator, kcalc, mate-calc, galculator,
//                   qalculate-gtk, xcalc
//   terminal        x-terminal-emulator
//
// A function whose program cannot be started (not installed) says so in the log, naming it; a
// started program that ends with a failure status (xdg-open without a file manager) too.
//
// Backends: posix_spawnp, and a recording double that keeps the argument vectors.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace korvane {

using ArgumentVector = std::vector<std::string>;

class ShellActions {
 public:
  virtual ~ShellActions() = default;
  // Starts argv[0], looked up in PATH, with exactly argv and does not wait for it. False when it
  // could not be started.
  virtual bool Start(const ArgumentVector& argv) = 0;
  // Runs argv to its end: its exit status, or -1 when it could not be started or did not exit.
  virtual int Run(const ArgumentVector& argv) = 0;
};

void OpenComputerFolder(ShellActions& shell);
void LockWorkStation(ShellActions& shell);
void StartCalculator(ShellActions& shell);
void StartTerminal(ShellActions& shell);

// posix_spawnp. A started program gets no file descriptor of ours but 0..2, an empty signal mask,
// the ordinary scheduling policy, the real-time CPU limits the user's session had, also after
// ours were lowered for RealtimeKit (then it starts through program_launcher.h) and a session of
// its own (it outlives us and our terminal). A failure to
// start other than "not found" is logged here with its errno.
//
// Started programs are reaped as they end by a thread of the object's own (started with the first
// program), which waits on their pidfds and logs an end with a failure status or by a signal; none
// stays a zombie. The thread ends with the object; programs still running then are left to run.
class SpawnShellActions final : public ShellActions {
 public:
  SpawnShellActions() = default;
  ~SpawnShellActions() override;
  SpawnShellActions(const SpawnShellActions&) = delete;
  SpawnShellActions& operator=(const SpawnShellActions&) = delete;

  bool Start(const ArgumentVector& argv) override;
  int Run(const ArgumentVector& argv) override;

 private:
  struct Child {
    pid_t pid;
    std::string program;
  };
  void Reap();

  std::mutex mutex_;
  std::map<int, Child> children_;  // by pidfd
  int wake_ = -1;                  // eventfd: a new child, or the end
  bool stop_ = false;
  std::thread reaper_;
};

class RecordingShellActions final : public ShellActions {
 public:
  bool Start(const ArgumentVector& argv) override;
  int Run(const ArgumentVector& argv) override;

  // Every vector of Start and Run, in order.
  std::vector<ArgumentVector> Calls() const;
  // Programs that cannot be started, and the exit status Run gives for a program (0 otherwise).
  void SetMissing(const std::string& program);
  void SetExitStatus(const std::string& program, int status);

 private:
  mutable std::mutex mutex_;
  std::vector<ArgumentVector> calls_;
  std::set<std::string> missing_;
  std::map<std::string, int> exitStatus_;
};

}  // namespace korvane
