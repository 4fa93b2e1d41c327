// Buttons bound to macros. A button names a macro by its slot (function 41 + i plays macro i),
// and deleting macro j moves the macros after it down one slot. So that no button silently plays
// another macro, every binding follows its macro, in memory and in every profile of config.ini:
//
//   bound to (n macros before the delete)   becomes
//   macro i < j                             41 + i, unchanged
//   macro j, the deleted one                0, no function: the button does nothing
//   macro i, j < i < n                      41 + i - 1, the slot its macro moved to
//   41 + i with i >= n (no macro)           unchanged: it named no macro and still names none
//
// A macro button never is a left click, so freeing one never takes the left click away. A profile
// that already had no left click at all (edited by hand, imported) gets one out of the delete:
// its first freed button becomes the left click instead of doing nothing.
#pragma once

#include <cstdint>
#include <filesystem>

#include "profile/function_catalogue.h"
#include "profile/profile_state.h"

namespace korvane {

constexpr FunctionCode NoFunction = 0;

// The code a button bound to f holds after macro deleted (0-based) of count macros was deleted,
// before the left-click repair.
FunctionCode FunctionAfterMacroDelete(FunctionCode f, int deleted, int count);

// Applies the table above to profile, in memory.
void FollowMacroDelete(Profile& profile, int deleted, int count);

// Applies the table above to CurrentProfile and to the profile sections Config1..Config7 of file
// (and the section of CurrentProfileNumber when it lies outside 1..7), writing only the keys that
// change; sections that are not there stay absent. Returns false, after a log line, when a write
// failed. The factory presets (CfgReset) are never written.
bool FollowMacroDelete(int deleted, int count, const std::filesystem::path& file);

}  // namespace korvane
