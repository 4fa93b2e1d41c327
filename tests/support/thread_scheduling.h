// What the calling thread's scheduling is now, as the priority tests compare it.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace korvane {

// The policy and nice value of the calling thread: "FIFO 10", "RR 10", "OTHER nice -11".
inline std::string ThreadScheduling() {
  const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
  if (policy == SCHED_FIFO || policy == SCHED_RR) {
    sched_param param{};
    sched_getparam(0, &param);
    return std::string(policy == SCHED_FIFO ? "FIFO " : "RR ") + std::to_string(param.sched_priority);
  }
  // getpriority may return -1 as a value: errno tells it from a failure.
  errno = 0;
  return "OTHER nice " + std::to_string(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
}

}  // namespace korvane
