// The running program on the session bus, for scripts and desktops: the interface
// org.korvane.Korvane1 at /org/korvane/Korvane1, as data/org.korvane.Korvane1.xml describes it
// (the documented API, installed in /usr/share/dbus-1/interfaces). The adaptor that exports it is
// generated from that file at build time (bus_adaptor.h) and calls the slots and properties below.
//
// Registered on the connection it is given (the session bus in the program, a private bus in
// tests); the focus source adds its own object (/org/korvane/Korvane1/Focus) on the same one.
#pragma once

#include <cstdint>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include "app/desktop/profile_follower.h"

namespace korvane {

class CQOV_GMouseDlg;

inline constexpr char BusName[] = "org.korvane.Korvane1";
// korvane-demo's own name, its single instance beside korvane's.
inline constexpr char DemoBusName[] = "org.korvane.Korvane1.Demo";
inline constexpr char BusObjectPath[] = "/org/korvane/Korvane1";
inline constexpr char BusInterface[] = "org.korvane.Korvane1";
inline constexpr char NoMouseError[] = "org.korvane.Korvane1.Error.NoMouse";
inline constexpr char UnsavedEditsError[] = "org.korvane.Korvane1.Error.UnsavedEdits";

class BusService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_PROPERTY(int ActiveProfile READ ActiveProfile)
  Q_PROPERTY(QStringList ProfileNames READ ProfileNames)

 public:
  // Registers the object and owns the name; a connection that is not there (no session bus) or a
  // name that cannot be owned is logged and the program goes on without the interface.
  BusService(QDBusConnection connection, CQOV_GMouseDlg& window, ProfileFollower& follower);
  ~BusService() override;

  // True when the object is registered and the name is ours.
  bool Registered() const { return registered_; }

  int ActiveProfile() const;
  QStringList ProfileNames() const;

 public slots:
  void SwitchProfile(int n);
  void Show();

 private:
  // A download ended: PropertiesChanged when the profile in the mouse is another. QtDBus (6.4)
  // sends that signal for no exported property, so it is the one message made here.
  void OnProfileDownloaded();

  QDBusConnection connection_;
  CQOV_GMouseDlg& window_;
  ProfileFollower& follower_;
  bool registered_ = false;
  std::int32_t announced_ = 0;
};

// What the running program offers the desktop once its window is shown, gone with the window:
// the follower, whose OnFocus takes the focus changes (resolver: the rules; null follows
// nothing), and this service on the session bus.
ProfileFollower& OfferToDesktop(CQOV_GMouseDlg& window, ProfileFollower::Resolver resolver,
                                std::chrono::milliseconds settle = FollowSettleTime);

}  // namespace korvane
