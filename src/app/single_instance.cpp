#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace korvane {
namespace {

constexpr int RequestTimeoutMs = 1000;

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
  socket.waitForBytesWritten(RequestTimeoutMs);
  socket.disconnectFromServer();
}

}  // namespace

SingleInstance::SingleInstance(const QString& name)
    : socketPath_(InstancePath(name)), lock_(InstancePath(name) + QStringLiteral(".lock")) {
  // Never stale by age: only a lock whose process is gone is taken over.
  lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim(std::function<void()> onRestore) {
  if (!lock_.tryLock(0)) {
    if (lock_.error() != QLockFile::LockFailedError) return true;
    AskForRestore(socketPath_);
    return false;
  }
  // Holding the lock, a socket file left by a copy that died is ours to replace.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath_)) return true;
  QLocalServer* server = server_.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [server, onRestore = std::move(onRestore)] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, onRestore] {
        while (socket->canReadLine())
          if (socket->readLine() == RestoreRequest && onRestore) onRestore();
      });
    }
  });
  return true;
}

}  // namespace korvane
