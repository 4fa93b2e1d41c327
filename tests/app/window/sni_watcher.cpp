// A StatusNotifierWatcher with a host for tests, on the session bus it is started on: it keeps the
// items registered with it until their names leave the bus, says it has a host, and writes
// "ready" on its standard output once it serves.
#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>

namespace {

constexpr char WatcherName[] = "org.kde.StatusNotifierWatcher";

class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  Watcher() : names_(QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration) {
    connect(&names_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
      names_.removeWatchedService(name);
      items_.removeAll(name);
      emit StatusNotifierItemUnregistered(name);
    });
  }

  QStringList RegisteredStatusNotifierItems() const { return items_; }
  bool IsStatusNotifierHostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }

 public slots:
  // An item names itself by its bus name, or by its object path on the caller's connection.
  void RegisterStatusNotifierItem(const QString& item, const QDBusMessage& message) {
    const QString name = item.startsWith('/') ? message.service() : item;
    if (items_.contains(name)) return;
    items_ << name;
    names_.addWatchedService(name);
    emit StatusNotifierItemRegistered(name);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierItemUnregistered(const QString& item);
  void StatusNotifierHostRegistered();

 private:
  QDBusServiceWatcher names_;
  QStringList items_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  Watcher watcher;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(
          "/StatusNotifierWatcher", &watcher,
          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties) ||
      !bus.registerService(WatcherName)) {
    std::fprintf(stderr, "sni_watcher: cannot serve %s: %s\n", WatcherName, qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "sni_watcher.moc"
