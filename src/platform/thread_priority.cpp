#include "platform/thread_priority.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/log.h"
#include "platform/program_launcher.h"

namespace korvane {
namespace {

constexpr const char* RealtimeKitService = "org.freedesktop.RealtimeKit1";
constexpr const char* RealtimeKitPath = "/org/freedesktop/RealtimeKit1";

std::string ErrorText(int error) {
  char buffer[128];
  // GNU strerror_r returns the text, which may or may not be in buffer.
  return std::string(strerror_r(error, buffer, sizeof buffer)) + " (errno " + std::to_string(error) + ")";
}

void Refuse(PriorityResult& result, const std::string& step, const std::string& why) {
  if (!result.refusals.empty()) result.refusals += "; ";
  result.refusals += step + ": " + why;
}

// sd-bus returns a negative errno, hence -r when the reply carried no named error.
std::string BusErrorText(const sd_bus_error& error, int r) {
  if (sd_bus_error_is_set(&error)) return std::string(error.name) + " (" + (error.message ? error.message : "") + ")";
  return ErrorText(-r);
}

// Call it on the thread that was raised, after the change: the policy is read back from the
// kernel, without the reset-on-fork bit that would spoil comparisons with SCHED_FIFO or SCHED_RR.
void Grant(PriorityResult& result, PriorityLevel level, int value, const char* how) {
  result.level = level;
  result.value = value;
  result.how = how;
  result.policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
}

bool SetFifo(int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

// RealtimePriority, or when refused the highest priority that RLIMIT_RTPRIO allows below it.
bool SetRealtimeDirectly(PriorityResult& result) {
  int priority = RealtimePriority;
  bool set = SetFifo(priority);
  // Saved now because getrlimit and the second attempt may overwrite it; the refusal names the
  // first attempt, at RealtimePriority.
  const int error = errno;
  rlimit limit{};
  // With a limit of 5 the second attempt asks for 5. A limit of 0 allows nothing, and one of 10 or
  // more would only repeat the refused request.
  if (!set && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
      limit.rlim_cur < static_cast<rlim_t>(RealtimePriority)) {
    priority = static_cast<int>(limit.rlim_cur);
    set = SetFifo(priority);
  }
  if (set) {
    Grant(result, PriorityLevel::Realtime, priority, "set directly");
    return true;
  }
  Refuse(result, "SCHED_FIFO " + std::to_string(RealtimePriority), ErrorText(error));
  return false;
}

bool SetNiceDirectly(PriorityResult& result) {
  // Anyone may set the reset-on-fork flag; with it a started program begins at nice 0.
  sched_param param{};
  sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
  // Linux keeps the nice value per thread, so the thread id is passed; the process id would raise
  // the main thread instead.
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), RaisedNice) == 0) {
    Grant(result, PriorityLevel::Nice, RaisedNice, "set directly");
    return true;
  }
  Refuse(result, "nice " + std::to_string(RaisedNice), ErrorText(errno));
  return false;
}

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

// Owns the strings sd-bus may put into the error; a copy would free them twice.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error); }
};

// One of the daemon's limits; false (with the refusal noted) when it cannot be read.
template <typename T>
bool ReadLimit(sd_bus* bus, const char* name, char type, T& value, PriorityResult& result) {
  BusError error;
  // sd-bus writes through the pointer by the type character, so T must match it: 'i' needs a
  // 32-bit integer, 'x' a 64-bit one.
  int r = sd_bus_get_property_trivial(bus, RealtimeKitService, RealtimeKitPath, RealtimeKitService, name,
                                      &error.error, type, &value);
  if (r >= 0) return true;
  Refuse(result, std::string("RealtimeKit ") + name, BusErrorText(error.error, r));
  return false;
}

// RLIMIT_RTTIME is the process's: lowered once for the real-time threads, put back by the SIGXCPU
// handler after an overrun, raised for each program we start:
//
//   member            writers, under lock          readers
//   softFound         LimitRealtimeCpu, the first  RealtimeLimitForPrograms (under lock): the
//                     time                         soft limit found before ours, for programs
//   lowered           LimitRealtimeCpu             RealtimeLimitForPrograms (under lock)
//   ours              LimitRealtimeCpu, before     the SIGXCPU handler (no lock: it may only read)
//                     the limit is set
struct RealtimeLimitState {
  std::mutex lock;
  rlim_t softFound = RLIM_INFINITY;
  bool lowered = false;
  rlimit ours{};
};
RealtimeLimitState RealtimeLimit;

// SIGXCPU: a real-time thread passed the soft RLIMIT_RTTIME. The thread it reaches leaves the
// real-time policy (it is the one running when the kernel looks, or it has none to leave). The
// kernel has moved the soft limit a second up, past the hard one: it is put back, so that the next
// overrun warns again.
void OnRealtimeOverrun(int) {
  const int saved = errno;
  if (RealtimeLimit.ours.rlim_max != 0) setrlimit(RLIMIT_RTTIME, &RealtimeLimit.ours);
  const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
  if (policy == SCHED_FIFO || policy == SCHED_RR) {
    sched_param param{};
    sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
    constexpr char line[] =
        "korvane: system: a real-time thread ran past the soft RLIMIT_RTTIME: it goes on at the ordinary policy\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
  }
  errno = saved;
}

// The daemon gives real-time only to processes whose real-time CPU time without a blocking call
// is bounded by at most its RTTimeUSecMax; beyond it the kernel ends the process. The soft limit
// below it warns first (SIGXCPU).

bool LimitRealtimeCpu(std::int64_t maxUsec, PriorityResult& result) {
  std::lock_guard lock(RealtimeLimit.lock);
  struct sigaction action = {};
  action.sa_handler = OnRealtimeOverrun;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGXCPU, &action, nullptr) != 0) {
    Refuse(result, "SIGXCPU handler", ErrorText(errno));
    return false;
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
    Refuse(result, "RLIMIT_RTTIME", ErrorText(errno));
    return false;
  }
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= static_cast<rlim_t>(maxUsec) &&
      limit.rlim_cur < limit.rlim_max) {
    RealtimeLimit.ours = limit;
    return true;
  }
  if (!RealtimeLimit.lowered) {
    RealtimeLimit.softFound = limit.rlim_cur;
    // Before the hard limit falls for good: the programs we start keep the session's.
    StartProgramLauncher();
  }
  limit.rlim_max = std::min(limit.rlim_max, static_cast<rlim_t>(maxUsec));
  limit.rlim_cur = limit.rlim_max / 2;
  RealtimeLimit.ours = limit;
  if (setrlimit(RLIMIT_RTTIME, &limit) == 0) {
    RealtimeLimit.lowered = true;
    return true;
  }
  Refuse(result, "RLIMIT_RTTIME " + std::to_string(limit.rlim_cur) + "/" + std::to_string(limit.rlim_max),
         ErrorText(errno));
  return false;
}

bool IsGranted(int r, const BusError& error, const std::string& step, PriorityResult& result) {
  if (r >= 0) return true;
  Refuse(result, step, BusErrorText(error.error, r));
  return false;
}

}  // namespace

RealtimeLimitForPrograms::RealtimeLimitForPrograms() : lock_(RealtimeLimit.lock) {
  rlimit limit{};
  if (!RealtimeLimit.lowered || getrlimit(RLIMIT_RTTIME, &limit) != 0) return;
  rlimit programs = limit;
  programs.rlim_cur = std::min(limit.rlim_max, RealtimeLimit.softFound);
  if (setrlimit(RLIMIT_RTTIME, &programs) != 0) {
    LogFailure(Fault::System, "cannot raise for a started program", "RLIMIT_RTTIME", errno);
    return;
  }
  ours_ = limit;
}

RealtimeLimitForPrograms::~RealtimeLimitForPrograms() {
  // Members are destroyed after this body, so the lock still covers the restoring. An empty ours_
  // means the constructor changed nothing.
  if (ours_ && setrlimit(RLIMIT_RTTIME, &*ours_) != 0)
    LogFailure(Fault::System, "cannot lower again", "RLIMIT_RTTIME", errno);
}

PriorityResult AskRealtimeKit() {
  PriorityResult result;
  sd_bus* opened = nullptr;
  if (int r = sd_bus_open_system(&opened); r < 0) {
    Refuse(result, "RealtimeKit: cannot connect to the system bus", ErrorText(-r));
    return result;
  }
  Bus bus(opened);
  sd_bus_set_method_call_timeout(bus.get(), static_cast<std::uint64_t>(
                                                std::chrono::microseconds(BusCallTimeout).count()));
  const auto thread = static_cast<std::uint64_t>(gettid());

  std::int32_t maxPriority = 0;
  std::int64_t maxRealtimeUsec = 0;
  // Failing to read this first limit ends the whole request; failing on RTTimeUSecMax or the CPU
  // limit only skips real-time and goes on to the nice value.
  if (!ReadLimit(bus.get(), "MaxRealtimePriority", 'i', maxPriority, result)) return result;
  if (ReadLimit(bus.get(), "RTTimeUSecMax", 'x', maxRealtimeUsec, result) &&
      LimitRealtimeCpu(maxRealtimeUsec, result)) {
    // A daemon maximum of 20 leaves 10, one of 5 gives 5.
    const std::int32_t priority = std::min<std::int32_t>(RealtimePriority, maxPriority);
    BusError error;
    // The arguments are variadic, so their widths must match the signature exactly: "t" takes 64
    // bits, "u" and "i" take 32.
    int r = sd_bus_call_method(bus.get(), RealtimeKitService, RealtimeKitPath, RealtimeKitService,
                               "MakeThreadRealtime", &error.error, nullptr, "tu", thread,
                               static_cast<std::uint32_t>(priority));
    if (IsGranted(r, error, "RealtimeKit MakeThreadRealtime " + std::to_string(priority), result)) {
      Grant(result, PriorityLevel::Realtime, priority, "RealtimeKit");
      return result;
    }
  }

  std::int32_t minNice = 0;
  if (!ReadLimit(bus.get(), "MinNiceLevel", 'i', minNice, result)) return result;
  // Lower nice values are stronger, so the clamp is a maximum: a daemon minimum of -15 leaves -11,
  // one of -5 gives -5.
  const std::int32_t nice = std::max<std::int32_t>(RaisedNice, minNice);
  sched_param param{};
  sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
  BusError error;
  int r = sd_bus_call_method(bus.get(), RealtimeKitService, RealtimeKitPath, RealtimeKitService,
                             "MakeThreadHighPriority", &error.error, nullptr, "ti", thread, nice);
  if (IsGranted(r, error, "RealtimeKit MakeThreadHighPriority " + std::to_string(nice), result))
    Grant(result, PriorityLevel::Nice, nice, "RealtimeKit");
  return result;
}

PriorityResult RaiseThreadPriority() {
  PriorityResult result;
  if (SetRealtimeDirectly(result)) return result;
  PriorityResult asked = AskRealtimeKit();
  // SetRealtimeDirectly has already noted a refusal by now, so the separator always has text
  // before it. AskRealtimeKit can bring refusals even when it succeeded, for example real-time
  // refused but nice granted.
  if (!asked.refusals.empty()) result.refusals += "; " + asked.refusals;
  if (asked.level != PriorityLevel::NotObtained) {
    asked.refusals = std::move(result.refusals);
    return asked;
  }
  // The return value is not needed: result carries either the grant or one more refusal.
  SetNiceDirectly(result);
  return result;
}

std::string DescribePriority(const PriorityResult& result) {
  switch (result.level) {
    case PriorityLevel::Realtime:
      // RealtimeKit is sent a priority but no policy, so the name comes from the policy Grant read
      // back.
      return std::string("real-time ") + (result.policy == SCHED_RR ? "SCHED_RR " : "SCHED_FIFO ") +
             std::to_string(result.value) + " (" + result.how + ")";
    case PriorityLevel::Nice: return "nice " + std::to_string(result.value) + " (" + result.how + ")";
    case PriorityLevel::NotObtained: break;
  }
  return "not obtained";
}

void RaiseWorkerPriority(std::string_view thread) {
  // Raising comes before the check for a logged name, because a new thread under a known name
  // needs its priority too; only the log line is dropped.
  PriorityResult result = RaiseThreadPriority();
  static std::mutex loggedLock;
  static std::set<std::string, std::less<>> logged;
  {
    std::lock_guard lock(loggedLock);
    if (!logged.emplace(thread).second) return;
  }
  std::string line = "priority: " + std::string(thread) + ": " + DescribePriority(result);
  switch (result.level) {
    case PriorityLevel::Realtime: LogInfo(line); break;
    case PriorityLevel::Nice: LogInfo(line + "; no real-time: " + result.refusals); break;
    case PriorityLevel::NotObtained:
      LogFailure(Fault::System, "cannot raise the priority of the", std::string(thread) + " thread: " + result.refusals);
      break;
  }
}

void LowerTimerSlack(std::chrono::nanoseconds slack) {
  // Affects the calling thread only. Pass a positive slack: the kernel takes 0 as a request for
  // the default.
  if (prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack.count()), 0, 0, 0) != 0)
    LogFailure(Fault::System, "cannot lower the timer slack to", std::to_string(slack.count()) + " ns", errno);
}

}  // namespace korvane
