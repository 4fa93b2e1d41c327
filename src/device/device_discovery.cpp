#include "device/device_discovery.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string>

#include "device/driver.h"
#include "device/mouse_model.h"
#include "device/udev_rule.h"
#include "device/window_hooks.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/log.h"

namespace korvane {
namespace {

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// The model of an interface with this pair: with an override only the override's pair is the
// mouse, with today's mouse's layout.
const MouseModel* ModelOf(const std::optional<HidAttributes>& identityOverride, std::span<const MouseModel> models,
                          const HidAttributes& identity) {
  if (const std::optional<HidAttributes>& pair = identityOverride) return identity == *pair ? &SupportedMouse : nullptr;
  return MouseModelFor(identity, models);
}

std::optional<std::uint16_t> ParseHex16(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void Driver::SetMouseIdentity(std::optional<HidAttributes> identity) { IdentityOverride = identity; }

std::vector<HidAttributes> Driver::SearchedPairs() const {
  if (const std::optional<HidAttributes> pair = IdentityOverride) return {*pair};
  return PairsOf(SearchedModels);
}

void Driver::SetSearchedModels(std::span<const MouseModel> models) {
  SearchedModels = models.empty() ? std::span<const MouseModel>(MouseModels) : models;
}

const MouseModel& Driver::LinkedModelOrDefault() const {
  const MouseModel* model = DeviceLink.Model.load();
  return model ? *model : SupportedMouse;
}

std::optional<HidAttributes> ReadIdentityOverride(const std::filesystem::path& file) {
  // Read once; a device.ini that cannot be read is logged by the read and leaves the built-in pair.
  std::string text, vendor, product;
  int error = 0;
  ReadIniFile(file, text, error);
  GetProfileString(text, "Device", "VendorID", "", vendor, 64);
  GetProfileString(text, "Device", "ProductID", "", product, 64);
  if (vendor.empty() && product.empty()) return std::nullopt;
  const std::optional<std::uint16_t> v = ParseHex16(vendor), p = ParseHex16(product);
  if (!v || !p) {
    LogFailure(Fault::System, "the built-in mouse identity stays: [Device] VendorID and ProductID must both be "
                            "hexadecimal numbers up to FFFF in", file.string(), EINVAL);
    return std::nullopt;
  }
  return HidAttributes{*v, *p};
}

std::uint8_t Driver::FindMouse() {
  HidBus* bus = HidSystem.load();
  if (!bus) return DeviceLink.DevicePresent;
  const std::vector<std::optional<HidInterface>> interfaces = bus->Interfaces();
  const std::size_t count = std::min<std::size_t>(interfaces.size(), MaxInterfaceIndex);
  // Assigned by this search, whether the open succeeded or not.
  bool readAssigned = false;
  bool writeAssigned = false;
  // The model of the collections assigned so far: read and write belong to one mouse.
  const MouseModel* found = nullptr;
  for (std::size_t index = 0; index < count; ++index) {
    if (!interfaces[index]) continue;
    const HidInterface& hid = *interfaces[index];
    DeviceLink.DevicePresent = 0;
    const MouseModel* model = ModelOf(IdentityOverride, SearchedModels, hid.attributes);
    if (!model || (found && model != found)) continue;

    DeviceLink.DevicePresent = 1;
    DeviceLink.DevicePath = hid.path;
    bus->RegisterForChanges();
    const HidCaps& caps = hid.caps;
    if (caps.UsagePage == model->readUsagePage) {
      // The mouse's other 0xFF00 collections are looked at but never opened.
      if (caps.Usage != model->vendorUsage) continue;
      found = model;
      DeviceLink.Model = model;
      DeviceLink.ReadCaps = caps;
      DeviceLink.ReadReportIds = std::make_shared<const HidReportIds>(hid.inputReportIds);
      DeviceLink.ReadHandle = bus->Open(hid.path, HidAccess::Read);
      readAssigned = true;
    }
    if (caps.UsagePage == model->writeUsagePage && caps.Usage == model->vendorUsage) {
      found = model;
      DeviceLink.Model = model;
      DeviceLink.WriteCaps = caps;
      DeviceLink.WriteHandle = bus->Open(hid.path, HidAccess::Write);
      writeAssigned = true;
    }
    if (readAssigned && writeAssigned) break;
  }
  return DeviceLink.DevicePresent;
}

void Driver::ReleaseMouse() {
  std::shared_ptr<HidHandle> read = DeviceLink.ReadHandle.load();
  DeviceLink.ReadHandle.store(nullptr);
  DeviceLink.WriteHandle.store(nullptr);
  if (read) read->Wake();
}

bool Driver::MouseOpened() const {
  return DeviceLink.DevicePresent == 1 && DeviceLink.ReadHandle.load() && DeviceLink.WriteHandle.load();
}

bool Driver::OnDeviceChange(const HidChange& change) {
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
