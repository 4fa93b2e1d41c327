/*
 * Sends texts to the notification daemon as asynchronous D-Bus calls, with at most one unanswered.
 * Tell sends at once or parks the text in next_; the reply handler clears waiting_, keeps the
 * bubble's id and sends the parked text itself.
 */
#include "app/window/desktop_notification.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "platform/log.h"

namespace korvane {

DesktopNotification::DesktopNotification(QDBusConnection bus, QString icon, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), icon_(std::move(icon)) {}

void DesktopNotification::Tell(const QString& summary) {
  if (waiting_) {
    next_ = summary;
    return;
  }
  Send(summary);
}

void DesktopNotification::Send(const QString& summary) {
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  const QVariantMap hints{{"suppress-sound", true}, {"desktop-entry", QString::fromLatin1(ProgramAppId)},
                          {"category", QStringLiteral("device")}, {"transient", true}};
  call << QStringLiteral("Korvane") << id_ << icon_ << summary << QString() << QStringList() << hints
       << NotificationTimeoutMs;
  waiting_ = true;
  // The watcher is a child of this object, so a reply that comes after the object's destruction
  // runs no handler.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<std::uint32_t> reply = *done;
    waiting_ = false;
    if (reply.isError()) {
      if (!toldMissing_)
        LogInfo("no desktop notification shown (" + reply.error().name().toStdString() + ": " +
                reply.error().message().toStdString() + "); profile changes are said in the window and the tray only");
      toldMissing_ = true;
    } else {
      // The next call passes this id as the bubble to replace; an error leaves the earlier id in
      // place.
      id_ = reply.value();
    }
    // Reached after an error too, so a parked text is still tried.
    if (next_) {
      const QString summary = *next_;
      next_.reset();
      Send(summary);
    }
  });
}

}  // namespace korvane
