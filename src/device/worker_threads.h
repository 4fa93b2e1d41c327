// The worker threads: the input monitor, the function executor and the settings worker, which does the file work the real-time executor hands it (it may block on
// a disk; the executor never does).
// None is ever detached. At process end (and at a test's tear-down) StopWorkers wakes every
// worker out of its sleeps and its blocking read, and joins them all before process-wide state
// goes away: the program calls it before main returns, after the window is gone.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/hid/hid.h"

namespace korvane {

enum class Worker { InputMonitor, FunctionExecutor, SettingsFile };

// Runs body on the worker's thread and never waits for a live run: with no run live it starts a
// new thread (after joining the last one, which has already returned or is just returning);
// while a run is live, body is queued and runs on that same thread after it (and after the runs
// queued before). So a starter on the window or executor thread is never held up by a worker
// that is still in its pauses, and no two runs of a worker overlap. Starts nothing and returns
// false while the workers are being stopped; runs already queued still run then, and end at
// their first pause.
bool StartWorker(Worker worker, std::function<void()> body);

// True once StopWorkers began: a worker's loop ends at its next check.
bool WorkersStopping();

// Sleeps for d, or less when StopWorkers begins; false when the workers are stopping.
bool WorkerSleep(std::chrono::milliseconds d);

// Waits until ready() holds, checked after every WakeWorkers; false when the workers are
// stopping. The waker stores what ready() reads before it calls WakeWorkers.
bool WorkerWait(const std::function<bool()>& ready);
void WakeWorkers();

// Tests run a worker's timeline without waiting: while a hook is set, WorkerSleep calls it with
// the requested duration instead of sleeping and returns what it returns (false ends the worker
// as a stop would). An empty hook restores real sleeps. Set it while no worker runs.
void SetWorkerPauseHook(std::function<bool(std::chrono::milliseconds)> hook);

// The input monitor names the handle it is about to block on before each read: a new search may
// replace DeviceLink.ReadHandle while it reads, and StopWorkers must wake the handle actually
// read. False once the workers are stopping: the read must not begin.
bool PublishMonitorRead(std::shared_ptr<HidHandle> handle);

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
