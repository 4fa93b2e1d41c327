// A short word to the user from the desktop's notification daemon (org.freedesktop.Notifications
// on the session bus): one bubble of ours at a time, each new text replacing the last (its
// replaces_id), a short timeout, no sound. Five quick texts leave one bubble: a text asked for
// while the daemon has not yet answered the last one waits for that answer (for its id) and only
// the newest such text is sent. Without a daemon nothing is shown; the log says so once.
#pragma once

#include <cstdint>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace korvane {

inline constexpr int NotificationTimeoutMs = 3000;
// The desktop entry's name, which is also the program's themed icon (packaging/).
inline constexpr char ProgramAppId[] = "org.korvane.Korvane";

class DesktopNotification : public QObject {
 public:
  // icon: a themed icon's name or a file's path.
  DesktopNotification(QDBusConnection bus, QString icon, QObject* parent = nullptr);

  void Tell(const QString& summary);

  // The id the daemon gave our bubble, 0 before any.
  std::uint32_t Id() const { return id_; }

 private:
  void Send(const QString& summary);

  QDBusConnection bus_;
  QString icon_;
  std::uint32_t id_ = 0;
  bool waiting_ = false;
  std::optional<QString> next_;
  bool toldMissing_ = false;
};

}  // namespace korvane
