// The scheduling of the threads that must keep time: the input monitor and the executor.
//
// A thread raises itself, by the first of these that the system grants:
//   1. SCHED_FIFO set directly      (CAP_SYS_NICE, or up to the priority RLIMIT_RTPRIO allows)
//   2. RealtimeKit on the system bus, as audio servers ask it: MakeThreadRealtime(thread id,
//      priority) after RLIMIT_RTTIME was lowered to the daemon's RTTimeUSecMax (it refuses
//      processes without that limit), else MakeThreadHighPriority(thread id, nice)
//   3. a nice value set directly     (setpriority on the thread id; CAP_SYS_NICE or RLIMIT_NICE)
// or stays as it is. Either way the thread goes on: a priority is a help, never a condition.
// Every policy is set with SCHED_RESET_ON_FORK, so that a program the executor starts (the
// calculator, a terminal) runs at the ordinary policy and nice value.
//
//   RealtimePriority   10   below the audio servers' threads; clamped to MaxRealtimePriority
//   RaisedNice        -11   as audio servers ask; clamped to MinNiceLevel
//   BusCallTimeout    0.5 s a daemon that does not answer holds the thread at most this long a
//                           call (five calls at most: three limits, two requests)
//
// RLIMIT_RTTIME, lowered for RealtimeKit: the hard limit becomes the daemon's RTTimeUSecMax (past
// it the kernel kills the process), the soft limit half of it. A real-time thread that runs that
// long without blocking gets SIGXCPU first, goes on at the ordinary policy and says so on stderr,
// instead of the whole program being killed. Programs we start get the limits the session had:
// they start through the launcher (program_launcher.h), forked just before the first lowering,
// since a lowered hard limit cannot be raised again without privileges. Without the launcher they
// get at least the soft limit back up to our hard one (RealtimeLimitForPrograms).
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

constexpr int RealtimePriority = 10;
constexpr int RaisedNice = -11;
constexpr std::chrono::milliseconds BusCallTimeout{500};

enum class PriorityLevel { NotObtained, Nice, Realtime };

struct PriorityResult {
  PriorityLevel level = PriorityLevel::NotObtained;
  int policy = 0;         // SCHED_FIFO or SCHED_RR when real-time
  int value = 0;          // the real-time priority or the nice value obtained
  std::string how;        // who granted it: "set directly", "RealtimeKit"
  std::string refusals;   // why the steps before it (or all of them) failed, "; " between them
};

// For as long as it lives (the moment of starting a program), the process's soft RLIMIT_RTTIME is
// the one a started program inherits: raised to the hard one, or to the soft limit we found when
// that was lower. Nothing changes while ours was never lowered. One at a time.
class RealtimeLimitForPrograms {
 public:
  RealtimeLimitForPrograms();
  ~RealtimeLimitForPrograms();
  RealtimeLimitForPrograms(const RealtimeLimitForPrograms&) = delete;
  RealtimeLimitForPrograms& operator=(const RealtimeLimitForPrograms&) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
  std::optional<rlimit> ours_;  // to put back
};

// Raises the calling thread by the steps above.
PriorityResult RaiseThreadPriority();

// Step 2 alone, for the calling thread: RealtimeKit's real-time policy, or when refused its
// raised nice value.
PriorityResult AskRealtimeKit();

// "real-time SCHED_FIFO 10 (set directly)", "nice -11 (RealtimeKit)", "not obtained".
std::string DescribePriority(const PriorityResult& result);

// RaiseThreadPriority for a worker thread, logged the first time each thread name asks:
//   priority: input monitor: real-time SCHED_FIFO 10 (set directly)
//   priority: executor: nice -11 (set directly); no real-time: ...
// or a failure of the system naming every refusal.
void RaiseWorkerPriority(std::string_view thread);

// Wake-ups of the calling thread come at most this late after their deadline (the kernel's
// default slack is 50 us); a failure is logged.
constexpr std::chrono::nanoseconds ExecutorTimerSlack{10'000};
void LowerTimerSlack(std::chrono::nanoseconds slack);

}  // namespace korvane
