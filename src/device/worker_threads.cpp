#include "device/worker_threads.h"

#include "device/hand_over.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "device/device_link.h"
#include "device/shared_slot.h"

namespace korvane {
namespace {

constexpr std::size_t WorkerCount = 4;

std::atomic<bool> Stopping{false};

// Sleeps wait on this so that StopWorkers can cut them short. The lock is held only to wait and
// to raise the signal, never across a device call.
std::mutex SleepMutex;
std::condition_variable SleepWake;

SharedSlot<const std::function<bool(std::chrono::milliseconds)>> PauseHook;

// Guards the thread objects: starters run on the window and executor threads, the stop on the
// window thread.
std::mutex ThreadsMutex;
std::array<std::thread, WorkerCount> Threads;

}  // namespace

bool StartWorker(Worker worker, std::function<void()> body) {
  std::lock_guard lock(ThreadsMutex);
  if (Stopping) return false;
  std::thread& slot = Threads[static_cast<std::size_t>(worker)];
  // A worker is restarted only after it cleared its running flag, its very last action; it may
  // not have returned yet, so it is joined before its slot is reused.
  if (slot.joinable()) slot.join();
  slot = std::thread(std::move(body));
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

bool WaitForHandOver() {
  std::unique_lock lock(SleepMutex);
  SleepWake.wait(lock, [] { return Stopping || HostFunctionPending != 0 || MacroStopRequest != 0; });
  return !Stopping;
}

void SignalHandOver() {
  // Taking the lock orders the flag's store before a waiter's check: no wake-up is lost.
  { std::lock_guard lock(SleepMutex); }
  SleepWake.notify_all();
}

void StopWorkers() {
  {
    std::lock_guard lock(SleepMutex);
    Stopping = true;
  }
  SleepWake.notify_all();
  if (auto read = DeviceLink.ReadHandle.load()) read->Wake();
  std::array<std::thread, WorkerCount> threads;
  {
    std::lock_guard lock(ThreadsMutex);
    threads.swap(Threads);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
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
