// The device link's record: what the search for the mouse found, read by the feature reports and
// the input monitor. The one record, DeviceLink, is in device_state.h.
//
// Handles are assigned by the window thread and used by the input monitor and the executor
// without waiting for each other, so each sits in a SharedSlot: a thread that loaded a handle
// keeps it alive for its call. An empty handle means "not open": never opened, or its open
// failed. Capabilities and report IDs are stored before their handle, so a thread that sees a new
// handle sees what belongs to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "device/shared_slot.h"
#include "platform/hid/hid.h"

namespace korvane {

struct DeviceLinkRecord {
  // 1 when the last interface the search examined belonged to the mouse; cleared on removal.
  std::atomic<std::uint8_t> DevicePresent{0};
  // The path of the last interface of the mouse the search examined. Window thread only.
  std::string DevicePath;
  SharedSlot<HidHandle> ReadHandle;   // the 0xFF00 / 1 collection
  SharedSlot<HidHandle> WriteHandle;  // the 0xFF01 / 1 collection
  std::atomic<HidCaps> ReadCaps{HidCaps{}};   // InputReportByteLength is the read length
  // The report IDs of the 0xFF00 / 1 collection's input reports: the read handle's node may
  // carry other collections (a pointer), whose reports the monitor drops. Empty: none is ours.
  SharedSlot<const HidReportIds> ReadReportIds;
  std::atomic<HidCaps> WriteCaps{HidCaps{}};  // FeatureReportByteLength is the report length
};

}  // namespace korvane
