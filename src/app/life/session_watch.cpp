/*
 * Follows the Active property of this program's logind session and hands each change to a
 * callback. Start finds the session's object path, makes a watch owned by the parent, subscribes
 * it to the property signal and then reads the value once. The signal and the read both compare
 * with active_, so the callback runs only when the value differs from the last one known.
 */
#include "app/life/session_watch.h"

#include <unistd.h>

#include <cstdlib>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include "platform/log.h"

namespace korvane {
namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Bounds each blocking call on the calling thread. Start makes at most three through Call, so
// these hold it for about three seconds at worst.
constexpr int CallTimeoutMs = 1000;

// A call made as a plain message: a QDBusInterface would first introspect the object with a
// blocking call of its own that no timeout of ours bounds.
QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(Login1, path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::systemBus().call(call, QDBus::Block, CallTimeoutMs);
}

void SayNotWatched(const std::string& why) {
  LogInfo("session switches are not watched (" + why +
          "): the mouse and the virtual input stay open while another session is active");
}

}  // namespace

void SessionWatch::Start(QObject& parent, std::function<void(bool active)> changed) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    SayNotWatched("no system bus");
    return;
  }
  const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
  const QString root = QStringLiteral("/org/freedesktop/login1");
  // logind takes the process id as an unsigned 32-bit argument; a plain int would go out with
  // another D-Bus type and not match the method.
  QDBusReply<QDBusObjectPath> session = Call(root, manager, QStringLiteral("GetSessionByPID"), {static_cast<uint>(getpid())});
  // A program started outside the session's process tree (a user service) finds it by its id.
  if (!session.isValid())
    if (const char* id = std::getenv("XDG_SESSION_ID"); id && *id)
      session = Call(root, manager, QStringLiteral("GetSession"), {QString::fromUtf8(id)});
  if (!session.isValid()) {
    SayNotWatched("logind names no session of ours: " + session.error().message().toStdString());
    return;
  }
  auto* watch = new SessionWatch(parent, session.value().path(), std::move(changed));
  if (!bus.connect(Login1, watch->path_, PropertiesInterface, QStringLiteral("PropertiesChanged"), watch,
                   SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)))) {
    SayNotWatched("cannot follow " + watch->path_.toStdString());
    delete watch;
    return;
  }
  // Read after subscribing, so that a switch between the two steps is not lost. As active_ starts
  // true, a session already inactive calls changed(false) here, and an active one calls nothing.
  watch->Read();
}

SessionWatch::SessionWatch(QObject& parent, QString path, std::function<void(bool)> changed)
    : QObject(&parent), path_(std::move(path)), changed_(std::move(changed)) {}

void SessionWatch::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated) {
  // The signal is shared by all interfaces of the object; its first argument tells whose
  // properties changed.
  if (interface != SessionInterface) return;
  if (const auto it = changed.find(QStringLiteral("Active")); it != changed.end()) {
    const bool active = it->toBool();
    // active_ takes the new value before the callback runs, so a repeated report of the same value
    // is dropped.
    if (active != active_) changed_(active_ = active);
  } else if (invalidated.contains(QStringLiteral("Active"))) {
    // An invalidated property is named without its value, so it has to be asked for.
    Read();
  }
}

void SessionWatch::Read() {
  QDBusReply<QDBusVariant> reply =
      Call(path_, PropertiesInterface, QStringLiteral("Get"), {SessionInterface, QStringLiteral("Active")});
  // On a failed read active_ keeps the last known value and the callback is not run.
  if (!reply.isValid()) {
    LogFailure(Fault::System, "cannot read Active of",
               path_.toStdString() + ": " + reply.error().message().toStdString());
    return;
  }
  const bool active = reply.value().variant().toBool();
  if (active != active_) changed_(active_ = active);
}

}  // namespace korvane
