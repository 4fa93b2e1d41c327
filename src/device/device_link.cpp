/*
 * Empties the link record one field at a time, dropping both handles before the capabilities and
 * report IDs that describe them.
 */
#include "device/device_link.h"

namespace korvane {

DeviceLinkRecord DeviceLink;

void ResetDeviceLink() {
  DeviceLink.DevicePresent = 0;
  DeviceLink.DevicePath.clear();
  DeviceLink.ReadHandle.store(nullptr);
  DeviceLink.WriteHandle.store(nullptr);
  DeviceLink.ReadCaps.store(HidCaps{});
  DeviceLink.ReadReportIds.store(nullptr);
  DeviceLink.WriteCaps.store(HidCaps{});
}

}  // namespace korvane
