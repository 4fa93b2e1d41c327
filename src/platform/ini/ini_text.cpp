#include "platform/ini/ini_text.h"

#include <algorithm>
#include <vector>

namespace korvane {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

enum class LineKind { Blank, Comment, Section, Key };

struct Line {
  std::size_t begin = 0;   // first byte of the line
  std::size_t end = 0;     // one past its last byte, line end excluded
  std::size_t next = 0;    // first byte of the following line (line end included)
  LineKind kind = LineKind::Blank;
  std::string_view name;   // section or key name, trimmed
  std::optional<std::string_view> value;  // key value, trimmed; none without '='
};

std::size_t BodyStart(std::string_view text) { return text.starts_with(Utf8Bom) ? Utf8Bom.size() : 0; }

// The line that starts at pos, classified.
Line LineAt(std::string_view text, std::size_t pos) {
  Line line;
  line.begin = pos;
  std::size_t nl = text.find('\n', pos);
  line.next = nl == std::string_view::npos ? text.size() : nl + 1;
  line.end = nl == std::string_view::npos ? text.size() : nl;
  if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;

  std::string_view body = Trim(text.substr(line.begin, line.end - line.begin));
  if (body.empty()) {
    line.kind = LineKind::Blank;
  } else if (body.front() == ';') {
    line.kind = LineKind::Comment;
  } else if (body.front() == '[' && body.rfind(']') != std::string_view::npos) {
    line.kind = LineKind::Section;
    line.name = Trim(body.substr(1, body.rfind(']') - 1));
  } else {
    line.kind = LineKind::Key;
    std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) {
      line.name = body;
    } else {
      line.name = Trim(body.substr(0, eq));
      line.value = Trim(body.substr(eq + 1));
    }
  }
  return line;
}

// Length in bytes of the UTF-8 sequence that starts with lead (1 for stray bytes, which then
// count as one character each).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Copies up to maxUnits UTF-16 code units of text into out and returns how many were taken.
std::size_t CopyUnits(std::string_view text, std::size_t maxUnits, std::string& out) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t len = std::min(SequenceLength(static_cast<unsigned char>(text[pos])), text.size() - pos);
    std::size_t cost = len == 4 ? 2 : 1;
    if (units + cost > maxUnits) break;
    units += cost;
    pos += len;
  }
  out.assign(text.substr(0, pos));
  return units;
}

std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }


// What ends a line added after the last one: its own line end when it has none yet. A lone CR
// there only lacks its LF; a CR LF after it would leave the CR inside that line.
std::string_view EndOfLastLine(std::string_view text, std::string_view eol) {
  if (text.size() <= BodyStart(text) || text.back() == '\n') return {};
  return text.back() == '\r' ? "\n" : eol;
}

}  // namespace

bool AcceptsProfileString(std::string_view section, std::string_view key, std::string_view value) {
  // A line break inside a name or value would write lines nobody asked for.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  // The line "[section]" and, below it, the line "key=..." must be found again under these names.
  if (Trim(section) != section || key.empty() || Trim(key) != key) return false;
  // A key line that starts with '[' reads as a section header as soon as a ']' follows anywhere
  // on it, in the key or in the value.
  return key.find('=') == std::string_view::npos && key.front() != ';' && key.front() != '[';
}

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  if (key.empty()) return std::nullopt;
  // One pass that stops at the key or at the end of the first matching section: a profile load
  // reads twenty keys, each from the whole text.
  bool inSection = false;
  for (std::size_t pos = BodyStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    if (line.kind == LineKind::Section) {
      if (inSection) return std::nullopt;
      inSection = SameName(line.name, section);
    } else if (inSection && line.kind == LineKind::Key && SameName(line.name, key)) {
      return line.value ? std::optional(StripQuotes(*line.value)) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<ProfileKeyLine> ProfileSectionKeys(std::string_view text, std::string_view section) {
  std::vector<ProfileKeyLine> keys;
  bool inSection = false;
  for (std::size_t pos = BodyStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    if (line.kind == LineKind::Section) {
      if (inSection) break;
      inSection = SameName(line.name, section);
    } else if (inSection && line.kind == LineKind::Key) {
      keys.push_back({line.name, line.value ? std::optional(StripQuotes(*line.value)) : std::nullopt});
    }
  }
  return keys;
}

bool ProfileNamesMatch(std::string_view a, std::string_view b) { return SameName(a, b); }

std::size_t GetProfileString(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view def, std::string& buffer, std::size_t size) {
  buffer.clear();
  if (size == 0) return 0;
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  std::string_view value = FindProfileValue(text, section, key).value_or(def);
  return CopyUnits(value, size - 1, buffer);
}

namespace {

// WriteProfileString; with respelled, a key line found takes key's spelling.
std::optional<std::string> WriteKey(std::string_view text, std::string_view section, std::string_view key,
                                    std::string_view value, bool respelled) {
  if (!AcceptsProfileString(section, key, value)) return std::nullopt;

  const std::string keyLine = std::string(key) + "=" + std::string(value);
  if (text.empty()) return "[" + std::string(section) + "]\r\n" + keyLine + "\r\n";

  // The text's own line-end style: that of its first line end, CRLF when it has none yet.
  std::size_t firstNl = text.find('\n');
  std::string_view eol = (firstNl == std::string_view::npos || (firstNl > 0 && text[firstNl - 1] == '\r'))
                             ? "\r\n"
                             : "\n";

  // One pass without a list of lines: a file of a million blank lines costs one scan a key, not
  // a million parsed lines.
  bool inSection = false;
  std::optional<Line> anchor;  // the header or the last non-blank line of the section
  for (std::size_t pos = BodyStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    if (line.kind == LineKind::Section) {
      if (inSection) break;
      inSection = SameName(line.name, section);
      if (inSection) anchor = line;
    } else if (inSection && line.kind == LineKind::Key && SameName(line.name, key)) {
      std::string out(text);
      // The key keeps its spelling in the text, as the Windows call keeps it.
      out.replace(line.begin, line.end - line.begin, std::string(respelled ? key : line.name) + "=" + std::string(value));
      return out;
    } else if (inSection && line.kind != LineKind::Blank) {
      anchor = line;
    }
  }
  std::string out(text);
  if (!anchor) {
    out += EndOfLastLine(text, eol);
    out += "[" + std::string(section) + "]";
    out += eol;
    out += keyLine;
    out += eol;
    return out;
  }
  std::string insert = keyLine + std::string(eol);
  if (anchor->next == text.size()) insert = std::string(EndOfLastLine(text, eol)) + insert;
  out.insert(anchor->next, insert);
  return out;
}

}  // namespace

std::optional<std::string> WriteProfileString(std::string_view text, std::string_view section,
                                              std::string_view key, std::string_view value) {
  return WriteKey(text, section, key, value, false);
}

std::optional<std::string> WriteRespelledProfileString(std::string_view text, std::string_view section,
                                                       std::string_view key, std::string_view value) {
  return WriteKey(text, section, key, value, true);
}

std::string RemoveProfileKey(std::string_view text, std::string_view section, std::string_view key) {
  std::string out(text.substr(0, BodyStart(text)));
  bool inSection = false, sectionSeen = false;
  for (std::size_t pos = BodyStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    if (line.kind == LineKind::Section) {
      inSection = !sectionSeen && SameName(line.name, section);
      sectionSeen = sectionSeen || inSection;
    }
    if (!(inSection && line.kind == LineKind::Key && SameName(line.name, key)))
      out += text.substr(line.begin, line.next - line.begin);
  }
  return out;
}

}  // namespace korvane
