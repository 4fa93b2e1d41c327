#include "executor/function_executor.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "device/feature_reports.h"
#include "device/hand_over.h"
#include "device/mouse_model.h"
#include "device/one_shot_function.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "macro/macro_table.h"
#include "platform/log.h"
#include "platform/thread_priority.h"
#include "profile/app_paths.h"
#include "profile/function_catalogue.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvane {
namespace {

constexpr std::uint8_t VkSnapshot = 44;
constexpr std::uint8_t VkPause = 19;
constexpr std::uint8_t VkLeftWindows = 91;

bool IsExtended(std::uint8_t vk) { return VirtualKeyOf(vk).extended; }

void Key(Driver& driver, std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  if (InputInjector* injector = driver.Injector.load()) injector->KeyEvent(vk, scan, flags);
}

void Mouse(Driver& driver, std::uint32_t flags) {
  if (InputInjector* injector = driver.Injector.load()) injector->MouseEvent(flags);
}

// Sleeps; false when the workers are stopping and the caller should end. A pause of 0 only
// yields, as Sleep(0) does.
bool Pause(WorkerThreads& workers, int ms) {
  if (ms > 0) return workers.Sleep(std::chrono::milliseconds(ms));
  std::this_thread::yield();
  return !workers.Stopping();
}

// The pauses of a playing macro, each until the time its event is due: the sum of the stored
// delays before it, so that neither the injections nor late wake-ups add up.
class PauseSchedule {
 public:
  explicit PauseSchedule(WorkerThreads& workers) : workers_(workers) {}

  // Waits out the next delay; false when the workers are stopping.
  bool Wait(std::uint16_t delayMs) {
    auto now = workers_.Now();
    // Counted from the end of the first injection, so that no event comes sooner after it than
    // the delays between them.
    if (!started_) due_ = awakeSince_ = now;
    started_ = true;
    due_ += std::chrono::milliseconds(delayMs);
    auto until = due_;
    if (until <= now && now - awakeSince_ >= MacroMaxAwake) until = now + MacroBreather;
    if (until > now) {
      if (!workers_.SleepUntil(until)) return false;
      now = workers_.Now();
      awakeSince_ = now;
    } else {
      // Due already (a delay of 0, or catching up): only yields, as Sleep(0) does.
      std::this_thread::yield();
      if (workers_.Stopping()) return false;
    }
    if (now - due_ > MacroMaxCatchUp) due_ = now;
    return true;
  }

 private:
  WorkerThreads& workers_;
  bool started_ = false;
  std::chrono::steady_clock::time_point due_;
  std::chrono::steady_clock::time_point awakeSince_;
};

// The keys and buttons a playing macro pressed and has not released, oldest first: what a stop
// gives back. The buttons 242..255 all play as the middle one, so they count as one.
class HeldByMacro {
 public:
  void Note(std::uint8_t code, std::uint8_t action) {
    const std::uint8_t c = code >= MouseMiddleCode ? MouseMiddleCode : code;
    const auto at = std::find(held_.begin(), held_.end(), c);
    if (action == KeyDownAction && at == held_.end()) held_.push_back(c);
    if (action == KeyUpAction && at != held_.end()) held_.erase(at);
  }
  // Newest first, as a hand lets go of a chord.
  void ReleaseAll(Driver& driver);

 private:
  std::vector<std::uint8_t> held_;
};

void PlayEvent(Driver& driver, std::uint8_t code, std::uint8_t action) {
  bool press = action == KeyDownAction;
  if (!press && action != KeyUpAction) return;
  if (code >= MouseLeftCode) {
    if (code == MouseLeftCode) Mouse(driver, press ? MouseLeftDown : MouseLeftUp);
    else if (code == MouseRightCode) Mouse(driver, press ? MouseRightDown : MouseRightUp);
    else Mouse(driver, press ? MouseMiddleDown : MouseMiddleUp);
    return;
  }
  std::uint32_t flags = IsExtended(code) ? KeyEventExtendedKey : 0;
  if (!press) flags |= KeyEventKeyUp;
  Key(driver, code, MacroScanCode(code), flags);
}

void HeldByMacro::ReleaseAll(Driver& driver) {
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) PlayEvent(driver, *it, KeyUpAction);
  held_.clear();
}

void SendCurrentDpiLed(Driver& driver, std::uint8_t led) {
  const std::int32_t level = driver.MouseProfile.InMouse().DpiLevel;
  driver.SendDpiLed(level, driver.DownloadedDpiStepAt(level), led);
}

// The executor runs at real-time priority: a press must never wait for a disk, and a thread that
// blocks in a slow write may be ended by RLIMIT_RTTIME. The file work goes to the settings
// worker, in the order handed over. A thread the executor starts runs at the ordinary policy
// (its priority is set with SCHED_RESET_ON_FORK).
void HandToSettingsWorker(Driver& driver, std::string_view what, std::function<void()> job) {
  if (!driver.workers.Start(Worker::SettingsFile, std::move(job)))
    LogFailure(Fault::Ours, "not done, the program is ending:", what);
}

template <void (*Action)(ShellActions&)>
void Run(Driver& driver) {
  if (ShellActions* shell = driver.Shell.load()) Action(*shell);
}

}  // namespace

std::uint8_t MacroScanCode(std::uint8_t vk) {
  switch (vk) {
    case VkSnapshot: return 0x37;
    case VkPause: return 0x45;
    case VkLeftWindows: return 0x5B;
    default: return VirtualKeyToScanCode(vk);
  }
}

// Each pass waits for the monitor's signal instead of waking every 2 ms: a press is picked up at
// once, and an idle executor costs nothing. A pass still clears a stop request that no macro took.
void FunctionExecutor(Driver& driver) {
  RaiseWorkerPriority("executor");
  LowerTimerSlack(ExecutorTimerSlack);
  while (driver.WaitForHandOver()) {
    if (driver.HostFunctionPending != 0) {
      // The press came from the linked mouse, so its model decodes the code.
      const std::uint8_t code = driver.PendingHostCode;
      if (const MouseModel* model = driver.DeviceLink.Model.load())
        if (const int b = model->ButtonOfPressCode(code); b != 0) PerformButtonFunction(driver, b);
      // Cleared only after a pass that saw it set: a press raised between the look and a clear
      // would otherwise be lost.
      driver.HostFunctionPending = 0;
    }
    driver.MacroStopRequest = 0;
  }
}

void StartFunctionExecutor(Driver& driver) {
  driver.workers.Start(Worker::FunctionExecutor, [&driver] { FunctionExecutor(driver); });
}

void PerformButtonFunction(Driver& driver, int b) {
  if (b < 1 || b > ButtonCount) return;
  if (std::int32_t direction = driver.DpiCycleDirection[b]; direction != 0) {
    const HostStep step = driver.MouseProfile.StepDpiLevel(direction);
    SendCurrentDpiLed(driver, driver.DownloadedLedMode);
    // The window shows the step in its copy when that copy is the profile in the mouse.
    NoteProfileDownloaded();
    RequestRepaint();
    HandToSettingsWorker(driver, "saving DPI_LEVEL", [step] { SaveDpiLevel(ConfigFilePath, step.number, step.value); });
    return;
  }
  const FunctionCode f = driver.MouseProfile.InMouse().ButtonFunction[b];
  const FunctionRow* row = FunctionRowOf(f);
  if (!row) return;
  switch (row->action) {
    case HostAction::None: break;
    // Stepped above, by the direction the download gave the button rather than the function it holds now.
    case HostAction::StepDpi: break;
    case HostAction::ToggleLed: {
      const HostStep step = driver.MouseProfile.ToggleLed();
      const auto mode = static_cast<std::uint8_t>(step.value);
      driver.DownloadedLedMode = mode;
      SendCurrentDpiLed(driver, mode);
      NoteProfileDownloaded();
      RequestRepaint();
      HandToSettingsWorker(driver, "saving LED_STATUS",
                           [step, mode] { SaveLedMode(ConfigFilePath, step.number, mode); });
      break;
    }
    case HostAction::PressKey:
    case HostAction::KeyChord:
      if (!IsOneShotFunction(*row)) SendKeyChord(driver, row->keys.modifier, row->keys.key, row->keys.pauseMs);
      else if (InputInjector* injector = driver.Injector.load()) InjectOneShotFunction(*injector, *row);
      break;
    case HostAction::OpenComputerFolder: Run<OpenComputerFolder>(driver); break;
    case HostAction::LockScreen: Run<LockWorkStation>(driver); break;
    case HostAction::StartCalculator: Run<StartCalculator>(driver); break;
    case HostAction::StartTerminal: Run<StartTerminal>(driver); break;
    case HostAction::NextProfile:
      // After the one asked for last, so that quick presses step on from each other; the switch
      // loads, downloads and saves on its own thread.
      driver.MouseProfile.SwitchProfile(
          {NextProfileNumber(driver.MouseProfile.Target()), std::nullopt, Confirmation::Ask, {}, true});
      break;
    case HostAction::PlayMacro:
      if (f - FirstMacroFunction < MacroCount) PlayMacro(driver, f - FirstMacroFunction);
      break;
  }
}

void SendKeyChord(Driver& driver, std::uint8_t modifier, std::uint8_t key, int pauseMs) {
  const std::uint8_t scan = VirtualKeyToScanCode(key);
  Key(driver, modifier, 0, 0);
  Key(driver, key, scan, 0);
  if (pauseMs > 0) Pause(driver.workers, pauseMs);
  Key(driver, key, scan, KeyEventKeyUp);
  Key(driver, modifier, 0, KeyEventKeyUp);
}

void PlayMacro(Driver& driver, int i) {
  if (!IsMacroSlot(i)) return;
  const MacroRecord& macro = MacroTable[i];
  const int events = macro.EventCount();
  int repetitions = MacroHoldRepetitions;
  if (driver.PendingMacroMode == 0) repetitions = macro.RepeatMode() == 0 ? 1 : macro.RepeatCount();

  PauseSchedule pauses(driver.workers);
  // A stopped macro lets go of what it holds, or the desktop would repeat it; a macro that ends
  // by itself leaves its keys as its events left them.
  HeldByMacro held;
  for (int r = 0; r < repetitions; ++r) {
    for (int k = 0; k < events; ++k) {
      const std::uint8_t code = macro.EventCode(k), action = macro.EventAction(k);
      PlayEvent(driver, code, action);
      held.Note(code, action);
      if (!pauses.Wait(macro.Delay(k))) return;
      if (driver.MacroStopRequest == 1) return held.ReleaseAll(driver);
    }
    if (driver.MacroStopRequest == 1) return held.ReleaseAll(driver);
    if (driver.workers.Stopping()) return;
  }
}

}  // namespace korvane
