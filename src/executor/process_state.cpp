#include "executor/process_state.h"

#include "device/window_flags.h"
#include "device/window_hooks.h"
#include "macro/macro_page.h"
#include "macro/macro_state.h"
#include "profile/profile_state.h"

namespace korvane {

void ResetProcessState() {
  ResetProfileState();
  ResetMacroState();
  MacroPage = {};
  ResetWindowFlags();
  BindWindowHooks({});
}

}  // namespace korvane
