// Every platform service as a stand-in: the emulated mouse, a pointer speed kept in memory, and
// input and shell actions that are only recorded. The timing programs and the screenshot tool run
// the program on it, so nothing they do reaches the desktop.
#pragma once

#include "app/window/platform_services.h"
#include "device/emulated_mouse.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "platform/shell/shell_actions.h"

namespace korvane {

struct EmulatedPlatform {
  EmulatedMouse mouse;
  PointerSpeedDouble pointerSpeed;
  RecordingInjector injector;
  RecordingShellActions shell;

  PlatformServices Services() {
    PlatformServices services;
    services.hid = &mouse;
    services.pointerSpeed = &pointerSpeed;
    services.injector = &injector;
    services.shell = &shell;
    return services;
  }
};

}  // namespace korvane
