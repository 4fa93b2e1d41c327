// The profile follows the application in front. The desktop reports each focus change (the
// application's names, on the window thread); the follower waits until the focus has settled
// and then asks the rules which profile that application wants (a rule may name any of its
// names). A profile other than the one the mouse holds (or was last asked to take) is asked of
// the profile switch (device/profile_switch.h), as the mouse's next-profile button does it,
// except that a host-side button that stays where it was is not sent again, so the user is not
// asked to press it (Confirmation::WhenMoved).
//
//   focus reports    a    b    c  ...  j                         (Alt+Tab through ten windows)
//   settle timer     [restarted by every report]---FollowSettleTime---> Settle: j alone decides
//
// Settle, for the last application reported:
//   our own window in front            nothing (the user is at work in it)
//   the rules give 0 (leave as it is)  nothing
//   the profile is already in the mouse  nothing
//   no mouse open (absent, or another user's session holds the seat)   nothing, one log line
//   the window holds unsaved edits     nothing, one log line: the edits are never discarded
//   else                               the switch asked for; once served, the status line and
//                                      tray tooltip name the profile with the application
// The decisions run on the window thread; the load, download and saves on the switch's thread,
// so neither the window nor a thread that serves presses waits for a disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QTimer>

#include "platform/focus/focus_source.h"

namespace korvane {

class CQOV_GMouseDlg;

// How long the focus must stay on one application before its profile goes to the mouse: long
// enough that Alt+Tab through a row of windows (about 100 ms a window) sends only the last,
// short enough to be done before the user's hand is back on the mouse.
inline constexpr std::chrono::milliseconds FollowSettleTime{300};

// The user's profiles in config.ini are 1..5 (Config6 is the download's snapshot).
inline constexpr std::int32_t LastUserProfile = 5;

// What a switch came to.
enum class SwitchResult {
  Switched,       // asked of the profile switch
  AlreadyActive,  // the mouse holds that profile already, or was last asked to: nothing sent
  NoMouse,        // no mouse open: nothing sent
  UnsavedEdits,   // the window holds edits not saved: nothing sent, nothing discarded
  BadProfile,     // not 1..5
};

class ProfileFollower : public QObject {
  Q_OBJECT

 public:
  // The profile 1..5 an application wants, or 0: leave the profile as it is.
  using Resolver = std::function<std::int32_t(const ApplicationNames& names)>;

  ProfileFollower(CQOV_GMouseDlg& window, Resolver resolver, std::chrono::milliseconds settle = FollowSettleTime);

  // A focus change (the desktop's FocusHandler): restarts the settle time.
  void OnFocus(const ApplicationNames& names);

  // Profile n (1..5) into the mouse now, for application (empty: asked for by name, over the
  // bus). The same conditions as a settled focus change, our own window aside.
  SwitchResult SwitchTo(std::int32_t n, const std::string& application);

  // The last application reported (its first name), and whether its settle time is still running.
  const std::string& LastApplication() const { return last_; }
  // The last application other than this program: the one that was in front before the user
  // came to our window (the rules dialog offers it). Empty until one was reported.
  const std::string& LastOtherApplication() const { return lastOther_; }
  bool Settling() const { return settle_.isActive(); }

 public slots:
  // The settle time ran out: the last application reported decides.
  void Settle();

 private:
  // Whether one of names is this program itself (its window in front).
  static bool IsOwnApplication(const ApplicationNames& names);

  CQOV_GMouseDlg& window_;
  Resolver resolver_;
  QTimer settle_;
  ApplicationNames lastNames_;
  std::string last_;
  std::string lastOther_;
};

}  // namespace korvane
