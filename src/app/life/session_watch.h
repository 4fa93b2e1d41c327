// Whether the user's session is the active one at its seat, as logind says on the system bus (the
// session's Active property). A switch to another user's session must not leave that user under
// our mouse and virtual keyboard: while the session is inactive the program reads no report,
// injects nothing and holds neither the mouse's nodes nor /dev/uinput; it takes them again (and
// downloads the profile, as after a resume) once the session is active again.
#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korvane {

class SessionWatch : public QObject {
  Q_OBJECT

 public:
  // Calls changed(active) on every change of Active, on the window thread, for the parent's
  // lifetime. Without logind (no system bus, or no session of ours) nothing is watched and the
  // log says once that the mouse and the virtual input stay open across session switches.
  static void Start(QObject& parent, std::function<void(bool active)> changed);

 private slots:
  void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  SessionWatch(QObject& parent, QString path, std::function<void(bool)> changed);
  void Read();

  QString path_;
  std::function<void(bool)> changed_;
  bool active_ = true;
};

}  // namespace korvane
