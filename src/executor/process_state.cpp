#include "executor/process_state.h"

#include "device/device_state.h"
#include "device/profile_switch.h"
#include "device/window_flags.h"
#include "executor/executor_state.h"
#include "macro/macro_state.h"
#include "profile/profile_state.h"

namespace korvane {

void ResetProcessState() {
  ResetProfileState();
  ResetMacroState();
  ResetDeviceState();
  MouseProfile.Reset();
  ResetWindowFlags();
  ResetExecutorState();
}

}  // namespace korvane
