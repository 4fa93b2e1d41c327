// The RealtimeKit requests against a stand-in daemon on a private bus: which calls arrive, with
// which thread id and priority, with RLIMIT_RTTIME already bounded, and what the thread then has.
//
// The request runs in a child process (it lowers the process's RLIMIT_RTTIME for good); the test
// process serves the stand-in on its own connection until the child is done, and, being root,
// applies what the stand-in grants to the child's thread as the daemon would.
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/shell/shell_actions.h"
#include "platform/thread_priority.h"
#include "support/private_bus.h"
#include "support/thread_scheduling.h"

namespace korvane {
namespace {

// The stand-in's limits and answers, and what it was asked.
struct StandIn {
  std::int32_t maxRealtimePriority = 20;
  std::int64_t rtTimeUSecMax = 200000;
  std::int32_t minNiceLevel = -15;
  bool grantRealtime = true;
  bool grantNice = true;
  std::string calls;
};

// The soft and hard RLIMIT_RTTIME of a thread, as /proc shows them: "100000/200000", "unlimited/unlimited".
std::string RealtimeCpuLimit(std::uint64_t thread) {
  std::ifstream limits("/proc/" + std::to_string(thread) + "/limits");
  for (std::string line; std::getline(limits, line);) {
    if (line.rfind("Max realtime timeout", 0) != 0) continue;
    std::string soft, hard;
    std::istringstream(line.substr(26)) >> soft >> hard;
    return soft + "/" + hard;
  }
  return "?";
}

// Out of the calling process's effective and permitted capabilities.
void DropCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return;
  data[capability / 32].effective &= ~(1u << (capability % 32));
  data[capability / 32].permitted &= ~(1u << (capability % 32));
  syscall(SYS_capset, &header, data);
}

int MakeThreadRealtime(sd_bus_message* m, void* data, sd_bus_error* error) {
  auto* standIn = static_cast<StandIn*>(data);
  std::uint64_t thread = 0;
  std::uint32_t priority = 0;
  if (int r = sd_bus_message_read(m, "tu", &thread, &priority); r < 0) return r;
  standIn->calls += "MakeThreadRealtime " + std::to_string(priority) + " (RLIMIT_RTTIME " +
                    RealtimeCpuLimit(thread) + "); ";
  sched_param param{};
  param.sched_priority = static_cast<int>(priority);
  if (!standIn->grantRealtime || sched_setscheduler(static_cast<pid_t>(thread), SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0)
    return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "refused");
  return sd_bus_reply_method_return(m, "");
}

int MakeThreadHighPriority(sd_bus_message* m, void* data, sd_bus_error* error) {
  auto* standIn = static_cast<StandIn*>(data);
  std::uint64_t thread = 0;
  std::int32_t nice = 0;
  if (int r = sd_bus_message_read(m, "ti", &thread, &nice); r < 0) return r;
  standIn->calls += "MakeThreadHighPriority " + std::to_string(nice) + "; ";
  if (!standIn->grantNice || setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) != 0)
    return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "refused");
  return sd_bus_reply_method_return(m, "");
}

const sd_bus_vtable StandInTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MaxRealtimePriority", "i", nullptr, offsetof(StandIn, maxRealtimePriority),
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("RTTimeUSecMax", "x", nullptr, offsetof(StandIn, rtTimeUSecMax), SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MinNiceLevel", "i", nullptr, offsetof(StandIn, minNiceLevel), SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("MakeThreadRealtime", "tu", "", MakeThreadRealtime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("MakeThreadHighPriority", "ti", "", MakeThreadHighPriority, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Runs AskRealtimeKit in a child process on the bus, serving the stand-in (when given) meanwhile.
// Returns the stand-in's calls, then what the child obtained, its refusals and its thread, then
// what then (when given) says, run in the child afterwards.
std::string AskOnBus(const std::string& address, StandIn* standIn, const std::function<std::string()>& then = {}) {
  sd_bus* bus = nullptr;
  if (standIn) {
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1",
                                 StandInTable, standIn) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.RealtimeKit1", 0) < 0)
      return "the stand-in could not serve";
  }
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // As a user's process: without CAP_SYS_RESOURCE a lowered hard limit stays lowered.
    DropCapability(CAP_SYS_RESOURCE);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    PriorityResult result = AskRealtimeKit();
    std::string text = DescribePriority(result) + " | " + ThreadScheduling() + " | " + result.refusals;
    if (then) text += " | " + then();
    ssize_t written = write(fds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  // Serves until the child is done; its answer arrives before its end.
  while (waitpid(child, nullptr, WNOHANG) == 0) {
    if (bus && sd_bus_process(bus, nullptr) > 0) continue;
    if (bus) sd_bus_wait(bus, 10'000);
    else usleep(10'000);
  }
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  sd_bus_flush_close_unref(bus);
  return (standIn ? standIn->calls : std::string()) + "=> " + text;
}

struct StandInRow {
  const char* what;
  StandIn standIn;
  const char* expected;
};

void PrintTo(const StandInRow& row, std::ostream* os) { *os << row.what; }

class RealtimeKitTest : public testing::TestWithParam<StandInRow> {};

TEST_P(RealtimeKitTest, AsksForRealtimeThenForANiceValueWithinTheDaemonsLimits) {
  if (geteuid() != 0) GTEST_SKIP() << "the stand-in applies the scheduling: needs root";
  PrivateBus bus("realtime-kit");
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
  StandIn standIn = GetParam().standIn;
  EXPECT_EQ(AskOnBus(bus.Address(), &standIn), GetParam().expected);
}

StandIn Limits(std::int32_t maxPriority, std::int32_t minNice, bool realtime, bool nice) {
  StandIn s;
  s.maxRealtimePriority = maxPriority;
  s.minNiceLevel = minNice;
  s.grantRealtime = realtime;
  s.grantNice = nice;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RealtimeKitTest,
    testing::Values(
        StandInRow{
            "realtime", Limits(20, -15, true, true),
            "MakeThreadRealtime 10 (RLIMIT_RTTIME 100000/200000); => real-time SCHED_RR 10 (RealtimeKit) | RR 10 | "},
        StandInRow{
            "realtime_up_to_its_maximum", Limits(5, -15, true, true),
            "MakeThreadRealtime 5 (RLIMIT_RTTIME 100000/200000); => real-time SCHED_RR 5 (RealtimeKit) | RR 5 | "},
        StandInRow{"nice_when_realtime_is_refused", Limits(20, -15, false, true),
                   "MakeThreadRealtime 10 (RLIMIT_RTTIME 100000/200000); MakeThreadHighPriority -11; => nice -11 "
                   "(RealtimeKit) | OTHER nice -11 | RealtimeKit MakeThreadRealtime 10: "
                   "org.freedesktop.DBus.Error.AccessDenied (refused)"},
        StandInRow{"nice_up_to_its_minimum", Limits(20, -5, false, true),
                   "MakeThreadRealtime 10 (RLIMIT_RTTIME 100000/200000); MakeThreadHighPriority -5; => nice -5 "
                   "(RealtimeKit) | OTHER nice -5 | RealtimeKit MakeThreadRealtime 10: "
                   "org.freedesktop.DBus.Error.AccessDenied (refused)"},
        StandInRow{"both_refused", Limits(20, -15, false, false),
                   "MakeThreadRealtime 10 (RLIMIT_RTTIME 100000/200000); MakeThreadHighPriority -11; => not obtained | "
                   "OTHER nice 0 | RealtimeKit MakeThreadRealtime 10: org.freedesktop.DBus.Error.AccessDenied "
                   "(refused); RealtimeKit MakeThreadHighPriority -11: org.freedesktop.DBus.Error.AccessDenied "
                   "(refused)"}),
    [](const testing::TestParamInfo<StandInRow>& info) { return std::string(info.param.what); });

// Granted real-time: a program started afterwards gets the limits the process had before it
// lowered them (the hard one cannot be raised again here), and the thread that spins past the soft
// limit leaves real-time (SIGXCPU) rather than the process being killed at the hard one.
TEST(RealtimeKit, TheSoftLimitWarnsTheThreadAndStartedProgramsGoWithTheSessionsLimits) {
  if (geteuid() != 0) GTEST_SKIP() << "the stand-in applies the scheduling: needs root";
  PrivateBus bus("realtime-kit");
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
  rlimit session{};
  ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &session), 0);
  const std::string sessionText = RealtimeCpuLimit(static_cast<std::uint64_t>(getpid()));
  ASSERT_NE(sessionText, "100000/200000");
  const std::string pattern = "^Max realtime timeout  *" + sessionText.substr(0, sessionText.find('/')) + "  *" +
                              sessionText.substr(sessionText.find('/') + 1) + " ";
  StandIn standIn;
  const std::string got = AskOnBus(bus.Address(), &standIn, [&] {
    const bool raised = setrlimit(RLIMIT_RTTIME, &session) == 0;
    SpawnShellActions shell;
    const int program = shell.Run({"sh", "-c", "grep -q '" + pattern + "' /proc/$$/limits"});
    const bool started = shell.Start({"sh", "-c", "grep -q '" + pattern + "' /proc/$$/limits"});
    const bool missing = shell.Start({"korvane-no-such-program"});
    // Spins until the SIGXCPU of the soft limit takes real-time away (or the hard limit kills).
    while ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_OTHER) {
    }
    return std::string(raised ? "raised again" : "not raised again") + " | program " + std::to_string(program) +
           " | started " + std::to_string(started) + " | missing started " + std::to_string(missing) + " | " +
           ThreadScheduling() + " | " + RealtimeCpuLimit(gettid());
  });
  EXPECT_EQ(got,
            "MakeThreadRealtime 10 (RLIMIT_RTTIME 100000/200000); => real-time SCHED_RR 10 (RealtimeKit) | RR 10 |  | "
            "not raised again | program 0 | started 1 | missing started 0 | OTHER nice 0 | 100000/200000");
}

// A system bus without the daemon: one refusal, nothing changed.
TEST(RealtimeKit, ABusWithoutTheDaemonIsNotObtained) {
  PrivateBus bus("realtime-kit");
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
  std::string got = AskOnBus(bus.Address(), nullptr);
  EXPECT_EQ(got.rfind("=> not obtained | OTHER nice 0 | RealtimeKit MaxRealtimePriority: "
                      "org.freedesktop.DBus.Error.ServiceUnknown",
                      0),
            0u)
      << got;
}

}  // namespace
}  // namespace korvane
