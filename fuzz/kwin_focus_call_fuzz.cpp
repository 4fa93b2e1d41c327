// Calls to the KWin focus object with any arguments from any sender: the applications reported
// are exactly those that the valid calls alone (two strings, on our path and method, from KWin's
// connection once it loaded the script) report; every other call is refused or not ours.
//
// Input: a sequence of steps, each a byte that picks KWin's arrival (it has loaded the script), or
// a call: its sender, path, method and up to four arguments of D-Bus's types.
#include <fuzzer/FuzzedDataProvider.h>

#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QStringList>

#include <string>
#include <vector>

#include "check.h"
#include "platform/focus/focus_backends.h"
#include "platform/focus/kwin_focus_call.h"

namespace {

using korvane::KWinFocusCall;

const QString KWinName = ":1.7";

QString Text(FuzzedDataProvider& input) { return QString::fromUtf8(input.ConsumeRandomLengthString(24)); }

// One of a few names the fuzzer would never guess, or any text.
QString Pick(FuzzedDataProvider& input, std::initializer_list<QString> likely) {
  const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, likely.size());
  return i < likely.size() ? likely.begin()[i] : Text(input);
}

QVariant Argument(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0: return QVariant::fromValue(input.ConsumeIntegral<int>());
    case 1: return QVariant::fromValue(QByteArray::fromStdString(input.ConsumeRandomLengthString(24)));
    case 2: return QVariant::fromValue(QStringList{Text(input), Text(input)});
    case 3: return QVariant::fromValue(QDBusObjectPath(Text(input)));
    case 4: return QVariant::fromValue(QDBusSignature(Text(input)));
    case 5: return QVariant::fromValue(QDBusVariant(Text(input)));
    case 6: return QVariant::fromValue(input.ConsumeBool());
    default: return QVariant::fromValue(Text(input));
  }
}

struct Call {
  QString sender, path, member, kwin;
  QList<QVariant> arguments;
};

// What a call from KWin that the script makes looks like, written out apart from the judge.
bool Valid(const Call& call) {
  return !call.kwin.isEmpty() && call.sender == call.kwin && call.path == korvane::KWinFocusPath &&
         call.member == "WindowActivated" && call.arguments.size() == 2 &&
         call.arguments[0].typeId() == QMetaType::QString && call.arguments[1].typeId() == QMetaType::QString;
}

std::vector<std::string> Reported(const std::vector<Call>& calls) {
  std::vector<std::string> reported;
  const korvane::FocusHandler onFocus =
      korvane::OnlyChanges([&](const korvane::ApplicationNames& names) { reported.push_back(names.front()); });
  for (const Call& call : calls) {
    const KWinFocusCall judged =
        korvane::JudgeKWinFocusCall(call.path, call.member, call.sender, call.arguments, call.kwin);
    FUZZ_CHECK((judged.verdict == KWinFocusCall::Verdict::Focus) == Valid(call));
    if (judged.verdict != KWinFocusCall::Verdict::Focus) {
      FUZZ_CHECK(judged.names.empty());
      continue;
    }
    // The class first, then the desktop file name unless it is the class again; no empty name.
    const QString first = call.arguments[0].toString(), second = call.arguments[1].toString();
    korvane::ApplicationNames expected;
    if (!first.isEmpty()) expected.push_back(first.toStdString());
    if (!second.isEmpty() && (first.isEmpty() || second.compare(first, Qt::CaseInsensitive) != 0))
      expected.push_back(second.toStdString());
    FUZZ_CHECK(judged.names == expected);
    onFocus(judged.names);
  }
  return reported;
}

}  // namespace

// Qt warns of every invalid object path and signature made here: they are the point.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  QString kwin;
  std::vector<Call> calls, valid;
  while (input.remaining_bytes() > 0 && calls.size() < 64) {
    if (input.ConsumeIntegral<std::uint8_t>() < 16) {
      kwin = KWinName;
      continue;
    }
    Call call{Pick(input, {KWinName, ":1.8", "", "org.kde.KWin"}),
              Pick(input, {korvane::KWinFocusPath, "/"}),
              Pick(input, {"WindowActivated", "windowactivated"}),
              kwin,
              {}};
    for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n) call.arguments.push_back(Argument(input));
    calls.push_back(call);
    if (Valid(call)) valid.push_back(call);
  }
  FUZZ_CHECK(Reported(calls) == Reported(valid));
  return 0;
}
