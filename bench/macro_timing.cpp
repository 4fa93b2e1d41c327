// Macro timing: a macro of 200 events with delays of 1..20 ms played by the executor thread (with
// the priority it obtains) into the recording injector, started as a press of button 1 would; the
// error is each measured gap between two injector calls minus the stored delay of the first, the
// drift how much longer the whole macro took than its delays add up to.
#include "bench_setup.h"
#include "device/driver.h"
#include "device/hand_over.h"
#include "device/profile_switch.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "macro/macro_table.h"
#include "profile/profile.h"

using namespace korvane;

int main() {
  constexpr int Events = 200;
  Driver driver;
  MacroRecord& m = MacroTable[0];
  std::uint64_t stored = 0;
  for (int k = 0; k < Events; ++k) {
    std::uint16_t delay = static_cast<std::uint16_t>(1 + (k * 7) % 20);
    m.SetEvent(k, 'A', k % 2 ? KeyUpAction : KeyDownAction, delay);
    if (k < Events - 1) stored += delay;
  }
  m.SetEventCount(Events);
  MacroCount = 1;
  RecordingInjector injector;
  driver.Injector = &injector;
  CurrentProfile.ButtonFunction[1] = FirstMacroFunction;
  driver.MouseProfile.Record(1, CurrentProfile);
  StartFunctionExecutor(driver);
  driver.PendingHostCode =
      static_cast<std::uint8_t>(SupportedMouse.pressCodeBase + SupportedMouse.buttonHardwareIndex[1]);
  driver.HostFunctionPending = 1;
  driver.SignalHandOver();
  if (!injector.WaitForCalls(Events, std::chrono::seconds(20))) {
    std::fprintf(stderr, "the macro was not played\n");
    return 1;
  }
  driver.workers.Stop();

  auto calls = injector.Calls();
  std::vector<double> errors;
  for (int k = 0; k + 1 < Events; ++k) errors.push_back(Milliseconds(calls[k + 1].time - calls[k].time) - m.Delay(k));
  double total = Milliseconds(calls.back().time - calls.front().time);
  std::printf("macro timing over %d events (%llu ms stored): error p50 %.3f ms, p99 %.3f ms, max %.3f ms, "
              "min %.3f ms; total drift %.1f ms\n",
              Events, static_cast<unsigned long long>(stored), Percentile(errors, 50), Percentile(errors, 99),
              Percentile(errors, 100), Percentile(errors, 0), total - static_cast<double>(stored));
  return 0;
}
