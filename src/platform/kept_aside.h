// Copies of a user's file kept beside it, never in its place: a damaged config.ini or Macro.dat
// before it is replaced, both files before the Defaults reset. The name is
// <file>.<why>-YYYYMMDD-HHMMSS, with -2, -3, ... when that name is taken, so that two in one second
// get two names.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvane {

// A free name beside `file` for a copy kept because of `why` ("damaged", "before-defaults").
std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view why);

// The copy's path; an empty path when there was no file to keep; nothing when the copy could not
// be made (logged with errno and the path).
std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& file, std::string_view why);

}  // namespace korvane
