// A StatusNotifierItem host as a panel speaks to the program's item over the session bus: the
// watcher's list of items, the item's properties, Activate on a click, ContextMenu on a right
// click, and the exported menu (com.canonical.dbusmenu) read and clicked.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include "tray_host.h"

namespace korvane {

inline constexpr char ItemInterface[] = "org.kde.StatusNotifierItem";
inline constexpr char MenuInterface[] = "com.canonical.dbusmenu";

class SniHost : public TrayHost {
 public:
  bool HoldsIcon(const TrayIcon&) override {
    const QString item = Item();
    return !item.isEmpty() && QDBusConnection::sessionBus().interface()->isServiceRegistered(item);
  }

  std::string ToolTip(const TrayIcon&) override {
    const QString item = Item();
    if (item.isEmpty()) return {};
    QDBusMessage get =
        QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
    get << QString::fromUtf8(ItemInterface) << QStringLiteral("ToolTip");
    const QDBusMessage reply = Call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // (icon name, icon pixmaps a(iiay), title, text)
    const QDBusArgument tip = reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName, title, text;
    tip.beginStructure();
    tip >> iconName;
    tip.beginArray();
    while (!tip.atEnd()) {
      int width = 0, height = 0;
      QByteArray pixels;
      tip.beginStructure();
      tip >> width >> height >> pixels;
      tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return title.toStdString();
  }

  // The item's exported menu, read as a host that speaks com.canonical.dbusmenu reads it: the
  // object path of the Menu property, then its layout's items (id and label, in order).
  static QString MenuPath() {
    QDBusMessage get =
        QDBusMessage::createMethodCall(Item(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
    get << QString::fromUtf8(ItemInterface) << QStringLiteral("Menu");
    const QDBusMessage reply = Call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
  }

  static std::vector<std::pair<int, QString>> MenuItems(const QString& path) {
    QDBusMessage layout = QDBusMessage::createMethodCall(Item(), path, MenuInterface, "GetLayout");
    layout << 0 << -1 << QStringList{"label"};
    const QDBusMessage reply = Call(layout);
    std::vector<std::pair<int, QString>> items;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return items;
    // (revision, (id, properties, children av)); each child a variant of the same structure.
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
      QDBusVariant child;
      root >> child;
      const QDBusArgument entry = child.variant().value<QDBusArgument>();
      int childId = 0;
      QVariantMap childProperties;
      entry.beginStructure();
      entry >> childId >> childProperties;
      entry.beginArray();
      while (!entry.atEnd()) {
        QDBusVariant grandChild;
        entry >> grandChild;
      }
      entry.endArray();
      entry.endStructure();
      items.emplace_back(childId, childProperties.value("label").toString());
    }
    root.endArray();
    root.endStructure();
    return items;
  }

  // The host's click on an item of the exported menu.
  static void ClickMenuItem(const QString& path, int id) {
    QDBusMessage event = QDBusMessage::createMethodCall(Item(), path, MenuInterface, "Event");
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    Call(event);
  }

  void Activate(const TrayIcon&) override { Send("Activate"); }
  void OpenMenu(const TrayIcon&) override { Send("ContextMenu"); }

  // The bus name of the item the watcher holds (the program registers one at most). Xfce's
  // watcher lists it with its object path ("NAME/StatusNotifierItem").
  static QString Item() {
    QDBusInterface watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
    const QStringList items = watcher.property("RegisteredStatusNotifierItems").toStringList();
    return items.isEmpty() ? QString() : items.first().section(QLatin1Char('/'), 0, 0);
  }

  // The item lives in this process: its calls are answered only while the window thread runs.
  static QDBusMessage Call(const QDBusMessage& message) {
    QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message);
    Eventually([&] { return call.isFinished(); }, RunWindowEvents);
    return call.reply();
  }

  static void Send(const char* method) {
    QDBusMessage message = QDBusMessage::createMethodCall(Item(), "/StatusNotifierItem", ItemInterface, method);
    message << 100 << 10;  // where the panel was clicked
    QDBusConnection::sessionBus().asyncCall(message);
  }
};

}  // namespace korvane
