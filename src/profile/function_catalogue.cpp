/*
 * Turns a function code's catalogue row into its download mapping, empty when nothing is sent.
 */
#include "profile/function_catalogue.h"

namespace korvane {

DeviceMapping DeviceCodeFor(FunctionCode f) {
  const FunctionRow* row = FunctionRowOf(f);
  if (!row || row->device == NotSent) return {};
  return {true, static_cast<DeviceCode>(row->device), row->dpiStep};
}

}  // namespace korvane
