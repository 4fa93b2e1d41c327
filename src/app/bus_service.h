// The running program on the session bus, for scripts and desktops:
//
//   name       org.korvane.Korvane1
//   object     /org/korvane/Korvane1
//   interface  org.korvane.Korvane1
//     property ActiveProfile  i   read   the profile in the mouse (1..5; 0 before the first
//                                        download); org.freedesktop.DBus.Properties.
//                                        PropertiesChanged follows every change, whatever made it
//                                        (the window, a mouse button, a focus switch, this bus)
//     property ProfileNames   as  read   the five profiles' names as the window shows them
//     method   SwitchProfile(i n)        profile n into the mouse as a focus switch does it;
//                                        n outside 1..5: org.freedesktop.DBus.Error.InvalidArgs;
//                                        no mouse open: org.korvane.Korvane1.Error.NoMouse; edits
//                                        not saved in the window: ...Error.UnsavedEdits
//     method   Show()                    the window shown and in front, as a second start does
//
// Registered on the connection it is given (the session bus in the program, a private bus in
// tests); the focus source adds its own object (/org/korvane/Korvane1/Focus) on the same one.
#pragma once

#include <cstdint>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include "app/profile_follower.h"

namespace korvane {

class CQOV_GMouseDlg;

inline constexpr char BusName[] = "org.korvane.Korvane1";
inline constexpr char BusObjectPath[] = "/org/korvane/Korvane1";
inline constexpr char BusInterface[] = "org.korvane.Korvane1";
inline constexpr char NoMouseError[] = "org.korvane.Korvane1.Error.NoMouse";
inline constexpr char UnsavedEditsError[] = "org.korvane.Korvane1.Error.UnsavedEdits";

class BusService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvane.Korvane1")
  // Written out for the annotations: the names are fixed while the program runs (its skin's).
  Q_CLASSINFO("D-Bus Introspection",
              "  <interface name=\"org.korvane.Korvane1\">\n"
              "    <property name=\"ActiveProfile\" type=\"i\" access=\"read\">\n"
              "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"true\"/>\n"
              "    </property>\n"
              "    <property name=\"ProfileNames\" type=\"as\" access=\"read\">\n"
              "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"const\"/>\n"
              "    </property>\n"
              "    <method name=\"SwitchProfile\">\n"
              "      <arg name=\"n\" type=\"i\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <method name=\"Show\"/>\n"
              "  </interface>\n")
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
  Q_SCRIPTABLE void SwitchProfile(int n);
  Q_SCRIPTABLE void Show();

 private:
  // A download ended: PropertiesChanged when the profile in the mouse is another.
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
