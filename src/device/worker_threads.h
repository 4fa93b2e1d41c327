// The worker threads: the input monitor, the function executor and the settings worker, which does the file work the
// real-time executor hands it (it may block on a disk; the executor never does). They belong to the driver
// (device/driver.h: Workers), whose state they work on. None is ever detached. At the program's end (and at a test's
// tear-down) Stop wakes every worker out of its sleeps and its blocking read, and joins them all before the driver goes
// away: the program calls it before main returns, after the window is gone, and the driver's end calls it again.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "device/shared_slot.h"
#include "platform/hid/hid.h"

namespace korvane {

enum class Worker { InputMonitor, FunctionExecutor, SettingsFile };

class WorkerThreads {
 public:
  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  // Stops and joins every worker.
  ~WorkerThreads() { Stop(); }

  // Runs body on the worker's thread and never waits for a live run: with no run live it starts a
  // new thread (after joining the last one, which has already returned or is just returning);
  // while a run is live, body is queued and runs on that same thread after it (and after the runs
  // queued before). So a starter on the window or executor thread is never held up by a worker
  // that is still in its pauses, and no two runs of a worker overlap. Starts nothing and returns
  // false while the workers are being stopped; runs already queued still run then, and end at
  // their first pause.
  bool Start(Worker worker, std::function<void()> body);

  // True once Stop began: a worker's loop ends at its next check.
  bool Stopping() const { return stopping_; }

  // Sleeps for d, or less when Stop begins; false when the workers are stopping.
  bool Sleep(std::chrono::milliseconds d);

  // Waits until ready() holds, checked after every Wake; false when the workers are stopping. The
  // waker stores what ready() reads before it calls Wake.
  bool Wait(const std::function<bool()>& ready);
  void Wake();

  // Tests run a worker's timeline without waiting: while a hook is set, Sleep calls it with the
  // requested duration instead of sleeping and returns what it returns (false ends the worker as
  // a stop would). An empty hook restores real sleeps. Set it while no worker runs.
  void SetPauseHook(std::function<bool(std::chrono::milliseconds)> hook);

  // The input monitor names the handle it is about to block on before each read: a new search
  // may replace DeviceLink.ReadHandle while it reads, and Stop must wake the handle actually read.
  // False once the workers are stopping: the read must not begin.
  bool PublishMonitorRead(std::shared_ptr<HidHandle> handle);

  // Raises the stop signal, wakes every sleeping worker and the input monitor's read, and joins
  // every worker thread.
  void Stop();

  // Clears the stop signal after Stop, so that workers can be started again (tests).
  void Resume() { stopping_ = false; }

  // Pauses against absolute deadlines, so that the lateness of one wake-up does not add to the
  // next. While a pause hook is set, worker time is data: Now reads a test clock, which each
  // hooked SleepUntil sets to its deadline before it calls the hook with the time that was left,
  // and which AdvanceClock moves on further (a hook's late wake-up).
  std::chrono::steady_clock::time_point Now() const;
  // Sleeps until deadline (not at all when it has passed), or less when Stop begins; false when
  // the workers are stopping.
  bool SleepUntil(std::chrono::steady_clock::time_point deadline);
  void AdvanceClock(std::chrono::milliseconds late);

 private:
  static constexpr std::size_t WorkerCount = 3;

  struct WorkerSlot {
    std::thread thread;
    // A run is going on or queued; cleared by the thread itself, under threadsMutex_, as it leaves.
    bool live = false;
    std::deque<std::function<void()>> queued;
  };

  void Run(WorkerSlot& slot, std::function<void()> body);

  std::atomic<bool> stopping_{false};

  // Sleeps wait on this so that Stop can cut them short. The lock is held only to wait and to
  // raise the signal, never across a device call.
  std::mutex sleepMutex_;
  std::condition_variable sleepWake_;

  SharedSlot<const std::function<bool(std::chrono::milliseconds)>> pauseHook_;
  std::atomic<std::chrono::steady_clock::duration::rep> testClock_{0};

  // Guards the slots: starters run on the window and executor threads, the stop on the window
  // thread, and each worker thread takes its next queued run under it.
  std::mutex threadsMutex_;
  std::array<WorkerSlot, WorkerCount> slots_;

  // The read the input monitor blocks on (or is about to).
  SharedSlot<HidHandle> monitorRead_;
};

}  // namespace korvane
