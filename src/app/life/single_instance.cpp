/*
 * Decides whether this copy may run. With a connected bus the bus name is tried first; the lock
 * file and its local socket serve when there is no bus or it gives no answer. A copy that finds
 * another one running tries to have that one's window shown before Claim returns false. The name,
 * the lock and the server belong to the SingleInstance object, so it must live as long as the
 * program runs.
 */
#include "app/life/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include "app/desktop/bus_service.h"
#include "platform/log.h"

namespace korvane {
namespace {

// Applies to connecting and to writing separately, so a restore request can hold the ending copy
// for about two seconds.
constexpr int RequestTimeoutMs = 1000;
// A first copy busy starting (a message box in front) answers Show() when its window is up.
constexpr int ShowTimeoutMs = 5000;

// The user's runtime folder ($XDG_RUNTIME_DIR, or Qt's private fallback for the user).
QString InstancePath(const QString& name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(name);
}

void AskForRestore(const QString& socketPath) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(RequestTimeoutMs)) return;
  socket.write(RestoreRequest);
  // The write is only buffered, and the socket goes at the end of this function with no event loop
  // to send it.
  socket.waitForBytesWritten(RequestTimeoutMs);
  socket.disconnectFromServer();
}

}  // namespace

// Both paths come from the one name: "demo" gives the socket "demo" and the lock "demo.lock" in
// the same folder.
SingleInstance::SingleInstance(const QString& name)
    : socketPath_(InstancePath(name)), lock_(InstancePath(name) + QStringLiteral(".lock")) {
  // Never stale by age: only a lock whose process is gone is taken over.
  lock_.setStaleLockTime(0);
}

SingleInstance::SingleInstance(const QString& name, const QDBusConnection& bus, const QString& busName)
    : SingleInstance(name) {
  // Left empty for an unconnected bus, which sends Claim straight to the lock.
  if (bus.isConnected()) bus_ = bus;
  busName_ = busName;
}

SingleInstance::~SingleInstance() {
  if (ownsBusName_) bus_->unregisterService(busName_);
}

bool SingleInstance::Claim(std::function<void()> onRestore) {
  // Only an empty answer falls through to the lock; false is final, since another copy owns the
  // name.
  if (bus_)
    if (const std::optional<bool> ours = ClaimBusName()) return *ours;
  return ClaimLock(std::move(onRestore));
}

std::optional<bool> SingleInstance::ClaimBusName() {
  QDBusConnectionInterface* daemon = bus_->interface();
  // Without queueing, a later copy is refused at once instead of waiting to inherit the name;
  // without replacement, the owner keeps it.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      daemon->registerService(busName_, QDBusConnectionInterface::DontQueueService,
                              QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) {
    LogFailure(Fault::System, "cannot ask the session bus for the name",
               (busName_ + QStringLiteral(": ") + reply.error().message()).toStdString() +
                   "; one copy per user is kept by a lock file instead");
    return std::nullopt;
  }
  if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    ownsBusName_ = true;
    return true;
  }
  QDBusMessage show = QDBusMessage::createMethodCall(busName_, QString::fromLatin1(BusObjectPath),
                                                     QString::fromLatin1(BusInterface), QStringLiteral("Show"));
  const QDBusMessage answer = bus_->call(show, QDBus::Block, ShowTimeoutMs);
  if (answer.type() == QDBusMessage::ErrorMessage)
    LogInfo("another copy owns " + busName_.toStdString() + " and did not show its window (" +
            answer.errorMessage().toStdString() + "): it is still starting; this copy ends");
  return false;
}

bool SingleInstance::ClaimLock(std::function<void()> onRestore) {
  if (!lock_.tryLock(0)) {
    // LockFailedError means that another process holds the lock. Other errors, such as a missing
    // permission, tell nothing of another copy, so this one runs, without a server.
    if (lock_.error() != QLockFile::LockFailedError) return true;
    AskForRestore(socketPath_);
    return false;
  }
  // Holding the lock, a socket file left by a copy that died is ours to replace.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  // Set before listen, which applies the access rights as it creates the socket.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock stays held even so: later copies still end, but cannot reach this one.
  if (!server_->listen(socketPath_)) return true;
  QLocalServer* server = server_.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [server, onRestore = std::move(onRestore)] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, onRestore] {
        // A request may arrive in pieces: after "rest" no line is complete and the bytes stay
        // buffered; "ore\n" then completes it and onRestore runs once.
        while (socket->canReadLine())
          if (socket->readLine() == RestoreRequest && onRestore) onRestore();
      });
    }
  });
  return true;
}

}  // namespace korvane
