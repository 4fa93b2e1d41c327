// A program a test (or the bench) runs beside it: a compositor, a bus daemon, a peer. In a process
// group of its own, so that the test can end it with its children (kill(-pid, ...)) and a signal
// to the test's own group does not reach it; standard input /dev/null, its output and errors in
// one log file, which the test shows when the program does not come up.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvane {

struct SpawnedProgram {
  pid_t pid = -1;  // -1: not started
  int error = 0;   // posix_spawnp's, when not started
};

// argv[0] is looked up in PATH unless it holds a slash; env is the program's whole environment.
// The log is started afresh, or appended to (several programs in one log).
inline SpawnedProgram SpawnLogged(std::vector<std::string> argv, std::vector<std::string> env,
                                  const std::filesystem::path& log, bool append = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC),
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  args.push_back(nullptr);
  envp.push_back(nullptr);
  SpawnedProgram spawned;
  spawned.error = posix_spawnp(&spawned.pid, args[0], &actions, &attributes, args.data(), envp.data());
  if (spawned.error != 0) spawned.pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

}  // namespace korvane
