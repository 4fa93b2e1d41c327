// A call to our focus object, judged before anything changes. KWin's script calls
// WindowActivated(resourceClass, desktopFileName) on KWinFocusPath; any program on the session bus
// can send the same, so only KWin's own connection, the one that loaded the script, is heard, and
// only with two strings.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <string>

#include "platform/focus/focus_source.h"

namespace korvane {

struct KWinFocusCall {
  enum class Verdict {
    NotOurs,       // another path or method: not handled here
    BadArguments,  // not two strings: refused (InvalidArgs)
    NotKWin,       // from another sender, or before KWin loaded the script: refused (AccessDenied)
    Focus,         // KWin reports an activated window
  };
  Verdict verdict;
  // For Focus: the resource class and the desktop file name, so that a rule may name either (an
  // empty one left out, the same one given once); may be empty.
  ApplicationNames names;
};

// kwin: KWin's unique name once it has loaded the script, else empty (nobody is heard yet).
KWinFocusCall JudgeKWinFocusCall(const QString& path, const QString& member, const QString& sender,
                                 const QList<QVariant>& arguments, const QString& kwin);

}  // namespace korvane
