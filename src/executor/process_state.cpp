/*
 * Puts back the profile state and the macro state, then binds an empty hook set.
 */
#include "executor/process_state.h"

#include "device/window_hooks.h"
#include "macro/macro_state.h"
#include "profile/profile_state.h"

namespace korvane {

void ResetProcessState() {
  ResetProfileState();
  ResetMacroState();
  BindWindowHooks({});
}

}  // namespace korvane
