// The X11 pointer speed, taken apart from the X server so that tests can stand in for it.
//
// libinput, the X driver of nearly every current desktop, ignores the core pointer control; what
// moves its pointer is each input device's "libinput Accel Speed" (a float, -1..1). So the backend
// looks for the mouse's own X input devices - a slave pointer whose "Device Node" is an evdev node
// with the mouse's HID identity behind it - and sets that property on each; the mouse's devices of
// other drivers (evdev) obey the core control, which the backend then sets as before. When no
// device of the mouse is found (the mouse is not on this X server, or an emulated one) the core
// control is what is set: it is what a pointer of any other driver obeys, and it leaves libinput
// pointers alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid.h"
#include "platform/pointer_speed/pointer_speed.h"

namespace korvane {

// One slave pointer of the X server.
struct XPointerDevice {
  int id = 0;
  std::string node;            // its "Device Node", empty when its driver names none
  bool libinputAccel = false;  // it has "libinput Accel Speed"
};

// The X requests the backend makes.
class X11PointerCalls {
 public:
  virtual ~X11PointerCalls() = default;

  // False without a display: every other call then fails.
  virtual bool Connected() const = 0;
  virtual std::vector<XPointerDevice> Pointers() = 0;
  virtual std::optional<float> AccelSpeed(int device) = 0;
  virtual bool SetAccelSpeed(int device, float value) = 0;
  virtual PointerAcceleration CoreAcceleration() = 0;
  virtual void SetCoreAcceleration(PointerAcceleration acceleration) = 0;
};

// The HID identity behind an evdev node; nothing when it has no HID device above it.
using NodeIdentity = std::function<std::optional<HidAttributes>(const std::string& node)>;

// The backend over any calls, for the given mice.
std::unique_ptr<PointerSpeedControl> MakeX11PointerSpeed(std::unique_ptr<X11PointerCalls> calls, NodeIdentity identity,
                                                         std::vector<HidAttributes> mice,
                                                         std::filesystem::path keep = {});

// The calls on a connection of their own to $DISPLAY.
std::unique_ptr<X11PointerCalls> OpenX11PointerCalls();

// The identity through udev: the evdev node's parent HID device has the mouse's vendor and product.
std::optional<HidAttributes> UdevNodeIdentity(const std::string& node);

}  // namespace korvane
