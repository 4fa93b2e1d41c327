#include "device/worker_threads.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "device/shared_slot.h"

namespace korvane {
namespace {

constexpr std::size_t WorkerCount = 3;

std::atomic<bool> Stopping{false};

// Sleeps wait on this so that StopWorkers can cut them short. The lock is held only to wait and
// to raise the signal, never across a device call.
std::mutex SleepMutex;
std::condition_variable SleepWake;

SharedSlot<const std::function<bool(std::chrono::milliseconds)>> PauseHook;

struct WorkerSlot {
  std::thread thread;
  // A run is going on or queued; cleared by the thread itself, under ThreadsMutex, as it leaves.
  bool live = false;
  std::deque<std::function<void()>> queued;
};

// Guards the slots: starters run on the window and executor threads, the stop on the window
// thread, and each worker thread takes its next queued run under it.
std::mutex ThreadsMutex;
std::array<WorkerSlot, WorkerCount> Slots;

// The read the input monitor blocks on (or is about to).
SharedSlot<HidHandle> MonitorRead;

void RunWorker(WorkerSlot& slot, std::function<void()> body) {
  for (;;) {
    body();
    std::lock_guard lock(ThreadsMutex);
    // Deciding to end under the lock closes the gap in which a starter could still see the run
    // live and queue behind a thread that is about to leave. Queued runs still run during a
    // stop (their pauses return at once), so that each clears the running flag its starter set.
    if (slot.queued.empty()) {
      slot.live = false;
      return;
    }
    body = std::move(slot.queued.front());
    slot.queued.pop_front();
  }
}

}  // namespace

bool StartWorker(Worker worker, std::function<void()> body) {
  std::lock_guard lock(ThreadsMutex);
  if (Stopping) return false;
  WorkerSlot& slot = Slots[static_cast<std::size_t>(worker)];
  if (slot.live) {
    slot.queued.push_back(std::move(body));
    return true;
  }
  // The last thread left its loop under this lock and does nothing after it: the join is
  // immediate.
  if (slot.thread.joinable()) slot.thread.join();
  slot.live = true;
  slot.thread = std::thread(RunWorker, std::ref(slot), std::move(body));
  return true;
}

bool WorkersStopping() { return Stopping; }

void SetWorkerPauseHook(std::function<bool(std::chrono::milliseconds)> hook) {
  PauseHook.store(hook ? std::make_shared<const std::function<bool(std::chrono::milliseconds)>>(std::move(hook))
                       : nullptr);
}

bool WorkerSleep(std::chrono::milliseconds d) {
  if (auto hook = PauseHook.load()) return !Stopping && (*hook)(d);
  std::unique_lock lock(SleepMutex);
  return !SleepWake.wait_for(lock, d, [] { return Stopping.load(); });
}

bool WorkerWait(const std::function<bool()>& ready) {
  std::unique_lock lock(SleepMutex);
  SleepWake.wait(lock, [&] { return Stopping || ready(); });
  return !Stopping;
}

void WakeWorkers() {
  // Taking the lock orders the flag's store before a waiter's check: no wake-up is lost.
  { std::lock_guard lock(SleepMutex); }
  SleepWake.notify_all();
}

bool PublishMonitorRead(std::shared_ptr<HidHandle> handle) {
  // Stored before Stopping is looked at: either StopWorkers sees this handle and wakes it, or the
  // monitor sees the stop and does not read.
  MonitorRead.store(std::move(handle));
  return !Stopping;
}

void StopWorkers() {
  {
    std::lock_guard lock(SleepMutex);
    Stopping = true;
  }
  SleepWake.notify_all();
  if (auto read = MonitorRead.load()) read->Wake();
  std::array<std::thread, WorkerCount> threads;
  {
    std::lock_guard lock(ThreadsMutex);
    for (std::size_t i = 0; i < WorkerCount; ++i) threads[i] = std::move(Slots[i].thread);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
  MonitorRead.store(nullptr);
}

void ResumeWorkers() { Stopping = false; }

namespace {

std::atomic<std::chrono::steady_clock::duration::rep> TestClock{0};

}  // namespace

std::chrono::steady_clock::time_point WorkerNow() {
  if (PauseHook.load()) return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(TestClock));
  return std::chrono::steady_clock::now();
}

bool WorkerSleepUntil(std::chrono::steady_clock::time_point deadline) {
  if (auto hook = PauseHook.load()) {
    const auto left = deadline - WorkerNow();
    if (left <= left.zero()) return !Stopping;
    TestClock = deadline.time_since_epoch().count();
    return !Stopping && (*hook)(std::chrono::ceil<std::chrono::milliseconds>(left));
  }
  std::unique_lock lock(SleepMutex);
  return !SleepWake.wait_until(lock, deadline, [] { return Stopping.load(); });
}

void AdvanceWorkerClock(std::chrono::milliseconds late) {
  TestClock += std::chrono::duration_cast<std::chrono::steady_clock::duration>(late).count();
}

}  // namespace korvane
