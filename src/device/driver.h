// The driver: the link to the mouse, the hand-over between the input monitor and the executor,
// whether the host-side functions are armed, the services they act through, what the download
// last sent, and the profile in the mouse. One object, built by the program from the real
// services (or by a test or the demo from the emulated mouse and the recording doubles), and
// passed by reference to the worker threads, the window, the bus service, the follower and
// korvanectl. A test builds a fresh one instead of resetting anything.
//
// Word-sized values are atomics written whole; the last writer wins. Threads: window (W), input
// monitor (M), executor (E), the settings worker (S: the profile switch's downloads).
//
//   name                  type                 writers            readers        start
//   DeviceLink            DeviceLinkRecord     W (the search)     W, M, E        nothing found, nothing open
//   IdentityOverride      optional HidAttri-   W (start-up)       W (the search) none
//                         butes (W only)
//   SearchedModels        span of MouseModel   W (tests)          W (the search) MouseModels
//   HostFunctionPending   atomic int32         M sets, E clears   E, M           0
//   PendingHostCode       atomic uint8         M                  E              0
//   MacroStopRequest      atomic int32         M sets, E clears   E              0
//   PendingMacroMode      atomic int32         M                  E, M           0
//   DriverRunning         atomic int32         S (download),      W, E, M, S     1
//                                              M (confirmation)
//   PromptButtonNumber    atomic int32         S (download)       W (painting)   0
//   HidSystem             atomic HidBus*       W (start-up)       W (the search) the services'
//   SystemPointerSpeed    atomic PointerSpeed- W (start-up; the   W, S           the services'
//                         Control*             display's loss)
//   Injector              atomic InputInjec-   W (start-up)       E, M (one-     the services'
//                         tor*                                    shot functions),
//                                                                 W (the end)
//   Shell                 atomic ShellActions* W (start-up)       E              the services'
//   DownloadedDpiStep     atomic uint8 [0..3]  S (download), E    S, E, W        all 0
//   DownloadedLedMode     atomic uint8         S (download), E    S, E, W (LED   0
//                                              (LED toggle)       swatch)
//   AppliedPointerSpeed   atomic uint8         S (download)       S              0
//   DpiCycleDirection     atomic int32 [1..7]  S (download)       E              all 0
//   DownloadedButtonCode  atomic int32 [1..7]  S (download)       S              all -1
//   MouseProfile          ProfileSwitch        S (a switch), E    all            no profile, no request
//                         (profile_switch.h)   (DPI and LED steps)
//   workers               WorkerThreads        W (start, stop),   all            none running, not
//                         (worker_threads.h:   M, E (start,                      stopping, no pause
//                         slots, stop signal,  sleep), the                       hook
//                         pause hook, test     workers (their
//                         clock, monitor read) queued runs)
//
//   DriverRunning         1: host-side functions armed; 0: waiting for the user to press button
//                         PromptButtonNumber after a download
//   IdentityOverride      the pair device.ini names (SetMouseIdentity); none, the built-in
//                         models' pairs are searched
//   HidSystem             the HID interfaces: hidraw in the program, the emulated mouse in tests
//                         and the demo; unbound, the search finds nothing
//   SystemPointerSpeed    the system pointer speed: X11 in the program, a double in tests;
//                         unbound, it cannot be read
//   Injector, Shell       XTest or uinput and posix_spawnp in the program, the recording doubles
//                         in tests; unbound, nothing is injected or started
//
// The services must outlive the driver, whose end stops its workers.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/device_link.h"
#include "device/mouse_model.h"
#include "device/profile_switch.h"
#include "device/window_thread_only.h"
#include "device/worker_threads.h"
#include "platform/hid/hid.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "platform/shell/shell_actions.h"
#include "profile/profile_state.h"

namespace korvane {

enum class MouseCommand;

// What a driver is built from; a service left null stays unbound until start-up binds it.
struct DriverServices {
  HidBus* hid = nullptr;
  PointerSpeedControl* pointerSpeed = nullptr;
  InputInjector* injector = nullptr;
  ShellActions* shell = nullptr;
};

class Driver {
 public:
  explicit Driver(DriverServices services = {});
  // Stops and joins the workers before anything they work on goes.
  ~Driver() { workers.Stop(); }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Binds the services (start-up, before any worker starts).
  void BindServices(const DriverServices& services);

  // The input monitor, the executor and the settings worker (worker_threads.h).
  WorkerThreads workers;

  DeviceLinkRecord DeviceLink;
  WindowThreadOnly<std::optional<HidAttributes>> IdentityOverride{std::nullopt};
  // The models the search knows (SetSearchedModels). Window thread.
  std::span<const MouseModel> SearchedModels{MouseModels};

  std::atomic<std::int32_t> HostFunctionPending{0};  // 1: a press waits for the executor
  std::atomic<std::uint8_t> PendingHostCode{0};      // the press code of that press
  std::atomic<std::int32_t> MacroStopRequest{0};     // 1: stop the macro being played
  // The MacroMode of the profile in the mouse when the pending press came, stored with its code:
  // the macro that press plays repeats and stops by it (1: loops while the button is held, the
  // release stops it; 0: its own repeat setting, a second press stops it), whatever profile
  // comes after.
  std::atomic<std::int32_t> PendingMacroMode{0};

  std::atomic<std::int32_t> DriverRunning{1};
  // The button 1..7 the user is asked to press while DriverRunning is 0: the download's first
  // host-side button. The window blinks it (ui/status_animations.h).
  std::atomic<std::int32_t> PromptButtonNumber{0};

  std::atomic<HidBus*> HidSystem{nullptr};
  std::atomic<PointerSpeedControl*> SystemPointerSpeed{nullptr};
  std::atomic<InputInjector*> Injector{nullptr};
  std::atomic<ShellActions*> Shell{nullptr};

  // What the download last sent, beside the profile in the mouse.
  std::array<std::atomic<std::uint8_t>, DpiLevelCount> DownloadedDpiStep{};
  std::atomic<std::uint8_t> DownloadedLedMode{0};
  std::atomic<std::uint8_t> AppliedPointerSpeed{0};
  std::array<std::atomic<std::int32_t>, ButtonCount + 1> DpiCycleDirection{};  // [1..7]
  // The device code each button's map report last gave the mouse, -1 before any: the mouse keeps
  // its map until told otherwise, also for a button whose function sends no report.
  static_assert(ButtonCount + 1 == 8, "one unknown code a button below");
  std::array<std::atomic<std::int32_t>, ButtonCount + 1> DownloadedButtonCode{-1, -1, -1, -1, -1, -1, -1, -1};

  // The profile in the mouse, and the one way to change it.
  ProfileSwitch MouseProfile{*this};

  // The search for the mouse and its removal (device_discovery.h).
  std::vector<HidAttributes> SearchedPairs() const;
  void SetMouseIdentity(std::optional<HidAttributes> identity);
  void SetSearchedModels(std::span<const MouseModel> models);
  std::uint8_t FindMouse();
  const MouseModel& LinkedModelOrDefault() const;
  bool MouseOpened() const;
  void ReleaseMouse();
  bool OnDeviceChange(const HidChange& change);
  // Nothing found, nothing open: how a test takes the mouse away.
  void ResetDeviceLink();

  // The input monitor (input_monitor.h).
  void HandleInputReport(const MouseModel& model, std::span<const std::uint8_t> report);
  // A press of a one-shot function injected by the thread that read it (one_shot_function.h);
  // false: it is the executor's.
  bool InjectedHere(const MouseModel& model, std::uint8_t code);
  void InputMonitor();
  void StartInputMonitor();

  // The hand-over between the monitor and the executor (hand_over.h).
  bool WaitForHandOver();
  void SignalHandOver();
  // All four hand-over values 0, as start-up does before the workers start.
  void ClearHandOver();

  // The download (profile_download.h).
  bool DownloadProfile(std::int32_t n, const Profile& p, Confirmation confirmation);
  void CloseDeviceSession();

  // Feature reports (feature_reports.h).
  void SendFeatureReport(MouseCommand command, std::uint8_t index, std::uint8_t value);
  void SendButtonMap(int button, std::uint8_t code);
  void SendDpiLed(std::int32_t level, std::uint8_t step, std::uint8_t led);
  std::uint8_t DownloadedDpiStepAt(std::int32_t level) const;
};

}  // namespace korvane
