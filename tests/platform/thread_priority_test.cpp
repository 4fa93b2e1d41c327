// The timing threads' priority: what each step of the ladder obtains under the limits a user may
// have, that the result says what the thread really got, that a program started from a raised
// thread runs at the ordinary priority, and that a missing system bus costs nothing but a line.
//
// Each case runs in a child process, which takes the limits and the user of the row, so that the
// test runner keeps its own scheduling.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <grp.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/thread_priority.h"
#include "support/thread_scheduling.h"

namespace korvane {
namespace {

constexpr uid_t Nobody = 65534;

std::string MissingBus() {
  return "unix:path=" + (std::filesystem::path(testing::TempDir()) / "no-system-bus").string();
}

// The scheduling a process forked from the calling thread starts with.
std::string StartedScheduling() {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    std::string text = ThreadScheduling();
    ssize_t written = write(fds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  char buffer[64];
  ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "nothing";
}

struct Limits {
  bool asNobody;
  rlim_t nice;    // RLIMIT_NICE: the lowest nice value allowed is 20 - this
  rlim_t rtprio;  // RLIMIT_RTPRIO: the highest real-time priority allowed
};

constexpr const char* LimitsUnavailable = "the child's limits could not be set";

// Runs body in a child process with the limits, without a system bus, and returns what it wrote.
// Raising a hard limit needs CAP_SYS_RESOURCE, which a container may withhold even from root.
std::string InChild(const Limits& limits, const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", MissingBus().c_str(), 1);
    const rlimit nice{limits.nice, limits.nice};
    const rlimit rtprio{limits.rtprio, limits.rtprio};
    bool ready = setrlimit(RLIMIT_NICE, &nice) == 0 && setrlimit(RLIMIT_RTPRIO, &rtprio) == 0;
    if (limits.asNobody)
      ready = ready && setgroups(0, nullptr) == 0 && setresgid(Nobody, Nobody, Nobody) == 0 &&
              setresuid(Nobody, Nobody, Nobody) == 0;
    std::string text = ready ? body() : LimitsUnavailable;
    ssize_t written = write(fds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

struct LadderRow {
  const char* what;
  Limits limits;
  const char* result;     // DescribePriority
  const char* thread;     // what the thread got
};

void PrintTo(const LadderRow& row, std::ostream* os) { *os << row.what; }

class PriorityLadderTest : public testing::TestWithParam<LadderRow> {};

// The rows set limits and users, which needs root.
TEST_P(PriorityLadderTest, TheResultIsWhatTheThreadGotAndStartedProgramsRunNormally) {
  if (geteuid() != 0) GTEST_SKIP() << "sets users and limits: needs root";
  const LadderRow& row = GetParam();
  std::string got = InChild(row.limits, [] {
    PriorityResult result = RaiseThreadPriority();
    return DescribePriority(result) + " | " + ThreadScheduling() + " | started: " + StartedScheduling();
  });
  if (got == LimitsUnavailable) GTEST_SKIP() << got;
  EXPECT_EQ(got, std::string(row.result) + " | " + row.thread + " | started: OTHER nice 0");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PriorityLadderTest,
    testing::Values(
        LadderRow{"privileged", {false, 0, 0}, "real-time SCHED_FIFO 10 (set directly)", "FIFO 10"},
        LadderRow{"user_with_rtprio_limit", {true, 0, 10}, "real-time SCHED_FIFO 10 (set directly)", "FIFO 10"},
        LadderRow{"user_with_a_lower_rtprio_limit", {true, 31, 5}, "real-time SCHED_FIFO 5 (set directly)", "FIFO 5"},
        LadderRow{"user_with_nice_limit", {true, 31, 0}, "nice -11 (set directly)", "OTHER nice -11"},
        LadderRow{"user_without_limits", {true, 0, 0}, "not obtained", "OTHER nice 0"}),
    [](const testing::TestParamInfo<LadderRow>& info) { return std::string(info.param.what); });

// A user without limits and without a system bus: one failure line, naming every refusal, however
// often the thread is started.
TEST(WorkerPriority, WhatWasNotObtainedIsLoggedOnceWithEachRefusal) {
  if (geteuid() != 0) GTEST_SKIP() << "sets users and limits: needs root";
  std::string got = InChild({true, 0, 0}, [] {
    std::string lines;
    SetLogSink([&](std::string_view line) { lines += std::string(line) + "\n"; });
    RaiseWorkerPriority("executor");
    RaiseWorkerPriority("executor");
    SetLogSink({});
    return lines;
  });
  if (got == LimitsUnavailable) GTEST_SKIP() << got;
  EXPECT_EQ(got,
            "system: cannot raise the priority of the executor thread: SCHED_FIFO 10: Operation not permitted "
            "(errno 1); RealtimeKit: cannot connect to the system bus: No such file or directory (errno 2); "
            "nice -11: Permission denied (errno 13)\n");
}

class ScopedSystemBus {
 public:
  explicit ScopedSystemBus(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) old_ = old;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  }
  ~ScopedSystemBus() {
    if (old_.empty()) unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else setenv("DBUS_SYSTEM_BUS_ADDRESS", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

// Without a system bus the request comes back at once as not obtained, and leaves the thread as
// it was.
TEST(RealtimeKit, WithoutASystemBusTheRequestIsNotObtained) {
  ScopedSystemBus bus(MissingBus());
  PriorityResult result;
  std::string before, after;
  std::thread([&] {
    before = ThreadScheduling();
    result = AskRealtimeKit();
    after = ThreadScheduling();
  }).join();
  EXPECT_EQ(result.level, PriorityLevel::NotObtained);
  EXPECT_EQ(DescribePriority(result), "not obtained");
  EXPECT_EQ(result.refusals, "RealtimeKit: cannot connect to the system bus: No such file or directory (errno 2)");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace korvane
