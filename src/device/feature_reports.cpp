#include "device/feature_reports.h"

#include <array>

#include "device/driver.h"
#include "profile/profile.h"

namespace korvane {
namespace {

struct OpenLink {
  std::shared_ptr<HidHandle> write;
  const MouseModel* model = nullptr;
};

// The handle first: the model is stored before it, so a handle comes with its model (a reset in
// between leaves none, and nothing is sent).
OpenLink LoadLink(const DeviceLinkRecord& record) {
  OpenLink link{record.WriteHandle.load()};
  if (link.write) link.model = record.Model.load();
  if (!link.model) link.write = nullptr;
  return link;
}

void Send(const DeviceLinkRecord& record, const OpenLink& link, MouseCommand command, std::uint8_t index,
          std::uint8_t value) {
  if (!link.write) return;
  const std::size_t length = record.WriteCaps.load().FeatureReportByteLength;
  // A collection that declares a longer report than the buffer would make us send bytes we do
  // not have.
  if (length > FeatureReportSize) return;
  std::array<std::uint8_t, FeatureReportSize> report{};
  report[0] = link.model->featureReportId;
  report[1] = CommandByte(*link.model, command);
  report[2] = index;
  report[3] = value;
  link.write->SetFeature(std::span<const std::uint8_t>(report.data(), length));
}

}  // namespace

void Driver::SendFeatureReport(MouseCommand command, std::uint8_t index, std::uint8_t value) {
  Send(DeviceLink, LoadLink(DeviceLink), command, index, value);
}

void Driver::SendButtonMap(int button, std::uint8_t code) {
  if (button < 1 || button > ButtonCount) return;
  const OpenLink link = LoadLink(DeviceLink);
  if (!link.write) return;
  Send(DeviceLink, link, MouseCommand::ButtonMap, link.model->buttonHardwareIndex[static_cast<std::size_t>(button)],
       code);
}

void Driver::SendDpiLed(std::int32_t level, std::uint8_t step, std::uint8_t led) {
  SendFeatureReport(MouseCommand::DpiLed, static_cast<std::uint8_t>(level), DpiLedValue(step, led));
}

std::uint8_t Driver::DownloadedDpiStepAt(std::int32_t level) const {
  if (level < 0 || level >= DpiLevelCount) return 0;
  return DownloadedDpiStep[static_cast<std::size_t>(level)];
}

}  // namespace korvane
