// Private-profile (INI) files with the behaviour of the Windows profile-string functions, so that
// config.ini, exported profiles and macro files made by the Windows program read and write alike.
//
// Reading (one call = one look-up, the file is read anew each time):
//   - a UTF-8 BOM is skipped; LF, CRLF and a last line without a line end read alike;
//   - section and key names match without regard to ASCII case; the first matching section and
//     the first matching key in it win;
//   - blanks (space, tab) around section names, key names and values are trimmed;
//   - a value is everything after the first '=' (so "a=b=c" reads "b=c"); one matching pair of
//     '"' or '\'' around the whole value is stripped;
//   - lines starting with ';' are comments, lines without '=' hold no value;
//   - a missing file, section or key, or an empty key name, gives the default.
// Sizes count characters as the wide-character API does: one per UTF-16 code unit, so a character
// outside the Basic Multilingual Plane counts two. A character is never cut in half.
//
// Writing replaces only the line of the key (or adds one) and keeps every other byte:
//   - a new key goes right after the last non-blank line of its section, a new section at the end;
//   - a missing file is created with CRLF line ends ("[sec]\r\nkey=value\r\n"); an existing file
//     keeps its line-end style and its BOM;
//   - the file is replaced atomically (temporary file in the same folder, then rename), so a crash
//     or kill never leaves a truncated file; a write into a missing folder fails and changes nothing.
// Calls from several threads are serialised, so two writers never lose each other's keys.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// Puts at most size - 1 characters of the value (or of def) into buffer, as the fixed buffer of
// the Windows call would hold them before its NUL, and returns the number of characters put there.
// size 0 puts nothing and returns 0.
std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string& buffer, std::size_t size,
                                    const std::filesystem::path& file);

// Sets one key, creating file, section and key as needed. Returns false when nothing was written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

}  // namespace korvane
