#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// One reader or writer at a time: a write is read-modify-replace, and two of them interleaved
// would drop one key.
std::mutex FileMutex;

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

// Splits text (BOM already skipped by the caller through `from`) into classified lines.
std::vector<Line> ParseLines(std::string_view text, std::size_t from) {
  std::vector<Line> lines;
  std::size_t pos = from;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    std::size_t nl = text.find('\n', pos);
    line.next = nl == std::string_view::npos ? text.size() : nl + 1;
    line.end = nl == std::string_view::npos ? text.size() : nl;
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    pos = line.next;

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
    lines.push_back(line);
  }
  return lines;
}

// The lines of the first section named `section`: [first, last) indices into lines, first being
// the header. Returns false when there is no such section.
bool FindSection(const std::vector<Line>& lines, std::string_view section, std::size_t& first,
                 std::size_t& last) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, section)) continue;
    first = i;
    last = i + 1;
    while (last < lines.size() && lines[last].kind != LineKind::Section) ++last;
    return true;
  }
  return false;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, std::size_t first,
                                   std::size_t last, std::string_view key) {
  for (std::size_t i = first + 1; i < last; ++i)
    if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) return i;
  return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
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

// Writes data to a fresh temporary file beside target and renames it over target.
bool ReplaceFile(const std::filesystem::path& target, std::string_view data, mode_t mode) {
  std::string tmpl = target.string() + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

}  // namespace

std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string& buffer, std::size_t size,
                                    const std::filesystem::path& file) {
  buffer.clear();
  if (size == 0) return 0;
  // Like the Windows call, trailing spaces of the default are dropped.
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);

  std::optional<std::string> data;
  if (!key.empty()) {
    std::lock_guard lock(FileMutex);
    data = ReadWholeFile(file);
  }
  std::string_view value = def;
  if (data) {
    std::string_view text = *data;
    std::size_t from = text.starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
    std::vector<Line> lines = ParseLines(text, from);
    std::size_t first = 0, last = 0;
    if (FindSection(lines, section, first, last)) {
      std::optional<std::size_t> at = FindKey(lines, first, last, key);
      if (at && lines[*at].value) value = StripQuotes(*lines[*at].value);
    }
  }
  return CopyUnits(value, size - 1, buffer);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file) {
  // A line break inside a name or value would write lines nobody asked for.
  if (key.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;

  std::lock_guard lock(FileMutex);
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) return false;
  }

  mode_t mode = 0644;
  std::string text;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
    std::optional<std::string> data = ReadWholeFile(target);
    if (!data) return false;
    text = std::move(*data);
  } else if (errno != ENOENT) {
    return false;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string keyLine = std::string(key) + "=" + std::string(value);
  if (text.empty()) {
    text = "[" + std::string(section) + "]\r\n" + keyLine + "\r\n";
    return ReplaceFile(target, text, mode);
  }

  std::size_t from = std::string_view(text).starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
  std::vector<Line> lines = ParseLines(text, from);
  // The file's own line-end style: that of its first line end, CRLF when it has none yet.
  std::size_t firstNl = text.find('\n');
  std::string eol = (firstNl == std::string::npos || (firstNl > 0 && text[firstNl - 1] == '\r')) ? "\r\n" : "\n";

  std::size_t first = 0, last = 0;
  if (!FindSection(lines, section, first, last)) {
    if (text.size() > from && text.back() != '\n') text += eol;
    text += "[" + std::string(section) + "]" + eol + keyLine + eol;
    return ReplaceFile(target, text, mode);
  }
  if (std::optional<std::size_t> at = FindKey(lines, first, last, key)) {
    const Line& line = lines[*at];
    // The key keeps its spelling in the file.
    std::string replaced = std::string(line.name) + "=" + std::string(value);
    text.replace(line.begin, line.end - line.begin, replaced);
    return ReplaceFile(target, text, mode);
  }
  std::size_t after = first;
  for (std::size_t i = first + 1; i < last; ++i)
    if (lines[i].kind != LineKind::Blank) after = i;
  const Line& anchor = lines[after];
  std::string insert = keyLine + eol;
  if (text[anchor.next - 1] != '\n') insert = eol + insert;  // a last line without line end
  text.insert(anchor.next, insert);
  return ReplaceFile(target, text, mode);
}

}  // namespace korvane
