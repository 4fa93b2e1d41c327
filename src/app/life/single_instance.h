// One copy of the program per user. With a session bus, the copy is its bus name: the first copy
// owns it (the bus service's object comes on the same connection once the window is shown); a
// later copy finds it owned, calls Show() on its owner and ends (a first copy still starting,
// without the object yet, is named in one log line). Without a session bus, the first copy holds
// a lock file and listens on a local socket, both named after the instance in the user's runtime
// folder; a later copy cannot take the lock, connects, asks the first copy to restore its window,
// and ends. A copy that finds the lock taken but nobody listening (the first copy is still
// starting) ends without a word.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QLocalServer>
#include <QLockFile>
#include <QString>

namespace korvane {

// The program's instance name.
inline constexpr char SingleInstanceName[] = "CQOV_GMouseApp";

// What a later copy sends.
inline constexpr char RestoreRequest[] = "restore\n";

class SingleInstance {
 public:
  // name: the lock's and the socket's; only those.
  explicit SingleInstance(const QString& name);
  // The bus name busName on bus when bus is connected; else, or when the bus cannot answer, name's
  // lock and socket.
  SingleInstance(const QString& name, const QDBusConnection& bus, const QString& busName);
  // The bus name, when it was this copy's, is given back.
  ~SingleInstance();

  // True when this copy may run: it is the first (from now on each restore request over the
  // socket runs onRestore on this thread's event loop; over the bus, Show() does it), or neither
  // way can be used at all (an unwritable runtime folder must not stop the program). False when
  // another copy holds the name or the lock: it was asked to restore its window, and this copy
  // must end.
  bool Claim(std::function<void()> onRestore);

 private:
  // The bus name's answer: true (ours), false (another copy's, asked to show its window), or
  // nothing when the bus cannot be used.
  std::optional<bool> ClaimBusName();
  bool ClaimLock(std::function<void()> onRestore);

  std::optional<QDBusConnection> bus_;
  QString busName_;
  bool ownsBusName_ = false;
  QString socketPath_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace korvane
