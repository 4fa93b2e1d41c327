// The device link's record: what the search for the mouse found, read by the feature reports and
// the input monitor. The one record is the driver's DeviceLink (driver.h).
//
// Handles are assigned by the window thread and used by the input monitor and the executor
// without waiting for each other, so each sits in a SharedSlot: a thread that loaded a handle
// keeps it alive for its call. An empty handle means "not open": never opened, or its open
// failed. The model, capabilities and report IDs are stored before their handle, so a thread that
// sees a new handle sees what belongs to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "device/mouse_model.h"
#include "device/shared_slot.h"
#include "platform/hid/hid.h"

namespace korvane {

struct DeviceLinkRecord {
  // 1 when the last interface the search examined belonged to the mouse; cleared on removal.
  std::atomic<std::uint8_t> DevicePresent{0};
  // The path of the last interface of the mouse the search examined. Window thread only.
  std::string DevicePath;
  // The model whose collections the search opened: the reports, the monitor, the executor and
  // the colour page read its report IDs, commands, button order and DPI values. Null until a
  // search assigned a handle.
  std::atomic<const MouseModel*> Model{nullptr};
  SharedSlot<HidHandle> ReadHandle;   // the model's input collection (0xFF00 / 1 today)
  SharedSlot<HidHandle> WriteHandle;  // the model's feature collection (0xFF01 / 1 today)
  std::atomic<HidCaps> ReadCaps{HidCaps{}};   // InputReportByteLength is the read length
  // The report IDs of the input collection's reports: the read handle's node may
  // carry other collections (a pointer), whose reports the monitor drops. Empty: none is ours.
  SharedSlot<const HidReportIds> ReadReportIds;
  std::atomic<HidCaps> WriteCaps{HidCaps{}};  // FeatureReportByteLength is the report length
};

}  // namespace korvane
