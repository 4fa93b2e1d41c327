// HID interfaces as the program sees them: what Windows calls a HID interface is one top-level
// collection of a HID device. On Linux one hidraw node is one USB HID interface and may hold
// several top-level collections, so every collection of a node is presented as its own
// HidInterface, all of them with the node's path. Reading and writing may therefore open the same
// node, once per access mode.
//
// Reports on the wire: byte 0 is the report ID, and every length below includes it.
//
// Backends: the hidraw backend (MakeHidrawBus, hid_hidraw.cpp) for the real mouse, and the
// emulated mouse (device/emulated_mouse.h) for tests and the demo.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

// What HidP_GetCaps reports for a top-level collection. A report length is that of the longest
// report of its kind in the collection, in bytes, plus one for the report ID byte (also when the
// collection uses no report IDs); 0 when the collection has no report of that kind.
struct HidCaps {
  std::uint16_t UsagePage = 0;
  std::uint16_t Usage = 0;
  std::uint16_t InputReportByteLength = 0;
  std::uint16_t FeatureReportByteLength = 0;

  friend bool operator==(const HidCaps&, const HidCaps&) = default;
};

// What HidD_GetAttributes reports.
struct HidAttributes {
  std::uint16_t VendorID = 0;
  std::uint16_t ProductID = 0;

  friend bool operator==(const HidAttributes&, const HidAttributes&) = default;
};

// The report IDs of a collection's input reports. Every collection of a node gets every input
// report of the node, so a reader keeps only those whose byte 0 its collection's set holds. A
// collection that uses no report IDs holds every ID when it is alone on its node (byte 0 is then
// data) and none when other collections share the node.
class HidReportIds {
 public:
  void Add(std::uint8_t id) { bits_[id / 64] |= std::uint64_t{1} << (id % 64); }
  void AddAll() { bits_.fill(~std::uint64_t{0}); }
  bool Contains(std::uint8_t id) const { return (bits_[id / 64] >> (id % 64)) & 1; }

  friend bool operator==(const HidReportIds&, const HidReportIds&) = default;

 private:
  std::array<std::uint64_t, 4> bits_{};
};

struct HidInterface {
  std::string path;  // the node's path, e.g. /dev/hidraw3
  HidAttributes attributes;
  HidCaps caps;
  HidReportIds inputReportIds;
};

enum class HidAccess { Read, Write };

// An open HID interface. Every call is safe from any thread.
class HidHandle {
 public:
  virtual ~HidHandle() = default;

  // Sends report (byte 0 = report ID) as a feature report; false when it did not reach the device.
  virtual bool SetFeature(std::span<const std::uint8_t> report) = 0;

  // Blocks until the next input report arrives and copies up to buffer.size() bytes of it into
  // buffer (byte 0 = report ID). Returns how many bytes it copied: a report shorter than the
  // buffer leaves the rest of the buffer as it was, and only those bytes are the report. Nothing
  // on a failure (the device is gone, the handle is not open for reading) or once Wake was
  // called.
  virtual std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) = 0;

  // Makes a blocked Read fail at once, and every later Read too: used to bring the input monitor
  // down at the end of the process.
  virtual void Wake() = 0;
};

enum class HidChangeKind { Arrival, RemoveComplete };

struct HidChange {
  HidChangeKind kind;
  std::string path;  // the node's path, as HidInterface::path
};

// The HID interfaces of the system. Called from the window thread only, except Open's handles.
class HidBus {
 public:
  virtual ~HidBus() = default;

  // The interfaces present now, in a stable order (by node number, then collection order). An
  // empty entry is an interface whose description could not be read: it still takes its index.
  virtual std::vector<std::optional<HidInterface>> Interfaces() = 0;

  // Opens an interface's node; nullptr when the open fails.
  virtual std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) = 0;

  // Asks for arrival and removal notifications of HID interfaces. Every call counts as one
  // registration; notifications flow from the first one on, each delivered once.
  virtual void RegisterForChanges() = 0;

  // A descriptor that polls readable while notifications wait (for the window's event loop);
  // -1 before the first registration.
  virtual int ChangeDescriptor() = 0;

  // The notifications that arrived since the last call, oldest first.
  virtual std::vector<HidChange> TakeChanges() = 0;
};

// The Linux backend: libudev enumeration of hidraw nodes, report descriptors parsed into
// collections, hidraw reads and HIDIOCSFEATURE.
std::unique_ptr<HidBus> MakeHidrawBus();

}  // namespace korvane
