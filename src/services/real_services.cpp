#include "services/real_services.h"

namespace korvane {

std::string BackendsLine(std::string_view hid, std::string_view input, std::string_view pointerSpeed) {
  return "backends: hid=" + std::string(hid) + ", input=" + std::string(input) +
         ", pointer-speed=" + std::string(pointerSpeed) + ", shell=posix_spawnp";
}

// onlyInput stays empty, so the input opener is free to take its usual order.
ServiceNeeds ServiceNeeds::All(std::filesystem::path pointerSpeedKeep) {
  ServiceNeeds needs;
  needs.hid = needs.pointerSpeed = needs.input = needs.shell = true;
  needs.pointerSpeedKeep = std::move(pointerSpeedKeep);
  return needs;
}

std::unique_ptr<InputInjector> ReopenInputBackend(InputBackend backend) {
  switch (backend) {
    case InputBackend::Uinput: return OpenUinputInjector();
    case InputBackend::XTest: return OpenXTestInjector();
    // Null here too: a program that started without a backend does not gain one on a later return.
    case InputBackend::NoBackend: break;
  }
  return nullptr;
}

std::string RealServices::Backends() const {
  return BackendsLine(hid ? "hidraw" : "none", InputBackendName(inputBackend), pointerSpeedName);
}

RealServices OpenRealServices(const DesktopSession& session, const ServiceNeeds& needs, const ServiceOpeners& openers) {
  RealServices services;
  if (needs.hid) services.hid = openers.hid();
  if (needs.pointerSpeed) {
    // The X11 and KWin backends look for the input devices of the pairs the search matches.
    ChosenPointerSpeed chosen = openers.pointerSpeed(session, needs.mice, needs.pointerSpeedKeep);
    services.pointerSpeed = std::move(chosen.control);
    services.pointerSpeedName = std::move(chosen.name);
  }
  if (needs.input) {
    InputBackendOpened input = openers.input(needs.onlyInput);
    services.inputBackend = input.backend;
    // A switch to another user's session closes the backend; the return opens the same one again.
    const InputBackend backend = input.backend;
    services.injector = std::make_unique<GatedInjector>(
        std::move(input.injector), [reopen = openers.reopenInput, backend] { return reopen(backend); });
  }
  if (needs.shell) services.shell = std::make_unique<SpawnShellActions>();
  return services;
}

}  // namespace korvane
