// The tray icon as a StatusNotifierItem: a watcher with a host (sni_watcher) on a private session
// bus, and the calls a panel makes on the item (Activate on a click, ContextMenu on a right
// click), sent over the bus.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include "tray_host.h"

namespace korvane {
namespace {

constexpr char ItemInterface[] = "org.kde.StatusNotifierItem";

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

  void Activate(const TrayIcon&) override { Send("Activate"); }
  void OpenMenu(const TrayIcon&) override { Send("ContextMenu"); }

 private:
  // The item the watcher holds (the program registers one at most).
  static QString Item() {
    QDBusInterface watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
    const QStringList items = watcher.property("RegisteredStatusNotifierItems").toStringList();
    return items.isEmpty() ? QString() : items.first();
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

using SniTrayTest = TrayHostTest;

TEST_F(SniTrayTest, TheIconSpeaksStatusNotifierItem) {
  HideIntoTray();
  EXPECT_EQ(Tray().Protocol(), TrayProtocol::StatusNotifierItem);
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  return korvane::RunTrayHostTests(
      argc, argv,
      []() -> std::shared_ptr<void> {
        auto watcher = std::make_shared<korvane::HostProcess>(std::vector<std::string>{SNI_WATCHER}, true);
        if (watcher->Line() != "ready") return nullptr;
        return watcher;
      },
      [] { return std::make_unique<korvane::SniHost>(); });
}
