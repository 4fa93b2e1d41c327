// One copy of the program per user. The first copy holds a lock file and listens on a local
// socket, both named after the instance in the user's runtime folder; a later copy cannot take
// the lock, connects, asks the first copy to restore its window, and ends. A copy that finds the
// lock taken but nobody listening (the first copy is still starting) ends without a word.
#pragma once

#include <functional>
#include <memory>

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
  explicit SingleInstance(const QString& name);
  ~SingleInstance();

  // True when this copy may run: it is the first (from now on each restore request runs
  // onRestore on this thread's event loop), or the lock cannot be used at all (an unwritable
  // runtime folder must not stop the program). False when another copy holds the lock: it was
  // asked to restore its window, and this copy must end.
  bool Claim(std::function<void()> onRestore);

 private:
  QString socketPath_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace korvane
