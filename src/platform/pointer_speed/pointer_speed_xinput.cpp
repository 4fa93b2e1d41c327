// The X requests of the X11 pointer speed: XInput2 device properties and the core pointer control,
// on a connection of the backend's own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <libudev.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/log.h"
#include "platform/pointer_speed/pointer_speed_x11.h"

namespace korvane {
namespace {

// A device can go away between the query and a property request; the error it gives is a failed
// call, not the end of the program (Xlib's default handler exits). The handler is process-wide, so
// one trap at a time: the thread that holds the lock installs the handler, which writes the error
// it met, and reads it once the requests are flushed.
struct ErrorTrapState {
  std::mutex lock;
  int error = 0;  // under lock
};
ErrorTrapState Trapped;

int RecordError(Display*, XErrorEvent* event) {
  Trapped.error = event->error_code;
  return 0;
}

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : lock_(Trapped.lock), display_(display) {
    XSync(display_, False);
    Trapped.error = 0;
    previous_ = XSetErrorHandler(RecordError);
  }
  ~ErrorTrap() { End(); }
  // True when no request since the start failed.
  bool End() {
    if (display_) {
      XSync(display_, False);
      XSetErrorHandler(previous_);
      display_ = nullptr;
    }
    return Trapped.error == 0;
  }

 private:
  std::lock_guard<std::mutex> lock_;
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

class XInputCalls : public X11PointerCalls {
 public:
  XInputCalls() : display_(XOpenDisplay(nullptr)) {
    if (!display_) {
      const char* name = XDisplayName(nullptr);
      LogFailure(Fault::System, "cannot open the display for the pointer speed", name ? name : "");
      return;
    }
    int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
    xinput2_ = XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) &&
               XIQueryVersion(display_, &major, &minor) == Success;
    // None while no libinput device exists: only_if_exists keeps a server without libinput clean.
    accelSpeed_ = XInternAtom(display_, "libinput Accel Speed", True);
    deviceNode_ = XInternAtom(display_, "Device Node", True);
    float_ = XInternAtom(display_, "FLOAT", False);
  }
  ~XInputCalls() override {
    if (display_) XCloseDisplay(display_);
  }

  bool Connected() const override { return display_ != nullptr; }

  std::vector<XPointerDevice> Pointers() override {
    std::vector<XPointerDevice> pointers;
    if (!display_ || !xinput2_) return pointers;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
      if (devices[i].use != XISlavePointer) continue;
      XPointerDevice pointer;
      pointer.id = devices[i].deviceid;
      pointer.node = DeviceNode(pointer.id);
      pointer.libinputAccel = accelSpeed_ != None && AccelSpeed(pointer.id).has_value();
      pointers.push_back(std::move(pointer));
    }
    if (devices) XIFreeDeviceInfo(devices);
    return pointers;
  }

  std::optional<float> AccelSpeed(int device) override {
    if (!display_ || !xinput2_ || accelSpeed_ == None) return std::nullopt;
    std::optional<float> value;
    ErrorTrap trap(display_);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XIGetProperty(display_, device, accelSpeed_, 0, 1, False, float_, &type, &format, &items, &after, &data) ==
            Success &&
        type == float_ && format == 32 && items == 1) {
      float read = 0;
      std::memcpy(&read, data, sizeof read);
      value = read;
    }
    if (data) XFree(data);
    return trap.End() ? value : std::nullopt;
  }

  bool SetAccelSpeed(int device, float value) override {
    if (!display_ || !xinput2_ || accelSpeed_ == None) return false;
    ErrorTrap trap(display_);
    // Format 32 items are longs on the client side; a FLOAT item carries the float's bits.
    long item = 0;
    std::memcpy(&item, &value, sizeof value);
    XIChangeProperty(display_, device, accelSpeed_, float_, 32, XIPropModeReplace,
                     reinterpret_cast<unsigned char*>(&item), 1);
    return trap.End();
  }

  PointerAcceleration CoreAcceleration() override {
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(display_, &numerator, &denominator, &threshold);
    return {numerator, denominator};
  }

  void SetCoreAcceleration(PointerAcceleration a) override {
    // Threshold 0: the multiplier applies to every motion, as a speed setting should.
    XChangePointerControl(display_, True, True, a.numerator, a.denominator, 0);
    XSync(display_, False);
  }

 private:
  std::string DeviceNode(int device) {
    if (deviceNode_ == None) return {};
    std::string node;
    ErrorTrap trap(display_);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XIGetProperty(display_, device, deviceNode_, 0, 256, False, XA_STRING, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_STRING && format == 8)
      node.assign(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return trap.End() ? node : std::string();
  }

  Display* display_;
  bool xinput2_ = false;
  Atom accelSpeed_ = None;
  Atom deviceNode_ = None;
  Atom float_ = None;
};

}  // namespace

std::unique_ptr<X11PointerCalls> OpenX11PointerCalls() { return std::make_unique<XInputCalls>(); }

std::optional<HidAttributes> UdevNodeIdentity(const std::string& node) {
  udev* context = udev_new();
  if (!context) return std::nullopt;
  std::optional<HidAttributes> identity;
  const std::string sysname = std::filesystem::path(node).filename().string();
  if (udev_device* input = udev_device_new_from_subsystem_sysname(context, "input", sysname.c_str())) {
    // The parent belongs to the input device and goes with it. HID_ID: "bus:vendor:product" in hex.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(input, "hid", nullptr);
    const char* id = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    unsigned bus = 0, vendor = 0, product = 0;
    if (id && std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) == 3)
      identity = HidAttributes{static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
    udev_device_unref(input);
  }
  udev_unref(context);
  return identity;
}

}  // namespace korvane
