// A skin value split into its seven fields: joined again with commas the fields give the value
// back (short values pad with empty fields), and only a value with more than six commas shows
// the message.
//
// Input: the value.
#include <algorithm>
#include <cstdint>
#include <string>

#include "check.h"
#include "device/window_hooks.h"
#include "skin/ini_fields.h"
#include "skin/skin_messages.h"

namespace {
int Messages = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvane::BindWindowHooks({.showMessageBox = [](std::string_view) { ++Messages; }});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const int before = Messages;
  const korvane::IniFields fields = korvane::SplitIniFields(value);
  const auto commas = std::count(value.begin(), value.end(), ',');

  std::string joined = fields[0];
  for (int i = 1; i < korvane::IniFieldCount; ++i) joined += "," + fields[i];
  // The value followed by the commas of the fields it did not have.
  FUZZ_CHECK(joined == value + std::string(static_cast<std::size_t>(std::max<long>(0, 6 - commas)), ','));
  for (int i = 0; i + 1 < korvane::IniFieldCount; ++i) FUZZ_CHECK(fields[i].find(',') == std::string::npos);
  FUZZ_CHECK((Messages - before == 1) == (commas > 6));
  FUZZ_CHECK(Messages - before <= 1);
  return 0;
}
