#include "platform/log.h"

#include <syslog.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace korvane {
namespace {

// The log is the whole process's: every thread writes lines; a test sets a sink that catches them
// (SetLogSink) instead of syslog and standard error. One lock keeps lines whole and the sink fixed
// while one is written.
struct LogState {
  std::mutex lock;
  LogSink sink;  // under lock
};
LogState Log;

std::string_view FaultName(Fault whose) {
  switch (whose) {
    case Fault::Device: return "device";
    case Fault::System: return "system";
    case Fault::Ours: return "ours";
  }
  return "ours";
}

// Length of the well-formed UTF-8 sequence at text[at] (1..4), or 0 when the byte there starts none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

void Write(int priority, const std::string& line) {
  const std::string text = EscapedForLog(line);
  std::lock_guard lock(Log.lock);
  if (Log.sink) {
    Log.sink(text);
    return;
  }
  // program_invocation_short_name is the name the program was started by (korvane, korvanectl).
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  syslog(priority, "%s", text.c_str());
}

}  // namespace

std::string EscapedForLog(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      if (c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? Utf8SequenceAt(text, i) : 0; length != 0) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xC2 && second <= 0x9F) {
        // A C1 control: 8-bit CSI (U+009B) and its kind drive some terminals.
        out += "\\u00";
        out += Hex[second >> 4];
        out += Hex[second & 0xF];
      } else {
        out.append(text.substr(i, length));
      }
      i += length;
    } else {
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 0xF];
      ++i;
    }
  }
  return out;
}

std::string FailureText(Fault whose, std::string_view what, std::string_view object, int error) {
  std::string text(FaultName(whose));
  text += ": ";
  text += what;
  if (!object.empty()) {
    text += ' ';
    text += object;
  }
  if (error != 0) {
    char buffer[128];
    // GNU strerror_r returns the text, which may or may not be in buffer.
    text += ": ";
    text += strerror_r(error, buffer, sizeof buffer);
    text += " (errno " + std::to_string(error) + ")";
  }
  return text;
}

void LogInfo(std::string_view message) { Write(LOG_INFO, std::string(message)); }

void LogFailure(Fault whose, std::string_view what, std::string_view object, int error) {
  Write(whose == Fault::Ours ? LOG_ERR : LOG_WARNING, FailureText(whose, what, object, error));
}

void SetLogSink(LogSink newSink) {
  std::lock_guard lock(Log.lock);
  Log.sink = std::move(newSink);
}

}  // namespace korvane
