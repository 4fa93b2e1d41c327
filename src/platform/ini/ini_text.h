// Private-profile (INI) text in memory, read and edited with the behaviour of the Windows
// profile-string functions, so that config.ini, exported profiles and macro files made by the
// Windows program read and write alike. The file functions of ini_file.h are this layer over a
// file's bytes.
//
// Reading:
//   - a UTF-8 BOM is skipped; LF, CRLF and a last line without a line end read alike;
//   - section and key names match without regard to ASCII case; the first matching section and
//     the first matching key in it win;
//   - blanks (space, tab) around section names, key names and values are trimmed;
//   - a value is everything after the first '=' (so "a=b=c" reads "b=c"); one matching pair of
//     '"' or '\'' around the whole value is stripped;
//   - lines starting with ';' are comments, lines without '=' hold no value;
//   - a missing section or key, or an empty key name, gives the default.
// Sizes count characters as the wide-character API does: one per UTF-16 code unit, so a character
// outside the Basic Multilingual Plane counts two. A character is never cut in half.
//
// Writing replaces only the line of the key (or adds one) and keeps every other byte:
//   - a new key goes right after the last non-blank line of its section, a new section at the end;
//   - an empty text becomes "[sec]\r\nkey=value\r\n"; other text keeps its line-end style (that of
//     its first line end, CRLF when it has none) and its BOM;
//   - a last line without a line end gets one before anything is added after it; a last line that
//     ends in a lone CR gets only the LF, so the CR does not become part of its value;
//   - refused (nothing written): a line break in a name or value, an empty key, and names a read
//     could not find again: blanks around a section or key name, '=' in a key, a key that starts
//     with ';' (a comment) or '[' (a section header when a ']' follows on its line).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Puts at most size - 1 characters of the value of key in section of text (or of def) into
// buffer, as the fixed buffer of the Windows call would hold them before its NUL, and returns the
// number of characters put there. size 0 puts nothing and returns 0. Like the Windows call,
// trailing spaces of the default are dropped.
std::size_t GetProfileString(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view def, std::string& buffer, std::size_t size);

// The value of key in section, quotes stripped, whole; none when the section, the key or its '='
// is missing (or the key name is empty).
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

// The key lines of the first section named section, in file order: each name with its value as
// FindProfileValue gives it (none without '='). For reading many keys of one section in one pass:
// the first entry whose name matches (ProfileNamesMatch) is the one FindProfileValue finds.
struct ProfileKeyLine {
  std::string_view name;
  std::optional<std::string_view> value;
};
std::vector<ProfileKeyLine> ProfileSectionKeys(std::string_view text, std::string_view section);

// Names compared as the reading does: without regard to ASCII case.
bool ProfileNamesMatch(std::string_view a, std::string_view b);

// Whether a write of these names and value is taken (see above for what is refused).
bool AcceptsProfileString(std::string_view section, std::string_view key, std::string_view value);

// The text with one key set, the section and the key added as needed; none when the write is
// refused.
std::optional<std::string> WriteProfileString(std::string_view text, std::string_view section,
                                              std::string_view key, std::string_view value);

// WriteProfileString, where a key line found also takes key's spelling ("Steam=2" set as "STEAM"
// becomes "STEAM=2" in its place): for files of our own whose names are shown as last written.
std::optional<std::string> WriteRespelledProfileString(std::string_view text, std::string_view section,
                                                       std::string_view key, std::string_view value);

// The text without any line of key in the first section named section (line ends included);
// every other byte stays. The text as it is when there is no such line.
std::string RemoveProfileKey(std::string_view text, std::string_view section, std::string_view key);

}  // namespace korvane
