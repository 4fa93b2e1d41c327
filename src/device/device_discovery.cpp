#include "device/device_discovery.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "device/device_state.h"
#include "device/mouse_model.h"
#include "device/window_hooks.h"

namespace korvane {
namespace {

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

std::uint8_t FindMouse() {
  HidBus* bus = HidSystem.load();
  if (!bus) return DeviceLink.DevicePresent;
  const std::vector<std::optional<HidInterface>> interfaces = bus->Interfaces();
  const std::size_t count = std::min<std::size_t>(interfaces.size(), MaxInterfaceIndex);
  // Assigned by this search, whether the open succeeded or not.
  bool readAssigned = false;
  bool writeAssigned = false;
  for (std::size_t index = 0; index < count; ++index) {
    if (!interfaces[index]) continue;
    const HidInterface& hid = *interfaces[index];
    DeviceLink.DevicePresent = 0;
    const MouseModel* model = MouseModelFor(hid.attributes);
    if (!model) continue;

    DeviceLink.DevicePresent = 1;
    DeviceLink.DevicePath = hid.path;
    bus->RegisterForChanges();
    const HidCaps& caps = hid.caps;
    if (caps.UsagePage == model->readUsagePage) {
      // The mouse's other 0xFF00 collections are looked at but never opened.
      if (caps.Usage != model->vendorUsage) continue;
      DeviceLink.ReadCaps = caps;
      DeviceLink.ReadReportIds = std::make_shared<const HidReportIds>(hid.inputReportIds);
      DeviceLink.ReadHandle = bus->Open(hid.path, HidAccess::Read);
      readAssigned = true;
    }
    if (caps.UsagePage == model->writeUsagePage && caps.Usage == model->vendorUsage) {
      DeviceLink.WriteCaps = caps;
      DeviceLink.WriteHandle = bus->Open(hid.path, HidAccess::Write);
      writeAssigned = true;
    }
    if (readAssigned && writeAssigned) break;
  }
  return DeviceLink.DevicePresent;
}

bool OnDeviceChange(const HidChange& change) {
  switch (change.kind) {
    case HidChangeKind::Arrival:
      // A replugged mouse comes back on a new hidraw node (the old number stays taken while a
      // handle to it is open), so any arrival searches while the mouse is away.
      if (DeviceLink.DevicePresent == 0) DeviceLink.DevicePresent = FindMouse();
      break;
    case HidChangeKind::RemoveComplete:
      if (!SamePathIgnoringCase(change.path, DeviceLink.DevicePath)) break;
      DeviceLink.DevicePresent = 0;
      RemoveTrayIcon();
      DestroyMainWindow();
      break;
  }
  return true;
}

}  // namespace korvane
