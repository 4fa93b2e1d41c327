#include "platform/program_launcher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/log.h"

namespace korvane {
namespace {

// A request: one flag byte (OwnSession), then the arguments, each ending in NUL. The answer: the
// program's pid (or -1) and the errno of its start (0 when it runs).
constexpr std::size_t MaxRequest = 64 * 1024;
constexpr std::size_t MaxArguments = 1024;
constexpr char OwnSession = 1;
struct Answer {
  std::int32_t pid;
  std::int32_t error;
};
// The launcher's socket in the launcher.
constexpr int LauncherSocket = 3;

// The one launcher of the process, forked once before the real-time limit is lowered; any thread
// may ask it to start a program, one request at a time:
//
//   member    writers, under lock                        readers, under lock
//   socket    StartProgramLauncher; Lost (closed, -1)    LaunchProgram
//   pid       StartProgramLauncher                       Lost (the log line, the reaping)
//   started   StartProgramLauncher (a second call does   StartProgramLauncher
//             not fork again)
struct LauncherState {
  std::mutex lock;
  int socket = -1;  // our end of the socket pair
  pid_t pid = -1;
  bool started = false;
};
LauncherState Launcher;

// In the new program, before exec: what posix_spawn's attributes would give it.
[[noreturn]] void BecomeProgram(char** args, bool ownSession, int errorPipe) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (ownSession) setsid();
  sched_param ordinary{};
  sched_setscheduler(0, SCHED_OTHER, &ordinary);
  setpriority(PRIO_PROCESS, 0, 0);
  // The launcher's socket and anything else above 2 close at exec; the error pipe is close-on-exec.
  syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  execvp(args[0], args);
  const std::int32_t error = errno;
  [[maybe_unused]] ssize_t written = write(errorPipe, &error, sizeof error);
  _exit(127);
}

Answer Launch(char* request, std::size_t size) {
  static char* args[MaxArguments + 1];
  std::size_t count = 0;
  for (std::size_t at = 1; at < size && count < MaxArguments; at += std::strlen(request + at) + 1)
    args[count++] = request + at;
  args[count] = nullptr;
  if (count == 0) return {-1, EINVAL};
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return {-1, errno};
  // fork() with our parent as the program's: CLONE_PARENT, no other sharing.
  const long pid = syscall(SYS_clone, CLONE_PARENT, nullptr, nullptr, nullptr, nullptr);
  if (pid == 0) {
    close(errorPipe[0]);
    BecomeProgram(args, request[0] & OwnSession, errorPipe[1]);
  }
  const int cloneError = errno;
  close(errorPipe[1]);
  if (pid < 0) {
    close(errorPipe[0]);
    return {-1, cloneError};
  }
  // Nothing to read: the exec succeeded and closed the pipe. A program that failed to exec is our
  // parent's child all the same: the pid goes back with the error, to be reaped there.
  std::int32_t error = 0;
  while (read(errorPipe[0], &error, sizeof error) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  return {static_cast<std::int32_t>(pid), error};
}

[[noreturn]] void ServeRequests() {
  static char request[MaxRequest + 1];
  for (;;) {
    const ssize_t n = recv(LauncherSocket, request, MaxRequest, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(0);
    request[n] = '\0';
    const Answer answer = Launch(request, static_cast<std::size_t>(n));
    if (send(LauncherSocket, &answer, sizeof answer, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof answer)) _exit(0);
  }
}

// The launcher lost (killed, or its socket failed): logged once, the programs are started directly.
void Lost(int error) {
  LogFailure(Fault::System, "lost",
             "the launcher of started programs (pid " + std::to_string(Launcher.pid) +
                 "): programs now start with our lowered RLIMIT_RTTIME hard limit",
             error);
  close(Launcher.socket);
  Launcher.socket = -1;
  waitpid(Launcher.pid, nullptr, WNOHANG);
}

}  // namespace

bool StartProgramLauncher() {
  std::lock_guard lock(Launcher.lock);
  if (Launcher.started) return Launcher.socket >= 0;
  Launcher.started = true;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    LogFailure(Fault::System, "cannot make the socket of", "the launcher of started programs", errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the launcher's socket stays: the mouse, X and bus descriptors are the program's.
    if (pair[1] == LauncherSocket) fcntl(LauncherSocket, F_SETFD, 0);
    else if (dup2(pair[1], LauncherSocket) != LauncherSocket) _exit(1);
    syscall(SYS_close_range, static_cast<unsigned>(LauncherSocket + 1), ~0u, 0u);
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ServeRequests();
  }
  const int error = errno;
  close(pair[1]);
  if (pid < 0) {
    close(pair[0]);
    LogFailure(Fault::System, "cannot fork", "the launcher of started programs", error);
    return false;
  }
  Launcher.socket = pair[0];
  Launcher.pid = pid;
  return true;
}

std::optional<LaunchedProgram> LaunchProgram(const std::vector<std::string>& argv, bool ownSession) {
  std::lock_guard lock(Launcher.lock);
  if (Launcher.socket < 0) return std::nullopt;
  std::string request(1, ownSession ? OwnSession : 0);
  for (const std::string& argument : argv) {
    if (argument.find('\0') != std::string::npos) return LaunchedProgram{-1, EINVAL};
    request += argument;
    request += '\0';
  }
  if (argv.empty() || argv.size() > MaxArguments || request.size() > MaxRequest) return LaunchedProgram{-1, E2BIG};
  if (send(Launcher.socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    Lost(errno);
    return std::nullopt;
  }
  Answer answer{};
  ssize_t n;
  while ((n = recv(Launcher.socket, &answer, sizeof answer, 0)) < 0 && errno == EINTR) {
  }
  if (n != static_cast<ssize_t>(sizeof answer)) {
    Lost(n < 0 ? errno : EPIPE);
    return std::nullopt;
  }
  if (answer.error == 0) return LaunchedProgram{answer.pid, 0};
  // A program that failed to exec is our child: reaped here, as posix_spawn reaps its own.
  if (answer.pid > 0)
    while (waitpid(answer.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  return LaunchedProgram{-1, answer.error};
}

}  // namespace korvane
