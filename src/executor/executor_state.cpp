/*
 * Keeps the executor's two service pointers; resetting nulls them and deletes nothing.
 */
#include "executor/executor_state.h"

namespace korvane {

std::atomic<InputInjector*> Injector{nullptr};
std::atomic<ShellActions*> Shell{nullptr};

void ResetExecutorState() {
  Injector = nullptr;
  Shell = nullptr;
}

}  // namespace korvane
