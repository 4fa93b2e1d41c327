#include "device/feature_reports.h"

#include <array>

#include "device/device_state.h"
#include "profile/profile.h"

namespace korvane {

void SendFeatureReport(std::uint8_t command, std::uint8_t index, std::uint8_t value) {
  std::shared_ptr<HidHandle> write = DeviceLink.WriteHandle.load();
  if (!write) return;
  const std::size_t length = DeviceLink.WriteCaps.load().FeatureReportByteLength;
  // A collection that declares a longer report than the buffer would make us send bytes we do
  // not have.
  if (length > FeatureReportSize) return;
  std::array<std::uint8_t, FeatureReportSize> report{};
  report[0] = FeatureReportId;
  report[1] = command;
  report[2] = index;
  report[3] = value;
  write->SetFeature(std::span<const std::uint8_t>(report.data(), length));
}

void SendDpiLed(std::int32_t level, std::uint8_t step, std::uint8_t led) {
  SendFeatureReport(DpiLedCommand, static_cast<std::uint8_t>(level), DpiLedValue(step, led));
}

std::uint8_t DownloadedDpiStepAt(std::int32_t level) {
  if (level < 0 || level >= DpiLevelCount) return 0;
  return DownloadedDpiStep[static_cast<std::size_t>(level)];
}

}  // namespace korvane
