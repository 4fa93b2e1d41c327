// The function executor: the driver's worker thread (device/driver.h) that performs, on the host, the functions of the
// buttons downloaded with the host function code, and plays macros as synthesised input.
//
// Loop, one pass each time the monitor raises HostFunctionPending or MacroStopRequest:
//   HostFunctionPending set -> the button b = 1..7 whose press code in the linked model (0xF0 +
//   its hardware index today) equals PendingHostCode performs its function (a code of no button
//   does nothing); then
//   HostFunctionPending = 0. MacroStopRequest = 0 after every pass.
// While a function runs the loop does not, so the monitor turns further presses into stop
// requests (or drops them); they are never queued.
//
// A button's function, as the profile in the mouse has it (device/profile_switch.h), never the
// window's copy: DpiCycleDirection[b] != 0 steps the DPI level of the profile in the mouse (the
// DPI/LED report; the window told; repaint; DPI_LEVEL saved (*)); otherwise the host action of
// its code's row in the function catalogue (function_catalogue.h):
//   PlayMacro    PlayMacro(code - 41) when that macro exists
//   ToggleLed    the LED of the profile in the mouse toggled; the toggled mode becomes the
//                downloaded one (so the file and the later DPI reports keep it); the DPI/LED
//                report; the window told; repaint; LED_STATUS saved (*)
//   PressKey     the row's key pressed, never released (the volume mute)
//   KeyChord     the row's modifier and key with its pause between the key's press and release
//                (Ctrl + C, V, A, Z with 20 ms; Alt + F4 without a pause)
//   OpenComputerFolder, LockScreen, StartCalculator, StartTerminal   shell_actions.h
//   NextProfile  the profile after the one last asked for (1 after 5, or after any number outside
//                1..4) asked of the profile switch, which loads, downloads and saves it (*)
//   None, StepDpi (without a direction), a code without a row: nothing
// (*) on the settings worker (worker_threads.h), in the order of the presses: the executor does
// no file I/O and never waits for a switch, so a press is never delayed by a disk. A save writes
// the profile number and value of its press, taken together.
#pragma once

#include <chrono>
#include <cstdint>

#include "device/driver.h"

namespace korvane {

constexpr int MacroHoldRepetitions = 100000;

// The scan code sent with a macro key: fixed for Print Screen, Pause and left Windows, else the
// virtual-key mapping.
std::uint8_t MacroScanCode(std::uint8_t vk);

// The thread procedure, until the workers stop. It first raises its own priority (real-time where
// the system grants it, thread_priority.h) and lowers its timer slack to ExecutorTimerSlack.
void FunctionExecutor(Driver& driver);
// Starts FunctionExecutor on its worker thread.
void StartFunctionExecutor(Driver& driver);

// One button's function (b = 1..7), on the calling thread.
void PerformButtonFunction(Driver& driver, int b);

// modifier press, key press, the pause (when not 0), key release, modifier release. The key
// carries its scan code; the modifier none.
void SendKeyChord(Driver& driver, std::uint8_t modifier, std::uint8_t key, int pauseMs);

// Plays macro i (0..11) of MacroTable.
//
// Timeline of macro A (A down, 50 ms, A up, 30 ms) with repeatMode 1 and repeatCount 3:
//
//   t(ms)  0        50     80       130    160      210    240
//          A down   A up   | A down A up   | A down A up   | end
//          stop?    stop?  stop?    ...                    stop?
//
// Each event is injected, then its delay waited (also 0, also after the last event), then
// MacroStopRequest is looked at; it is looked at again after each repetition, which is all a
// macro without events does. Repetitions: 100000 while MacroMode is set (the macro's own setting
// is ignored), else 1 for repeatMode 0, else repeatCount (0: not played); MacroMode is the one the
// monitor took with the press (PendingMacroMode), so a switch while the macro plays changes
// neither its repetitions nor what stops it. eventCount is read once
// at the start, the events as they are reached. A stop releases, newest first, the keys and
// buttons the macro pressed and has not released (the user's own keys are left alone); a macro
// that plays to its end leaves them as its events do.
//
// Each wait lasts until its event is due, the times above counted from the first event: a wake-up
// 3 ms late shortens the next wait by 3 ms, and one later than the next delay skips that wait. A
// wake-up more than MacroMaxCatchUp late (a suspend, a starved thread) counts the times anew from
// then on instead of firing the missed events at once. A macro that runs MacroMaxAwake without
// sleeping (delays of 0, catching up) sleeps MacroBreather before its next event: a real-time
// thread that never blocks starves the threads below it, and RealtimeKit's RLIMIT_RTTIME has
// the kernel end it.
constexpr std::chrono::milliseconds MacroMaxCatchUp{50};
constexpr std::chrono::milliseconds MacroMaxAwake{20};
constexpr std::chrono::milliseconds MacroBreather{1};
void PlayMacro(Driver& driver, int i);

}  // namespace korvane
