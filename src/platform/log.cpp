#include "platform/log.h"

#include <syslog.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace korvane {
namespace {

std::mutex logLock;
LogSink sink;  // guarded by logLock

std::string_view FaultName(Fault whose) {
  switch (whose) {
    case Fault::Device: return "device";
    case Fault::System: return "system";
    case Fault::Ours: return "ours";
  }
  return "ours";
}

void Write(int priority, const std::string& text) {
  std::lock_guard lock(logLock);
  if (sink) {
    sink(text);
    return;
  }
  // program_invocation_short_name is the name the program was started by (korvane, korvanectl).
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  syslog(priority, "%s", text.c_str());
}

}  // namespace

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
  std::lock_guard lock(logLock);
  sink = std::move(newSink);
}

}  // namespace korvane
