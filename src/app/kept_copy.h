// A copy of a user's file kept beside it before the program replaces its contents wholesale (the
// Defaults reset of config.ini and Macro.dat): <file>.<why>-YYYYMMDD-HHMMSS, with -2, -3, ... when
// that name is taken. The original stays where it was; only a copy is made.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvane {

// The copy's path; an empty path when there was no file to keep; nothing when the copy could not
// be made (logged with errno and the path).
std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& file, std::string_view why);

}  // namespace korvane
