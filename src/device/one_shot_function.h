// A host-side function that is one press and its release with nothing between them (a key, a
// chord that does not hold its key) needs nothing of the executor: the input monitor injects it
// from the thread that read the press, without the hand-over and the executor's wake-up (the hop
// that cost 0.04-0.13 ms a press). Everything that waits or lasts stays with the executor, in its
// order and under its stop rules: macros, chords that hold their key (the Ctrl shortcuts, 20 ms),
// the DPI and LED steps, the shell's actions, the next profile.
//
//   press of button b, read by the monitor      a one-shot function       anything else
//   the executor idle (HostFunctionPending 0)   injected now, here        handed over
//   the executor busy (a macro playing)         as any press: a second press stops a macro in
//                                               mode 0, else nothing (the one-slot hand-over)
//   an injector that may wait (XTest, uinput    handed over: nothing that reads the mouse waits
//   before the desktop has its device)
#pragma once

#include "platform/input/input_injector.h"
#include "profile/function_catalogue.h"

namespace korvane {

// Whether the row's function is one press and its release with no pause between.
bool IsOneShotFunction(const FunctionRow& row);

// Its key events, in the order a hand makes them: a key pressed; a chord's modifier, its key,
// the key's release, the modifier's.
void InjectOneShotFunction(InputInjector& injector, const FunctionRow& row);

}  // namespace korvane
