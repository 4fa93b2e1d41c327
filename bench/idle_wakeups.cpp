// Idle wakeups: how often the input monitor and the executor are scheduled per second while the
// mouse is open and nobody presses anything, counted from the kernel's context switches of
// each thread over 10 s.
#include <dirent.h>

#include <fstream>
#include <set>

#include "bench_setup.h"
#include "device/input_monitor.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"

using namespace korvane;

namespace {

std::set<std::string> Tasks() {
  std::set<std::string> tasks;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') tasks.insert(e->d_name);
    closedir(dir);
  }
  return tasks;
}

// The thread that appeared since before.
std::string NewTask(const std::set<std::string>& before) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const std::string& t : Tasks())
    if (!before.contains(t)) return t;
  return {};
}

long Switches(const std::string& task) {
  std::ifstream status("/proc/self/task/" + task + "/status");
  long total = 0;
  for (std::string line; std::getline(status, line);)
    if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
  return total;
}

}  // namespace

int main() {
  constexpr int Seconds = 10;
  SetAppDirectory(ScratchFolder());
  EmulatedMouse mouse;
  Driver driver;
  driver.HidSystem = &mouse;
  if (!driver.FindMouse()) return 1;
  RecordingInjector injector;
  driver.Injector = &injector;

  auto before = Tasks();
  driver.StartInputMonitor();
  std::string monitor = NewTask(before);
  before = Tasks();
  StartFunctionExecutor(driver);
  std::string executor = NewTask(before);
  if (monitor.empty() || executor.empty()) return 1;

  long monitorStart = Switches(monitor), executorStart = Switches(executor);
  std::this_thread::sleep_for(std::chrono::seconds(Seconds));
  long monitorWakeups = Switches(monitor) - monitorStart, executorWakeups = Switches(executor) - executorStart;
  driver.workers.Stop();
  std::printf("idle wakeups over %d s: input monitor %.1f/s, executor %.1f/s\n", Seconds,
              static_cast<double>(monitorWakeups) / Seconds, static_cast<double>(executorWakeups) / Seconds);
  return 0;
}
