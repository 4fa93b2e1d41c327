// The real services, opened in one place for every program: the hidraw bus, the pointer speed of
// the session for the mouse in use, the input backend (uinput, else XTest) behind its gate, and the
// shell actions. korvane takes them all; korvane-demo the input and shell beside its emulated mouse;
// korvanectl what its command needs. Plain C++, so korvanectl links it without Qt; the window side
// makes its view of them in app/real_platform.h.
//
// A new service is a member here, a need and an opener below, and its opening in OpenRealServices.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_session.h"
#include "platform/input/gated_injector.h"
#include "platform/hid/hid.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "platform/shell/shell_actions.h"

namespace korvane {

// The start-up line that names the backends in use, for the log:
// "backends: hid=hidraw, input=uinput, pointer-speed=x11, shell=posix_spawnp".
std::string BackendsLine(std::string_view hid, std::string_view input, std::string_view pointerSpeed);

// Which services a program opens. Each one not needed stays closed: korvanectl apply makes no
// uinput device, korvanectl play takes no hidraw node.
struct ServiceNeeds {
  bool hid = false;
  bool pointerSpeed = false;
  bool input = false;
  bool shell = false;
  // The file that keeps the desktop's own pointer speed across runs (pointer_speed.h); empty: in
  // memory only.
  std::filesystem::path pointerSpeedKeep;
  // Only this input backend (korvanectl play --backend, the demo's XTest); nothing: the usual order.
  std::optional<InputBackend> onlyInput;
  // The mice whose pointer speed is set: the driver's SearchedPairs (device.ini's pair when it names
  // one, so set it first).
  std::vector<HidAttributes> mice;

  // Every service, as korvane runs.
  static ServiceNeeds All(std::filesystem::path pointerSpeedKeep);
};

// The input backend opened again after a return to the user's session: the same one, no fallback.
std::unique_ptr<InputInjector> ReopenInputBackend(InputBackend backend);

// How each service is opened: the real backends, unless a test records what is asked for.
struct ServiceOpeners {
  std::function<std::unique_ptr<HidBus>()> hid = MakeHidrawBus;
  std::function<ChosenPointerSpeed(const DesktopSession&, std::vector<HidAttributes> mice, std::filesystem::path keep)>
      pointerSpeed = OpenSystemPointerSpeed;
  std::function<InputBackendOpened(std::optional<InputBackend> only)> input = [](std::optional<InputBackend> only) {
    return OpenInputBackend(only);
  };
  std::function<std::unique_ptr<InputInjector>(InputBackend)> reopenInput = ReopenInputBackend;
};

// The services opened, owned here; a member not needed is null. They must outlive every thread
// that uses them (the program stops its workers first).
struct RealServices {
  std::unique_ptr<HidBus> hid;
  std::unique_ptr<PointerSpeedControl> pointerSpeed;  // null: the speed is not applied
  std::string pointerSpeedName = "none";              // "x11", "gnome", "kwin" or "none"
  // Always there when input was needed, possibly without a backend (injects nothing).
  std::unique_ptr<GatedInjector> injector;
  InputBackend inputBackend = InputBackend::NoBackend;
  std::unique_ptr<ShellActions> shell;

  // The log's line naming them (the hidraw bus as "hidraw").
  std::string Backends() const;
  // What lives on the X display and goes with it (EndOnDisplayLoss).
  bool InjectorOnDisplay() const { return inputBackend == InputBackend::XTest; }
  bool PointerSpeedOnDisplay() const { return pointerSpeedName == "x11"; }
};

// Opens what needs names, for the session and the mice in use (needs.mice). A backend that
// cannot be opened is logged by its opener.
RealServices OpenRealServices(const DesktopSession& session, const ServiceNeeds& needs,
                              const ServiceOpeners& openers = {});

}  // namespace korvane
