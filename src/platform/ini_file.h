// Private-profile (INI) files: the Windows profile-string functions over a file, with the reading
// and editing rules of ini_text.h.
//
// Reading reads the file anew on each call and never writes; a missing file reads as empty.
//
// Writing is read, edit, replace:
//   - the file is replaced atomically: a temporary file in the same folder, flushed to the disk,
//     renamed over the target, then the folder flushed, so a crash, a kill or a power cut never
//     leaves a truncated file; a write into a missing folder fails and changes nothing;
//   - the temporary file gets the mode of the file it replaces; a new file is created with
//     0666 less the umask, as any new file;
//   - a file that is read-only (not writable by us, or without any write permission bit, like the
//     read-only attribute on Windows) is never replaced: the write fails;
//   - writers are serialised within the process (a mutex) and between processes (flock on
//     "<file>.lock" beside the file, held from the read to the rename), so korvane, korvane-demo
//     and korvanectl sharing one folder never lose each other's keys;
//   - every failed write is logged with its file and errno.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace korvane {

// Puts at most size - 1 characters of the value (or of def) into buffer, as the fixed buffer of
// the Windows call would hold them before its NUL, and returns the number of characters put there.
// size 0 puts nothing and returns 0. A missing file gives the default.
std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string& buffer, std::size_t size,
                                    const std::filesystem::path& file);

// Sets one key, creating file, section and key as needed. Returns false when nothing was written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

// Sets several keys of one section in one replacement of the file: the file ends as the same
// writes one by one would leave it, and a reader sees the section before or after, never half
// written. A refused key is logged and skipped. Returns false when some key was not written.
bool WritePrivateProfileStrings(std::string_view section,
                                std::span<const std::pair<std::string, std::string>> keys,
                                const std::filesystem::path& file);

}  // namespace korvane
