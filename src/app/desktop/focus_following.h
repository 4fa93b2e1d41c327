// The profile follows the application in front: the session's focus source (X11, KWin, GNOME, sway)
// reports each change to the follower, which asks the rules in apps.ini. The rules are read again
// whenever the file changed (the rules dialog, korvanectl apps), on the window thread, when the
// focus has settled: a focus change writes nothing and reads nothing on a thread that serves
// presses.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "app/desktop/profile_follower.h"
#include "platform/desktop_session.h"
#include "platform/focus/focus_source.h"
#include "profile/app_rules.h"

namespace korvane {

class CQOV_GMouseDlg;

class FocusFollowing : public QObject {
  Q_OBJECT

 public:
  // What the rules dialog needs: the rules file, the application that was in front before our
  // window, and why applications cannot be followed here now (translated; empty where they can).
  const std::filesystem::path& RulesFile() const { return rulesFile_; }
  std::string LastOtherApplication() const;
  QString Limitation() const;

 private:
  friend FocusFollowing& FollowTheFocus(CQOV_GMouseDlg&, const DesktopSession&, std::filesystem::path,
                                        std::chrono::milliseconds);
  FocusFollowing(CQOV_GMouseDlg& window, std::filesystem::path rulesFile);

  std::filesystem::path rulesFile_;
  ProfileFollower* follower_ = nullptr;
  FocusSourceOpened source_;
};

// Once the window is shown: the program on the session bus with the follower, the rules of
// rulesFile and the session's focus source; all gone with the window.
FocusFollowing& FollowTheFocus(CQOV_GMouseDlg& window, const DesktopSession& session, std::filesystem::path rulesFile,
                               std::chrono::milliseconds settle = FollowSettleTime);

// The window's, or null (a window that does not follow, as in most tests).
FocusFollowing* FocusFollowingOf(const QObject& window);

// The application rules dialog from the window's menu: the follower's rules file, the application
// in front before the user came to the window and why none can be followed here (the default
// rules file and neither without a follower); the follower reads the rules again once the file
// changed.
void OpenAppRulesFor(CQOV_GMouseDlg& window);

}  // namespace korvane
