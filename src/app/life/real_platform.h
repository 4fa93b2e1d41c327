// The window side's view of the real services (services/real_services.h): what the program binds
// at start-up, and what goes with the X display.
#pragma once

#include "app/window/platform_services.h"
#include "app/life/terminate_signal.h"
#include "services/real_services.h"

namespace korvane {

// The services opened in real, bound as the window side binds them; the switch to another user's
// session goes through the gate.
inline PlatformServices ProgramServices(RealServices& real) {
  PlatformServices services;
  services.hid = real.hid.get();
  services.pointerSpeed = real.pointerSpeed.get();
  services.injector = real.injector.get();
  services.gate = real.injector.get();
  services.shell = real.shell.get();
  return services;
}

inline OnTheDisplay OnDisplayOf(const RealServices& real, Driver& driver) {
  return {.injector = real.InjectorOnDisplay(), .pointerSpeed = real.PointerSpeedOnDisplay(), .driver = &driver};
}

}  // namespace korvane
