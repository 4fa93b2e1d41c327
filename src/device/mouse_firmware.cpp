#include "device/mouse_firmware.h"

#include <initializer_list>
#include <iterator>

namespace korvane {
namespace {

// A vendor collection of seven data bytes: its usage page, usage and report ID are the model's
// (the bytes marked), every other byte as the mouse declares it.
Report VendorCollection(std::uint16_t page, std::uint16_t usage, std::uint8_t reportId, std::uint8_t main) {
  return {
      0x06, static_cast<std::uint8_t>(page & 0xFF), static_cast<std::uint8_t>(page >> 8),  // Usage Page (page)
      0x09, static_cast<std::uint8_t>(usage),                                               // Usage (usage)
      0xA1, 0x01,        // Collection (Application)
      0x85, reportId,    //   Report ID (reportId)
      0x15, 0x00,        //   Logical Minimum (0)
      0x26, 0xFF, 0x00,  //   Logical Maximum (255)
      0x75, 0x08,        //   Report Size (8)
      0x95, 0x07,        //   Report Count (7)
      0x09, 0x01,        //   Usage (1)
      main, 0x02,        //   Input or Feature (Data, Variable, Absolute)
      0xC0,              // End Collection
  };
}

constexpr std::uint8_t InputItem = 0x81;
constexpr std::uint8_t FeatureItem = 0xB1;

constexpr std::uint8_t PointerCollection[] = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x02,  // Usage (Mouse)
    0xA1, 0x01,  // Collection (Application)
    0x85, 0x01,  //   Report ID (1)
    0x09, 0x01,  //   Usage (Pointer)
    0xA1, 0x00,  //   Collection (Physical)
    0x05, 0x09,  //     Usage Page (Button)
    0x19, 0x01,  //     Usage Minimum (1)
    0x29, 0x03,  //     Usage Maximum (3)
    0x15, 0x00,  //     Logical Minimum (0)
    0x25, 0x01,  //     Logical Maximum (1)
    0x95, 0x03,  //     Report Count (3)
    0x75, 0x01,  //     Report Size (1)
    0x81, 0x02,  //     Input (Data, Variable, Absolute)
    0x95, 0x01,  //     Report Count (1)
    0x75, 0x05,  //     Report Size (5)
    0x81, 0x01,  //     Input (Constant): padding
    0x05, 0x01,  //     Usage Page (Generic Desktop)
    0x09, 0x30,  //     Usage (X)
    0x09, 0x31,  //     Usage (Y)
    0x15, 0x81,  //     Logical Minimum (-127)
    0x25, 0x7F,  //     Logical Maximum (127)
    0x75, 0x08,  //     Report Size (8)
    0x95, 0x02,  //     Report Count (2)
    0x81, 0x06,  //     Input (Data, Variable, Relative)
    0xC0,        //   End Collection
    0xC0,        // End Collection
};

constexpr std::uint8_t PointerReportId = 1;
constexpr std::uint8_t HostCode = 31;

Report Join(std::initializer_list<Report> parts) {
  Report out;
  for (const Report& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

Report MouseFirmware::InputReport(std::uint8_t code) const {
  Report r(InputReportLength, 0);
  r[0] = model_.inputReportId;
  r[1] = code;
  return r;
}

Report MouseFirmware::InputCollectionDescriptor(const MouseModel& model) {
  return VendorCollection(model.readUsagePage, model.vendorUsage, model.inputReportId, InputItem);
}
Report MouseFirmware::FeatureCollectionDescriptor(const MouseModel& model) {
  return VendorCollection(model.writeUsagePage, model.vendorUsage, model.featureReportId, FeatureItem);
}
Report MouseFirmware::VendorDescriptor(const MouseModel& model) {
  return Join({InputCollectionDescriptor(model), FeatureCollectionDescriptor(model)});
}
Report MouseFirmware::CompositeDescriptor(const MouseModel& model) {
  return Join({Report(std::begin(PointerCollection), std::end(PointerCollection)), InputCollectionDescriptor(model),
               FeatureCollectionDescriptor(model)});
}

Report MouseFirmware::PointerReport(std::int8_t dx, std::int8_t dy) {
  return {PointerReportId, 0, static_cast<std::uint8_t>(dx), static_cast<std::uint8_t>(dy)};
}

bool MouseFirmware::TakeFeature(std::span<const std::uint8_t> report) {
  if (report.size() != FeatureReportLength || report[0] != model_.featureReportId) return false;
  if (featureLog_.size() == FeatureLogKept) featureLog_.pop_front();
  featureLog_.emplace_back(report.begin(), report.end());
  ++featuresTaken_;
  const std::uint8_t command = report[1], index = report[2], value = report[3];
  EmulatedFirmware& f = state_;
  f.closed = false;
  const MouseCommands& commands = model_.commands;
  if (command == commands.buttonMap) {
    if (index >= 1 && index < f.buttonMap.size()) f.buttonMap[index] = value;
    if (value == HostCode) f.awaitingConfirmation = true;
  } else if (command == commands.wheel) {
    f.wheel = index;
  } else if (command == commands.dpiLed) {
    f.dpiLevel = index;
    f.dpiStep = static_cast<std::uint8_t>((value >> 4) - 8);
    f.ledMode = value & 0x0F;
  } else if (command == commands.close) {
    f.closed = true;
  }
  return true;
}

bool MouseFirmware::Reports(std::uint8_t hardwareIndex) const {
  return hardwareIndex >= 1 && hardwareIndex < state_.buttonMap.size() && state_.buttonMap[hardwareIndex] == HostCode;
}

std::optional<Report> MouseFirmware::Press(std::uint8_t hardwareIndex) {
  if (!Reports(hardwareIndex)) return std::nullopt;
  if (state_.awaitingConfirmation) {
    state_.awaitingConfirmation = false;
    confirmingButton_ = hardwareIndex;
    return InputReport(0);
  }
  return InputReport(static_cast<std::uint8_t>(model_.pressCodeBase + hardwareIndex));
}

std::optional<Report> MouseFirmware::Release(std::uint8_t hardwareIndex) {
  if (!Reports(hardwareIndex)) return std::nullopt;
  if (confirmingButton_ == hardwareIndex) {
    confirmingButton_ = 0;
    return std::nullopt;
  }
  return InputReport(0);
}

void MouseFirmware::Replugged() {
  state_.closed = false;
  state_.awaitingConfirmation = false;
  confirmingButton_ = 0;
}

}  // namespace korvane
