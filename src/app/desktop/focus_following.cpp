/*
 * Joins the session's focus source to the follower that switches profiles. Reported names pass
 * through the callback given to OpenFocusSource, which cuts them and hands them to OnFocus; the
 * follower later asks the resolver, backed by one shared RulesOnDisk, for a profile number. The
 * FocusFollowing made here is a child of the window, and that is how FocusFollowingOf finds it
 * again for the rules dialog.
 */
#include "app/desktop/focus_following.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/desktop/app_rules_dialog.h"
#include "app/desktop/bus_service.h"
#include "app/window/main_window.h"
#include "profile/app_rules.h"

namespace korvane {

FocusFollowing::FocusFollowing(CQOV_GMouseDlg& window, std::filesystem::path rulesFile)
    : QObject(&window), rulesFile_(std::move(rulesFile)) {}

std::string FocusFollowing::LastOtherApplication() const {
  return follower_ ? follower_->LastOtherApplication() : std::string();
}

QString FocusFollowing::Limitation() const {
  // A limitation stored when the source was opened comes first; otherwise the source is asked on
  // each call, so the answer can change over time.
  if (!source_.limitation.empty()) return QCoreApplication::translate(TextContext, source_.limitation.c_str());
  const FocusLimitation now = source_.source ? source_.source->Limitation() : FocusLimitation{};
  if (now.text.empty()) return QString();
  const QString text = QCoreApplication::translate(TextContext, now.text.c_str());
  // The argument goes in after translation, so the catalogue is searched for the fixed text with
  // its placeholder.
  return now.argument.empty() ? text : text.arg(QString::fromStdString(now.argument));
}

FocusFollowing& FollowTheFocus(CQOV_GMouseDlg& window, const DesktopSession& session, std::filesystem::path rulesFile,
                               std::chrono::milliseconds settle) {
  auto* following = new FocusFollowing(window, std::move(rulesFile));
  // Shared with the resolver, which keeps the rules alive after this function returns.
  auto rules = std::make_shared<RulesOnDisk>(following->RulesFile());
  following->follower_ =
      &OfferToDesktop(window, [rules](const ApplicationNames& names) { return rules->ProfileFor(names); }, settle);
  // The source may report while the window goes; the follower is gone first then.
  QPointer<ProfileFollower> follower = following->follower_;
  following->source_ = OpenFocusSource(session, [follower](const ApplicationNames& names) {
    // Cut once here, where every desktop's names come in: rules, the dialog and the log see one name.
    ApplicationNames cut;
    for (const std::string& name : names) cut.push_back(CutApplicationName(name));
    if (follower) follower->OnFocus(cut);
  });
  return *following;
}

FocusFollowing* FocusFollowingOf(const QObject& window) {
  return window.findChild<FocusFollowing*>(QString(), Qt::FindDirectChildrenOnly);
}

void OpenAppRulesFor(CQOV_GMouseDlg& window) {
  const FocusFollowing* following = FocusFollowingOf(window);
  OpenAppRulesDialog(&window, following ? following->RulesFile() : AppRulesFilePath(),
                     following ? following->LastOtherApplication() : std::string(),
                     following ? following->Limitation() : QString(), {});
}

}  // namespace korvane
