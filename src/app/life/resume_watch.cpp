/*
 * Ties logind's sleep signal to a window slot by its string signature, so renaming
 * OnPowerBroadcast breaks it at run time, not at compile time.
 */
#include "app/life/resume_watch.h"

#include <QDBusConnection>

namespace korvane {

void WatchResume(CQOV_GMouseDlg& window) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), &window,
              SLOT(OnPowerBroadcast(bool)));
}

}  // namespace korvane
