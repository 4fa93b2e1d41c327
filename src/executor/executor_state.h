// The executor's process-wide state: the services it acts through. Bound by start-up before the
// thread starts (XTest and posix_spawnp in the program, the recording doubles in tests);
// unbound, nothing is injected or started.
//
//   name      type                    writers                 readers             reset
//   Injector  atomic InputInjector*   window (start-up)       executor            unbound
//   Shell     atomic ShellActions*    window (start-up)       executor            unbound
#pragma once

#include <atomic>

#include "platform/input/input_injector.h"
#include "platform/shell/shell_actions.h"

namespace korvane {

extern std::atomic<InputInjector*> Injector;
extern std::atomic<ShellActions*> Shell;

// Both unbound. The executor must not be running.
void ResetExecutorState();

}  // namespace korvane
