/*
 * Reads one numbered value of a skin file and cuts it at its commas into a fixed set of fields,
 * with a message to the user when there are too many commas.
 */
#include "skin/ini_fields.h"

#include <algorithm>
#include <system_error>

#include "device/window_hooks.h"
#include "platform/ini/ini_file.h"
#include "skin/skin_messages.h"

namespace korvane {

// The value buffer of the reading call: 259 characters and the terminating NUL.
constexpr std::size_t SkinValueBufferSize = 260;

IniFields SplitIniFields(std::string_view value) {
  // Only a warning: the split below still runs, and seven commas leave the last one inside the
  // seventh field.
  if (std::count(value.begin(), value.end(), ',') > IniFieldCount - 1) ShowMessageBox(IniErrorMessage);

  IniFields fields;
  for (int f = 0; f < IniFieldCount - 1; ++f) {
    std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
      fields[f] = value;
      return fields;
    }
    fields[f] = value.substr(0, comma);
    value.remove_prefix(comma + 1);
  }
  fields[IniFieldCount - 1] = value;
  return fields;
}

std::optional<IniFields> ReadIniFields(const std::filesystem::path& file, std::string_view section,
                                       int index) {
  // With an error code exists does not throw; a path that cannot be examined counts as missing.
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    HandleMissingSkinFile(file);
    return std::nullopt;
  }
  std::string value;
  GetPrivateProfileString(section, std::to_string(index), "", value, SkinValueBufferSize, file);
  return SplitIniFields(value);
}

}  // namespace korvane
