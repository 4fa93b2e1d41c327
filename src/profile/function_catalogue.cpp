#include "profile/function_catalogue.h"

namespace korvane {

DeviceMapping DeviceCodeFor(FunctionCode f) {
  if (f == DpiCycleFunction) return {true, HostFunctionCode, DpiCycleWrap};
  if (f == DpiUpFunction) return {true, HostFunctionCode, DpiCycleUp};
  if (f == DpiDownFunction) return {true, HostFunctionCode, DpiCycleDown};
  if (f >= VolumeMuteFunction && f <= LastMacroFunction) return {true, HostFunctionCode, 0};
  if (f == LedToggleFunction) return {true, HostFunctionCode, 0};
  if (f >= 0 && f <= 5) return {true, static_cast<DeviceCode>(f), 0};
  if (f >= 11 && f <= 16) return {true, static_cast<DeviceCode>(f - 4), 0};
  if (f >= 21 && f <= 25) return {true, static_cast<DeviceCode>(f - 8), 0};
  return {};
}

}  // namespace korvane
