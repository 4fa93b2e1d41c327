// Press latency: from the emulated mouse's input report of a host-function press to the
// executor's first call of the injector (function 26, one key call), over 10 000 presses.
#include "bench_setup.h"
#include "device/driver.h"
#include "device/input_monitor.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "profile/profile.h"

using namespace korvane;

int main() {
  constexpr int Presses = 10000;
  Driver driver;
  SetAppDirectory(ScratchFolder());
  CurrentProfileNumber = 1;
  ResetToDefaults();
  CurrentProfile.ButtonFunction[2] = VolumeMuteFunction;
  RecordingInjector injector;
  driver.Injector = &injector;
  EmulatedMouse mouse;
  driver.StartInputMonitor();
  StartFunctionExecutor(driver);
  if (!ArmMouse(driver, mouse, SupportedMouse.buttonHardwareIndex[2])) {
    std::fprintf(stderr, "the emulated mouse was not armed\n");
    return 1;
  }

  std::vector<double> latencies;
  for (int i = 0; i < Presses; ++i) {
    injector.Clear();
    auto pressed = std::chrono::steady_clock::now();
    mouse.Press(SupportedMouse.buttonHardwareIndex[2]);
    if (!injector.WaitForCalls(1, std::chrono::seconds(5))) {
      std::fprintf(stderr, "press %d was not performed\n", i);
      return 1;
    }
    latencies.push_back(Milliseconds(injector.Calls().front().time - pressed));
    mouse.Release(SupportedMouse.buttonHardwareIndex[2]);
    // The next press comes as a player's would: the executor idle (else it is a stop request)
    // and the monitor back in its read after the release.
    while (driver.HostFunctionPending != 0 || mouse.BlockedReads() == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  driver.workers.Stop();
  std::printf("press latency over %d presses: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", Presses,
              Percentile(latencies, 50), Percentile(latencies, 99), Percentile(latencies, 100));
  return 0;
}
