// The posix_spawnp backend of the shell actions, with the reaper of the programs it starts.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/log.h"
#include "platform/program_launcher.h"
#include "platform/shell/shell_actions.h"
#include "platform/thread_priority.h"

// POSIX leaves this declaration to the program. Passing it on gives the child our environment.
extern char** environ;

namespace korvane {
namespace {

// Starts argv; the child's pid, or -1 with errno set.
pid_t Spawn(const ArgumentVector& argv, bool ownSession) {
  if (argv.empty()) {
    errno = EINVAL;
    return -1;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Device, X and socket descriptors stay ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // The executor's thread may run at a real-time policy; the program does not.
  sched_param ordinary{};
  posix_spawnattr_setschedpolicy(&attr, SCHED_OTHER);
  posix_spawnattr_setschedparam(&attr, &ordinary);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSCHEDULER;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  int error = 0;
  if (const std::optional<LaunchedProgram> launched = LaunchProgram(argv, ownSession)) {
    // Our RLIMIT_RTTIME was lowered for RealtimeKit: the launcher has the session's.
    pid = launched->pid;
    error = launched->error;
  } else {
    // Our lowered soft limit is for our own real-time threads only.
    RealtimeLimitForPrograms limit;
    error = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    // Not found is the caller's to report (it may try another program).
    if (error != ENOENT) LogFailure(Fault::System, "cannot start", argv[0], error);
    errno = error;
    return -1;
  }
  return pid;
}

// Signal 9 gives "SIGKILL"; a number without an abbreviation is given as digits.
std::string SignalName(int signal) {
  const char* abbrev = sigabbrev_np(signal);
  return abbrev ? std::string("SIG") + abbrev : std::to_string(signal);
}

}  // namespace

// The order matters: stop_ is set under the lock, the write wakes the poll, and only after the
// join are the descriptors closed, when no thread uses them any more. Closing a pidfd does not end
// its program.
SpawnShellActions::~SpawnShellActions() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  if (reaper_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake_, &one, sizeof one);
    reaper_.join();
  }
  for (const auto& [fd, child] : children_) close(fd);
  if (wake_ >= 0) close(wake_);
}

bool SpawnShellActions::Start(const ArgumentVector& argv) {
  std::lock_guard lock(mutex_);
  // The eventfd and the thread are made on first use; if the eventfd fails, wake_ stays negative
  // and the next Start tries again. The new thread waits at mutex_ until this call returns.
  if (wake_ < 0) {
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) LogFailure(Fault::System, "cannot make the eventfd of", "the reaper of started programs", errno);
    else reaper_ = std::thread([this] { Reap(); });
  }
  const pid_t pid = Spawn(argv, true);
  if (pid < 0) return false;
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0 || wake_ < 0) {
    LogFailure(Fault::System, "cannot follow the end of", argv[0] + " (pid " + std::to_string(pid) + ")", errno);
    if (fd >= 0) close(fd);
    // The program is already running, so this counts as started even though its end will not be
    // logged.
    return true;
  }
  children_.emplace(fd, Child{pid, argv[0]});
  const std::uint64_t one = 1;
  // The reaper may be polling a list made before this child was added; the write makes it build a
  // new one.
  [[maybe_unused]] ssize_t written = write(wake_, &one, sizeof one);
  return true;
}

// This child never enters children_, so the reaper does not compete for its status. Nothing is
// locked, and a long run does not hold up Start.
int SpawnShellActions::Run(const ArgumentVector& argv) {
  pid_t pid = Spawn(argv, false);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // An exit with 3 gives 3; a program killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SpawnShellActions::Reap() {
  for (;;) {
    // Index 0 is the wake descriptor, which is why the loop over children below starts at 1. The
    // list is rebuilt each round under the lock, but the poll runs without it so that Start can go
    // on.
    std::vector<pollfd> watched{{wake_, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      for (const auto& [fd, child] : children_) watched.push_back({fd, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      LogFailure(Fault::System, "cannot wait for", "the programs started by shell actions", errno);
      return;
    }
    if (watched[0].revents) {
      // One read resets the counter, however many writes it sums up. Left unread, it would make
      // each following poll return at once.
      std::uint64_t count = 0;
      [[maybe_unused]] ssize_t drained = read(wake_, &count, sizeof count);
    }
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (!watched[i].revents) continue;
      Child child;
      {
        std::lock_guard lock(mutex_);
        // Entries are erased only by this thread while it runs, so a polled descriptor is still in
        // the map.
        child = children_.at(watched[i].fd);
        children_.erase(watched[i].fd);
      }
      siginfo_t info{};
      const int waited = waitid(P_PIDFD, static_cast<id_t>(watched[i].fd), &info, WEXITED);
      const int error = errno;
      // Closed only after the entry is gone: the kernel may give the same number to the next
      // child, and emplace would not replace an old entry. The errno of waitid is saved above
      // because close can change it.
      close(watched[i].fd);
      const std::string object = child.program + " (pid " + std::to_string(child.pid) + ")";
      if (waited != 0) LogFailure(Fault::System, "cannot reap", object, error);
      else if (info.si_code == CLD_EXITED && info.si_status != 0)
        LogFailure(Fault::System, "ended with status " + std::to_string(info.si_status) + ":", object);
      else if (info.si_code != CLD_EXITED)
        LogFailure(Fault::System, "ended by " + SignalName(info.si_status) + ":", object);
    }
  }
}

}  // namespace korvane
