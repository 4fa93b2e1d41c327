// The launcher: a process forked before our RLIMIT_RTTIME is lowered for RealtimeKit, which starts
// the programs we start with the limits the process had then, the user's session's. A lowered hard
// limit cannot be raised again without privileges, in our process or in a child of it; a process
// forked before the lowering keeps the old one, and its children inherit it.
//
// The launcher makes each program with clone(CLONE_PARENT): the program is our child, not the
// launcher's, so it is waited for and reaped here as any program posix_spawn starts. It is given
// what posix_spawn gives (shell_actions.h): descriptors 0..2 only, an empty signal mask, the
// default signal actions, the ordinary scheduling policy at nice 0, and a session of its own when
// asked. The launcher does nothing between requests and ends when our end of its socket closes.
//
// The launcher's side runs in a child of a process with threads: it makes only system calls (no
// allocation, no lock), in a buffer of its own.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Forks the launcher, once; later calls do nothing. False, after a log line, when it cannot.
bool StartProgramLauncher();

struct LaunchedProgram {
  pid_t pid = -1;  // our child; -1 when it could not be started
  int error = 0;   // errno of the start (ENOENT: not found)
};
// Starts argv[0], looked up in PATH, through the launcher. None when there is no launcher (never
// started, or gone: logged once), and the caller starts the program itself.
std::optional<LaunchedProgram> LaunchProgram(const std::vector<std::string>& argv, bool ownSession);

}  // namespace korvane
