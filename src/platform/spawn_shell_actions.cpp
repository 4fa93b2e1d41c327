// The posix_spawnp backend of the shell actions.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

#include "platform/shell_actions.h"

// Starts programs directly from argument vectors and collects their exit status. Start and Run
// both go through Spawn and differ in who waits: Run blocks until its child ends, while Start
// files the pid in children_ and returns. Each later Start first sweeps that list under mutex_, so
// a finished child stays a zombie until then.
extern char** environ;

namespace korvane {
namespace {

// Starts argv; the child's pid, or -1.
pid_t Spawn(const ArgumentVector& argv, bool ownSession) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers borrow argv's strings, so argv must outlive the posix_spawnp call.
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
  short flags = POSIX_SPAWN_SETSIGMASK;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  int error = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

}  // namespace

bool SpawnShellActions::Start(const ArgumentVector& argv) {
  std::lock_guard lock(mutex_);
  ReapFinished();
  pid_t pid = Spawn(argv, true);
  if (pid < 0) return false;
  children_.push_back(pid);
  return true;
}

int SpawnShellActions::Run(const ArgumentVector& argv) {
  pid_t pid = Spawn(argv, false);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SpawnShellActions::ReapFinished() {
  // WNOHANG returns 0 while a child still runs; a pid or an error means nothing is left to wait
  // for, so both leave the list.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace korvane
