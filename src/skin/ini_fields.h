// One value of a skin INI file, split into its seven comma-separated fields.
//
//   "1,120,40,80,24,Apply,0"  ->  "1" "120" "40" "80" "24" "Apply" "0"
//   "Apply"                   ->  "Apply" and six empty fields
//   "a,b,c,d,e,f,g,h"         ->  "a" .. "f" and "g,h" (the seventh field keeps the rest), plus
//                                 the message "加载ini错误！" for more than six commas
//   "a,b"                     ->  "a" "b" and five empty fields (a short value fills the fields
//                                 it has, in order)
//
// Fields are not trimmed: " Apply" keeps its space. The INI reading itself trims the whole value.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

constexpr int IniFieldCount = 7;
using IniFields = std::array<std::string, IniFieldCount>;

// Splits a value as described above. Shows IniErrorMessage in a message box when it has more than
// six commas.
IniFields SplitIniFields(std::string_view value);

// Reads key `index` (decimal, no leading zeros) of `section` in `file` (at most 259 characters; a
// missing key or section reads as empty) and splits it. A missing file runs HandleMissingSkinFile
// and gives nothing, so that the caller goes no further.
std::optional<IniFields> ReadIniFields(const std::filesystem::path& file, std::string_view section,
                                       int index);

}  // namespace korvane
