#include "device/feature_reports.h"

#include <array>

#include "device/device_state.h"
#include "profile/profile.h"

namespace korvane {
namespace {

struct OpenLink {
  std::shared_ptr<HidHandle> write;
  const MouseModel* model = nullptr;
};

// The handle first: the model is stored before it, so a handle comes with its model (a reset in
// between leaves none, and nothing is sent).
OpenLink LoadLink() {
  OpenLink link{DeviceLink.WriteHandle.load()};
  if (link.write) link.model = DeviceLink.Model.load();
  if (!link.model) link.write = nullptr;
  return link;
}

void Send(const OpenLink& link, MouseCommand command, std::uint8_t index, std::uint8_t value) {
  if (!link.write) return;
  const std::size_t length = DeviceLink.WriteCaps.load().FeatureReportByteLength;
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

void SendFeatureReport(MouseCommand command, std::uint8_t index, std::uint8_t value) {
  Send(LoadLink(), command, index, value);
}

void SendButtonMap(int button, std::uint8_t code) {
  if (button < 1 || button > ButtonCount) return;
  const OpenLink link = LoadLink();
  if (!link.write) return;
  Send(link, MouseCommand::ButtonMap, link.model->buttonHardwareIndex[static_cast<std::size_t>(button)], code);
}

void SendDpiLed(std::int32_t level, std::uint8_t step, std::uint8_t led) {
  SendFeatureReport(MouseCommand::DpiLed, static_cast<std::uint8_t>(level), DpiLedValue(step, led));
}

std::uint8_t DownloadedDpiStepAt(std::int32_t level) {
  if (level < 0 || level >= DpiLevelCount) return 0;
  return DownloadedDpiStep[static_cast<std::size_t>(level)];
}

}  // namespace korvane
