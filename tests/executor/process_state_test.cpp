#include "executor/process_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "device/device_discovery.h"
#include "device/device_state.h"
#include "device/emulated_mouse.h"
#include "device/profile_switch.h"
#include "device/window_flags.h"
#include "device/window_hooks.h"
#include "device/worker_threads.h"
#include "executor/executor_state.h"
#include "macro/macro_page.h"
#include "macro/macro_state.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "platform/shell/shell_actions.h"
#include "profile/profile_state.h"

namespace korvane {
namespace {

EmulatedMouse Mouse;
PointerSpeedDouble Speed;
RecordingInjector Injected;
RecordingShellActions Shelled;
int Repaints = 0;

// One process-wide name: how a run leaves it changed, and whether it holds its start-up value.
struct StateRow {
  std::string name;
  std::function<void()> dirty;
  std::function<bool()> atStart;
};

void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

class ProcessStateTest : public testing::TestWithParam<StateRow> {
 protected:
  void TearDown() override { ResetProcessState(); }
};

TEST_P(ProcessStateTest, ComesBackToItsStartUpValue) {
  ResetProcessState();
  ASSERT_TRUE(GetParam().atStart()) << "not at its start-up value before the test";
  GetParam().dirty();
  ASSERT_FALSE(GetParam().atStart()) << "the test did not change it";
  ResetProcessState();
  EXPECT_TRUE(GetParam().atStart());
}

const StateRow Rows[] = {
    // profile
    {"CurrentProfile", [] { CurrentProfile.ButtonFunction[7] = 19, CurrentProfile.LedMode = 2; },
     [] { return CurrentProfile.ButtonFunction[7] == 0 && CurrentProfile.LedMode == 0; }},
    {"CurrentProfileNumber", [] { CurrentProfileNumber = 3; }, [] { return CurrentProfileNumber == 0; }},
    {"DownloadedDpiStep", [] { DownloadedDpiStep[3] = 4; }, [] { return DownloadedDpiStep[3] == 0; }},
    {"DownloadedLedMode", [] { DownloadedLedMode = 1; }, [] { return DownloadedLedMode == 0; }},
    {"AppliedPointerSpeed", [] { AppliedPointerSpeed = 7; }, [] { return AppliedPointerSpeed == 0; }},
    {"DpiCycleDirection", [] { DpiCycleDirection[7] = -1; }, [] { return DpiCycleDirection[7] == 0; }},
    // macro
    {"MacroTable", [] { MacroTable[11].SetByte(1063, 9); }, [] { return MacroTable[11].Byte(1063) == 0; }},
    {"BlankMacroRecord", [] { BlankMacroRecord.SetByte(0, 1); }, [] { return BlankMacroRecord.Byte(0) == 0; }},
    {"MacroCount", [] { MacroCount = 12; }, [] { return MacroCount == 0; }},
    // device
    {"DeviceLink", [] { DeviceLink.DevicePresent = 1, DeviceLink.DevicePath = "/dev/hidraw9"; },
     [] { return DeviceLink.DevicePresent == 0 && DeviceLink.DevicePath.empty(); }},
    {"IdentityOverride",
     [] {
       SetMouseIdentity(HidAttributes{0x1209, 0x0001});
     },
     [] { return !IdentityOverride.get(); }},
    {"DeviceLink handles", [] { DeviceLink.ReadHandle = Mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read); },
     [] { return DeviceLink.ReadHandle.load() == nullptr; }},
    {"DeviceLink model", [] { DeviceLink.Model = &SupportedMouse; }, [] { return DeviceLink.Model.load() == nullptr; }},
    {"HostFunctionPending", [] { HostFunctionPending = 1; }, [] { return HostFunctionPending == 0; }},
    {"PendingHostCode", [] { PendingHostCode = 0xF8; }, [] { return PendingHostCode == 0; }},
    {"PendingMacroMode", [] { PendingMacroMode = 1; }, [] { return PendingMacroMode == 0; }},
    {"MouseProfile",
     [] {
       Profile p;
       p.ButtonFunction[7] = 19;
       MouseProfile.Record(3, p);
     },
     [] {
       return MouseProfile.Number() == 0 && MouseProfile.InMouse().ButtonFunction[7] == 0 && MouseProfile.Asked() == 0;
     }},
    {"MacroStopRequest", [] { MacroStopRequest = 1; }, [] { return MacroStopRequest == 0; }},
    {"DriverRunning", [] { DriverRunning = 0; }, [] { return DriverRunning == 1; }},
    {"PromptButtonNumber", [] { PromptButtonNumber = 7; }, [] { return PromptButtonNumber == 0; }},
    {"HidSystem", [] { HidSystem = &Mouse; }, [] { return HidSystem == nullptr; }},
    {"SystemPointerSpeed", [] { SystemPointerSpeed = &Speed; }, [] { return SystemPointerSpeed == nullptr; }},
    {"window hooks",
     [] {
       WindowHooks hooks;
       hooks.requestRepaint = [] { ++Repaints; };
       BindWindowHooks(hooks);
     },
     [] {
       const int before = Repaints;
       RequestRepaint();
       return Repaints == before;
     }},
    {"workers' stop signal", [] { StopWorkers(); }, [] { return !WorkersStopping(); }},
    {"workers' pause hook", [] { SetWorkerPauseHook([](std::chrono::milliseconds) { return false; }); },
     [] { return WorkerSleep(std::chrono::milliseconds(0)); }},
    // executor
    {"Injector", [] { Injector = &Injected; }, [] { return Injector == nullptr; }},
    {"Shell", [] { Shell = &Shelled; }, [] { return Shell == nullptr; }},
};

INSTANTIATE_TEST_SUITE_P(EveryName, ProcessStateTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<StateRow>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace korvane
