// korvanectl ini get|set|run
//
// A script for "ini run" is a text of lines whose fields are separated by one TAB:
//   R section key default size file    a read with a buffer of size characters
//   W section key value file           a write
//   FILE file bytes                    create or overwrite file with exactly these bytes
//   DUMP file                          print the file's bytes
// Lines starting with '#' and blank lines are only echoed. Fields may use the escapes \\ \t \r \n,
// \s for a space and \xHH for the byte HH. Relative file names are relative to the script's folder.
// Each line is echoed as it was; a command line is followed by " => " and its result.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "commands.h"
#include "platform/ini/ini_file.h"

namespace korvanectl {
namespace {

constexpr std::size_t GetBufferSize = 65536;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 's': out += ' '; break;
      case 'x': {
        if (i + 2 >= field.size()) return std::nullopt;
        int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

std::string Escape(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += Hex[c >> 4];
          out += Hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

struct Script {
  std::filesystem::path folder;

  std::filesystem::path Resolve(const std::string& name) const {
    std::filesystem::path p(name);
    return p.is_relative() ? folder / p : p;
  }

  // The result text of one command line, or an error message in error.
  std::optional<std::string> Run(const std::vector<std::string>& f, std::string& error) const {
    const std::string& op = f[0];
    if (op == "R" && f.size() == 6) {
      int size = 0;
      if (!ParseInt(f[4], size) || size < 0) {
        error = "R: size must be a whole number from 0";
        return std::nullopt;
      }
      std::string buffer;
      std::size_t ret = korvane::GetPrivateProfileString(f[1], f[2], f[3], buffer,
                                                         static_cast<std::size_t>(size), Resolve(f[5]));
      if (size > 0) buffer += '\0';
      return "ret=" + std::to_string(ret) + " buf=\"" + Escape(buffer) + "\"";
    }
    if (op == "W" && f.size() == 5) {
      bool ok = korvane::WritePrivateProfileString(f[1], f[2], f[3], Resolve(f[4]));
      return std::string(ok ? "ok=1" : "ok=0");
    }
    if (op == "FILE" && f.size() == 3) {
      std::ofstream out(Resolve(f[1]), std::ios::binary | std::ios::trunc);
      out << f[2];
      if (!out) {
        error = "FILE: cannot write " + f[1];
        return std::nullopt;
      }
      return "wrote " + std::to_string(f[2].size()) + " bytes";
    }
    if (op == "DUMP" && f.size() == 2) {
      std::ifstream in(Resolve(f[1]), std::ios::binary);
      if (!in) return std::string("no file");
      std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return std::to_string(data.size()) + " bytes \"" + Escape(data) + "\"";
    }
    error = "unknown command or wrong number of fields";
    return std::nullopt;
  }
};

int RunScript(const std::filesystem::path& path) {
  const std::optional<std::string> text = ReadSettingsFile("ini run", path);
  if (!text) return 1;
  Script script{path.parent_path()};
  std::istringstream in(*text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << line;
    if (line.empty() || line[0] == '#') {
      std::cout << "\n";
      continue;
    }
    std::vector<std::string> fields;
    for (std::string_view raw : SplitTabs(line)) {
      std::optional<std::string> field = Unescape(raw);
      if (!field) {
        std::cout << "\n" << std::flush;
        return UsageError(path.string() + ":" + std::to_string(number) + ": bad escape in field");
      }
      fields.push_back(std::move(*field));
    }
    std::string error;
    std::optional<std::string> result = script.Run(fields, error);
    if (!result) {
      std::cout << "\n" << std::flush;
      return UsageError(path.string() + ":" + std::to_string(number) + ": " + error);
    }
    std::cout << " => " << *result << "\n";
  }
  return 0;
}

}  // namespace

int IniCommand(Args args) {
  if (args.size() == 4 && args[0] == "get") {
    if (!ReadSettingsFile("ini get", std::filesystem::path(args[1]))) return 1;
    std::string value;
    korvane::GetPrivateProfileString(args[2], args[3], "", value, GetBufferSize, std::filesystem::path(args[1]));
    std::cout << value << "\n";
    return 0;
  }
  if (args.size() == 5 && args[0] == "set") {
    if (korvane::WritePrivateProfileString(args[2], args[3], args[4], std::filesystem::path(args[1]))) return 0;
    std::cerr << "korvanectl: ini set: cannot write " << args[1] << "\n";
    return 1;
  }
  if (args.size() == 2 && args[0] == "run") return RunScript(std::filesystem::path(args[1]));
  return UsageError("usage: korvanectl ini get FILE SECTION KEY | ini set FILE SECTION KEY VALUE | ini run SCRIPT");
}

}  // namespace korvanectl
