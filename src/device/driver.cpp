#include "device/driver.h"

namespace korvane {

Driver::Driver(DriverServices services) { BindServices(services); }

void Driver::BindServices(const DriverServices& services) {
  HidSystem = services.hid;
  SystemPointerSpeed = services.pointerSpeed;
  Injector = services.injector;
  Shell = services.shell;
}

void Driver::ResetDeviceLink() {
  DeviceLink.DevicePresent = 0;
  DeviceLink.DevicePath.clear();
  DeviceLink.ReadHandle.store(nullptr);
  DeviceLink.WriteHandle.store(nullptr);
  DeviceLink.ReadCaps.store(HidCaps{});
  DeviceLink.ReadReportIds.store(nullptr);
  DeviceLink.WriteCaps.store(HidCaps{});
  // After the handles: a thread that still sees a handle finds its model, or none.
  DeviceLink.Model = nullptr;
}

void Driver::ClearHandOver() {
  HostFunctionPending = 0;
  PendingHostCode = 0;
  MacroStopRequest = 0;
  PendingMacroMode = 0;
}

}  // namespace korvane
