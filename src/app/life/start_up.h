// The program's start and end around its main window.
//
// InitMainWindow, in this order (each step's work is its subsystem's):
//    1  the services bound, and the window's hooks: repaint requests from any thread, message
//       boxes, the tray icon's removal, the window's destruction; the skin's and the macro
//       file's messages; the file choosers and the tray icon's addition
//    2  HostFunctionPending and MacroStopRequest cleared
//    3  InputMonitor and FunctionExecutor: they poll what the later steps fill in (the window
//       blinks the prompt and runs the LED swatch itself, on its own timers)
//    4  (the window's menu with "&About QOV_GMouse..." is made when it opens: a right click on
//       the header band where no item lies)
//    5  the program's icon and the title "Korvane", by which a second copy finds the window
//    6  LoadSkinLayout (the macro page's four control objects come with the window; their
//       widgets with the page)
//    7  CurrentProfileNumber from config.ini, then that profile loaded
//    8  CompleteSkinLayout (ControlRects, LBWarning.ini)
//    9  WindowRegion and MacroPageRepaintRegion from main_mask.jpg; the window sized and shaped
//   10  Macro.dat loaded (made from the skin's default macros when missing, without a word on a
//       first start, when config.ini was just made; a damaged one kept aside: LoadUserMacroFile)
//   11  FunctionMenuOpen cleared
//   12  EventListLine on the last event of CurrentMacro (0 without events); the message filter
//       with the owner-drawn event menu installed (app/message_pre_filter.h); the owner-drawn
//       tray menu loaded
//   13  FindMouse into DevicePresent; the window follows HID arrivals and removals from now on
//   14  no mouse: the message "请插入【Korva】USB鼠标" (and a log line), then Shutdown; start-up
//       ends here; a mouse found but not opened (no permission on its hidraw node) likewise, with
//       its own message. Started from the login's autostart (waitForMouse), no mouse is not an
//       end: a log line, the window goes to the tray, and the first arrival of the mouse goes on
//       with step 15 (or, when it cannot be opened, with its message and Shutdown)
//   15  a 5 ms pause, then the profile of step 7 asked of the profile switch
//       (device/profile_switch.h), which downloads it on its own thread; the window follows
//       logind's resume signal
// A skin file missing in step 6 or 8 has shown a message naming the file and run Shutdown:
// start-up ends there too, before anything is written or sent. An ending signal while a message
// of step 7 or 10 is shown has run Shutdown: start-up ends after that step.
//
// A start-up that ends early (a skin file missing, no usable mouse) makes the program's exit
// status 1.
//
// Shutdown, in this order: the keyboard given back if a recording took it, seven Alt key releases through the injector (no Alt left down by a
// host-side function), the tray icon removed, the profile switch finished (a waiting request
// dropped, the one being served waited for), CloseDeviceSession (the close report when the mouse
// is open, the pointer speed back to 10), the window destroyed.
//
// A removal of the mouse ends the program by a shorter path (OnDeviceChange): the tray icon
// removed and the window destroyed; nothing is sent and the pointer speed stays.
#pragma once

#include <functional>

#include <QSize>

#include "app/window/main_window.h"
#include "app/window/platform_services.h"

namespace korvane {

// The window's size where the skin gives none (main_mask.jpg missing or unreadable).
constexpr QSize DialogSize(800, 520);

// Alt releases at the end, one more than any host-side function can leave pressed.
constexpr int AltReleaseCount = 7;

void InitMainWindow(CQOV_GMouseDlg& window, const PlatformServices& services);

// The program's end, from the window's close, a failed start-up or the tray's exit command.
// Window thread.
void Shutdown();

// The main window's modal run: the window of driver is made and initialised, then shown (and `shown` called
// with it) unless start-up already ended it, and this returns once it is destroyed. The window's
// hooks are unbound before the object goes. Returns the program's exit status: 1 when start-up
// ended early, else 0.
int RunMainWindow(Driver& driver, const PlatformServices& services,
                  const std::function<void(CQOV_GMouseDlg&)>& shown = {});

// The exit status of the last start-up (0 before any): as RunMainWindow returns it.
int StartUpExitStatus();

}  // namespace korvane
