/*
 * Sorts a bus call by address, then argument types, then sender, so a malformed call gets
 * BadArguments whoever sent it.
 */
#include "platform/focus/kwin_focus_call.h"

#include "platform/focus/focus_backends.h"

namespace korvane {

KWinFocusCall JudgeKWinFocusCall(const QString& path, const QString& member, const QString& sender,
                                 const QList<QVariant>& arguments, const QString& kwin) {
  using Verdict = KWinFocusCall::Verdict;
  if (path != KWinFocusPath || member != "WindowActivated") return {Verdict::NotOurs, {}};
  // D-Bus strings arrive as QString; an object path, a signature or a variant does not.
  if (arguments.size() != 2 || arguments[0].metaType() != QMetaType::fromType<QString>() ||
      arguments[1].metaType() != QMetaType::fromType<QString>())
    return {Verdict::BadArguments, {}};
  // Without the empty test, a message with an empty sender would match while no script is loaded.
  if (kwin.isEmpty() || sender != kwin) return {Verdict::NotKWin, {}};
  const QString resourceClass = arguments[0].toString(), desktopFile = arguments[1].toString();
  ApplicationNames names;
  // Class "Foo" with desktop file "foo" gives only "Foo"; an empty class leaves the desktop file
  // name alone.
  for (const QString& name : {resourceClass, desktopFile})
    if (!name.isEmpty() && (names.empty() || name.compare(resourceClass, Qt::CaseInsensitive) != 0))
      names.push_back(name.toStdString());
  return {Verdict::Focus, names};
}

}  // namespace korvane
