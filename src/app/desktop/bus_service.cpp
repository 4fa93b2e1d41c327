/*
 * Lets other programs on the session bus read and switch the mouse's profile and bring the window
 * up. Calls arrive through the generated adaptor; the slots hand them to the follower or the
 * window and turn a refusal into a D-Bus error. In the other direction, the window's
 * ProfileDownloaded signal leads to PropertiesChanged when the number differs from the last one
 * announced. OfferToDesktop creates the follower and the service and ties both to the window's
 * lifetime.
 */
#include "app/desktop/bus_service.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

#include "bus_adaptor.h"

#include "app/window/main_window.h"
#include "app/desktop/profile_follower.h"
#include "device/driver.h"
#include "platform/log.h"
#include "skin/layout.h"
#include "skin/layout_items.h"

namespace korvane {

// announced_ starts with the number held now, so only a later change is announced. The object is
// registered before the name, so that whoever sees the name appear can already call the object.
BusService::BusService(QDBusConnection connection, CQOV_GMouseDlg& window, ProfileFollower& follower)
    : connection_(std::move(connection)),
      window_(window),
      follower_(follower),
      announced_(window.driver.MouseProfile.Number()) {
  connect(&window_, &CQOV_GMouseDlg::ProfileDownloaded, this, &BusService::OnProfileDownloaded);
  if (!connection_.isConnected()) {
    LogFailure(Fault::System, "cannot offer " + std::string(BusName) + " on", "the session bus: " + connection_.lastError().message().toStdString());
    return;
  }
  // Must exist before registerObject, which exports the adaptors found among this object's
  // children. Being a child, it is deleted with the service.
  new BusAdaptor(this);
  if (!connection_.registerObject(QString::fromLatin1(BusObjectPath), this, QDBusConnection::ExportAdaptors)) {
    LogFailure(Fault::Ours, "cannot register on the session bus:", BusObjectPath);
    return;
  }
  if (!connection_.registerService(QString::fromLatin1(BusName))) {
    // Joined as a QString: g++ 12 warns (wrongly, -Warray-bounds) on the std::string joins here.
    LogFailure(Fault::System, "cannot own the bus name",
               (QString::fromLatin1(BusName) + QStringLiteral(": ") + connection_.lastError().message()).toStdString());
    // Undone here because registered_ stays false and the destructor then does nothing.
    connection_.unregisterObject(QString::fromLatin1(BusObjectPath));
    return;
  }
  registered_ = true;
}

BusService::~BusService() {
  if (!registered_) return;
  connection_.unregisterService(QString::fromLatin1(BusName));
  connection_.unregisterObject(QString::fromLatin1(BusObjectPath));
}

int BusService::ActiveProfile() const { return window_.driver.MouseProfile.Number(); }

// Read from the window's current layout at each call; entry 0 is profile 1.
QStringList BusService::ProfileNames() const {
  QStringList names;
  for (std::int32_t n = 1; n <= LastUserProfile; ++n)
    names << QString::fromStdString(window_.State().skin.MainLayout[static_cast<std::size_t>(ItemOfProfile(n))].text);
  return names;
}

// Asking for the profile that is already active succeeds like a switch. Each refusal has its own
// error name, so that a script can tell them apart.
void BusService::SwitchProfile(int n) {
  switch (follower_.SwitchTo(n, {})) {
    case SwitchResult::Switched:
    case SwitchResult::AlreadyActive: return;
    case SwitchResult::BadProfile:
      sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no profile %1: profiles are 1..%2").arg(n).arg(LastUserProfile));
      return;
    case SwitchResult::NoMouse:
      sendErrorReply(QString::fromLatin1(NoMouseError), QStringLiteral("the mouse is not open"));
      return;
    case SwitchResult::UnsavedEdits:
      sendErrorReply(QString::fromLatin1(UnsavedEditsError),
                     QStringLiteral("the window holds edits that are not saved; save or discard them first"));
      return;
  }
}

void BusService::Show() { window_.Restore(); }

void BusService::OnProfileDownloaded() {
  const std::int32_t n = window_.driver.MouseProfile.Number();
  // The signal is connected even when registration failed, hence the first test. The second drops
  // repeated downloads: with 2 announced, another download of 2 sends nothing and a download of 3
  // sends 3.
  if (!registered_ || n == announced_) return;
  announced_ = n;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(BusObjectPath),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  // The standard signal's three arguments: the interface, the changed properties with their
  // values, and the names of properties invalidated without a value, of which there are none.
  signal << QString::fromLatin1(BusInterface) << QVariantMap{{QStringLiteral("ActiveProfile"), n}} << QStringList{};
  if (!connection_.send(signal)) LogFailure(Fault::System, "cannot send PropertiesChanged on", "the session bus");
}

ProfileFollower& OfferToDesktop(CQOV_GMouseDlg& window, ProfileFollower::Resolver resolver,
                                std::chrono::milliseconds settle) {
  auto* follower = new ProfileFollower(window, std::move(resolver), settle);
  follower->setParent(&window);
  auto* service = new BusService(QDBusConnection::sessionBus(), window, *follower);
  // Deleted with the follower it calls.
  service->setParent(follower);
  return *follower;
}

}  // namespace korvane
