// The worker threads: the input monitor, the function executor and the two animation threads.
// None is ever detached. At process end (and at a test's tear-down) StopWorkers wakes every
// worker out of its sleeps and its blocking read, and joins them all before process-wide state
// goes away: the program calls it before main returns, after the window is gone.
#pragma once

#include <chrono>
#include <functional>

namespace korvane {

enum class Worker { InputMonitor, FunctionExecutor, Blink, LedPreview };

// Starts body on the worker's thread. A previous run of the same worker is joined first: callers
// start a worker again only once its running flag says the last run is over, so that join is
// immediate. Starts nothing and returns false while the workers are being stopped.
bool StartWorker(Worker worker, std::function<void()> body);

// True once StopWorkers began: a worker's loop ends at its next check.
bool WorkersStopping();

// Sleeps for d, or less when StopWorkers begins; false when the workers are stopping.
bool WorkerSleep(std::chrono::milliseconds d);

// The executor's wait: returns once a press is pending or a stop of the playing macro is asked
// for (HostFunctionPending or MacroStopRequest non-zero); false when the workers are stopping.
// The monitor calls SignalHandOver after raising either flag, so no press waits for a poll.
bool WaitForHandOver();
void SignalHandOver();

// Tests run a worker's timeline without waiting: while a hook is set, WorkerSleep calls it with
// the requested duration instead of sleeping and returns what it returns (false ends the worker
// as a stop would). An empty hook restores real sleeps. Set it while no worker runs.
void SetWorkerPauseHook(std::function<bool(std::chrono::milliseconds)> hook);

// Raises the stop signal, wakes every sleeping worker and the input monitor's read, and joins
// every worker thread.
void StopWorkers();

// Clears the stop signal after StopWorkers, so that workers can be started again (tests).
void ResumeWorkers();

// Pauses against absolute deadlines, so that the lateness of one wake-up does not add to the next.
// While a pause hook is set, worker time is data: WorkerNow reads a test clock, which each hooked
// WorkerSleepUntil sets to its deadline before it calls the hook with the time that was left, and
// which AdvanceWorkerClock moves on further (a hook's late wake-up).
std::chrono::steady_clock::time_point WorkerNow();
// Sleeps until deadline (not at all when it has passed), or less when StopWorkers begins; false
// when the workers are stopping.
bool WorkerSleepUntil(std::chrono::steady_clock::time_point deadline);
void AdvanceWorkerClock(std::chrono::milliseconds late);

}  // namespace korvane
