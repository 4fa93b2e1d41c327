#include "app/desktop/profile_follower.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/window/main_window.h"
#include "app/window/settings_template.h"
#include "device/driver.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile_state.h"
#include "profile/settings_file.h"

namespace korvane {

ProfileFollower::ProfileFollower(CQOV_GMouseDlg& window, Resolver resolver, std::chrono::milliseconds settle)
    : window_(window), resolver_(std::move(resolver)) {
  settle_.setSingleShot(true);
  settle_.setInterval(settle);
  connect(&settle_, &QTimer::timeout, this, &ProfileFollower::Settle);
}

void ProfileFollower::OnFocus(const ApplicationNames& names) {
  if (names.empty()) return;
  lastNames_ = names;
  last_ = names.front();
  if (!IsOwnApplication(names)) lastOther_ = last_;
  settle_.start();
}

void ProfileFollower::Settle() {
  settle_.stop();
  // Our own window in front: the user works on the profiles there, and leaving it for another
  // application comes as a focus change of its own.
  if (lastNames_.empty() || IsOwnApplication(lastNames_) || !resolver_) return;
  const std::int32_t n = resolver_(lastNames_);
  if (n == 0) return;
  switch (SwitchTo(n, last_)) {
    case SwitchResult::NoMouse:
      LogInfo("profile " + std::to_string(n) + " for " + last_ + " not sent: no mouse open");
      window_.ShowNotFollowed(NotFollowedNoMouse, n, QString::fromStdString(last_));
      break;
    case SwitchResult::UnsavedEdits:
      LogInfo("profile " + std::to_string(n) + " for " + last_ + " not sent: the window holds edits not saved");
      window_.ShowNotFollowed(NotFollowedUnsaved, n, QString::fromStdString(last_));
      break;
    case SwitchResult::BadProfile:
      LogFailure(Fault::Ours, "no profile " + std::to_string(n) + " for", last_);
      break;
    case SwitchResult::Switched:
    case SwitchResult::AlreadyActive: break;
  }
}

SwitchResult ProfileFollower::SwitchTo(std::int32_t n, const std::string& application) {
  if (n < 1 || n > LastUserProfile) return SwitchResult::BadProfile;
  // Against the last one asked for: a burst of calls is served as its last one.
  if (n == window_.driver.MouseProfile.Target()) return SwitchResult::AlreadyActive;
  if (!window_.driver.DeviceLink.WriteHandle.load()) return SwitchResult::NoMouse;
  if (window_.HasUnsavedEdits()) return SwitchResult::UnsavedEdits;
  CQOV_GMouseDlg& window = window_;
  const QString from = QString::fromStdString(application);
  auto served = window.OnWindowThread([&window, n, from](SwitchOutcome outcome) {
    window.ShowActiveProfile(n, from);
    window.AnnounceProfile(n, from);
    if (outcome == SwitchOutcome::NotSaved)
      LogFailure(Fault::System, "cannot save the switch to profile " + std::to_string(n) + " in", ConfigFilePath.string());
  });
  // Only a served switch has something to show: a burst of calls leaves nothing behind for the
  // window thread but its last.
  window_.driver.MouseProfile.SwitchProfile(
      {n, std::nullopt, Confirmation::WhenMoved, [served = std::move(served)](SwitchOutcome outcome) {
         if (outcome == SwitchOutcome::Saved || outcome == SwitchOutcome::NotSaved) served(outcome);
       }});
  return SwitchResult::Switched;
}

bool ProfileFollower::IsOwnApplication(const ApplicationNames& names) {
  for (const std::string& application : names) {
    const QString name = QString::fromStdString(application);
    for (const QString& own : {QCoreApplication::applicationName(), QGuiApplication::desktopFileName()})
      if (!own.isEmpty() && name.compare(own, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace korvane
