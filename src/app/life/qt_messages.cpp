#include "app/life/qt_messages.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "app/life/terminate_signal.h"
#include "platform/log.h"

namespace korvane {
namespace {

// Qt's messages come to one handler for the whole process, from any thread:
//
//   member          writers                              readers
//   displayOpen     window thread, once (DisplayOpened)  the handler
//   platformLines   the handler, under lock, while the   the handler, under lock, on the fatal
//                   display is being opened              message that the display did not open
struct QtMessageState {
  std::atomic<bool> displayOpen{false};
  std::mutex lock;
  std::vector<std::string> platformLines;  // what the platform said while the display was opened
};
QtMessageState QtMessages;

std::string DisplayName() {
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland && !std::getenv("DISPLAY"))
    return wayland;
  const char* x11 = std::getenv("DISPLAY");
  return x11 && *x11 ? x11 : "(DISPLAY is not set)";
}

std::string FirstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString(); }

void Route(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string category = context.category && std::string_view(context.category) != "default"
                                   ? std::string(context.category) + ": "
                                   : std::string();
  if (!QtMessages.displayOpen) {
    if (type == QtFatalMsg) {
      std::string reason;
      {
        std::lock_guard lock(QtMessages.lock);
        reason = QtMessages.platformLines.empty() ? FirstLine(message) : QtMessages.platformLines.front();
      }
      LogFailure(Fault::System, "cannot open the display", DisplayName() + ": " + reason);
      std::_Exit(NoDisplayExitStatus);
    }
    // The platform's own account of why the display did not open goes into that one line.
    if (std::string_view(context.category ? context.category : "").starts_with("qt.qpa") && type != QtDebugMsg) {
      std::lock_guard lock(QtMessages.lock);
      QtMessages.platformLines.push_back(category + FirstLine(message));
      return;
    }
  }
  // Qt ends the process itself after this report; the program ends first, its own way.
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")) && DisplayLossHandled())
    EndAfterDisplayLoss(FirstLine(message));
  switch (type) {
    case QtDebugMsg:
    case QtInfoMsg: LogInfo(category + message.toStdString()); break;
    case QtWarningMsg:
    case QtCriticalMsg: LogFailure(Fault::System, category + message.toStdString(), {}); break;
    case QtFatalMsg: LogFailure(Fault::Ours, category + message.toStdString(), {}); break;
  }
}

}  // namespace

void RouteQtMessages() { qInstallMessageHandler(Route); }

void DisplayOpened() {
  QtMessages.displayOpen = true;
  std::vector<std::string> lines;
  {
    std::lock_guard lock(QtMessages.lock);
    lines.swap(QtMessages.platformLines);
  }
  // The display opened after all: what the platform said on the way is an ordinary warning.
  for (const std::string& line : lines) LogFailure(Fault::System, line, {});
}

}  // namespace korvane
