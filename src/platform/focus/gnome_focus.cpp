// The application in front on GNOME Shell under Wayland, where nothing outside the shell can learn
// which window has focus (org.gnome.Shell.Eval is closed): our own Shell extension
// (data/gnome-shell/) calls FocusPath / FocusInterface.WindowFocused on the program's well-known
// name whenever the focused window changes, with the names a rule may use. Only the current owner
// of org.gnome.Shell is listened to; its owner is followed through the bus's NameOwnerChanged.
//
// Whether the extension runs is asked of the shell (org.gnome.Shell.Extensions.GetExtensionInfo,
// state 1 is enabled) and followed through its ExtensionStateChanged signal. While it does not
// run, the log and the rules dialog say how to enable it, and the X programs are followed through
// Xwayland as before (the fallback source). Every call to the shell is asynchronous: the main
// thread never waits for the compositor.
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"

namespace korvane {
namespace {

constexpr char ShellService[] = "org.gnome.Shell";
constexpr char ShellPath[] = "/org/gnome/Shell";
constexpr char ShellInterface[] = "org.gnome.Shell";
constexpr char ExtensionsInterface[] = "org.gnome.Shell.Extensions";
// GetExtensionInfo's state of an extension that runs (ExtensionState.ENABLED).
constexpr double ExtensionEnabled = 1;
// A window the shell knows no desktop file of gets the made-up id "window:<n>", another for every
// window: nothing a rule could name.
constexpr char MadeUpAppIdPrefix[] = "window:";
constexpr char DesktopFileSuffix[] = ".desktop";

constexpr char Introspection[] =
    R"(<interface name="org.korvane.Korvane1.Focus"><method name="WindowFocused">)"
    R"(<arg name="wmClass" type="s" direction="in"/><arg name="gtkApplicationId" type="s" direction="in"/>)"
    R"(<arg name="sandboxedAppId" type="s" direction="in"/><arg name="desktopFileId" type="s" direction="in"/>)"
    R"(</method></interface>)";

class GnomeFocusSource : public QDBusVirtualObject, public FocusSource {
  Q_OBJECT

 public:
  GnomeFocusSource(QDBusConnection bus, FocusHandler onFocus, FallbackFocusSource fallback)
      : bus_(std::move(bus)), onFocus_(OnlyChanges(onFocus)), fallbackHandler_(std::move(onFocus)),
        makeFallback_(std::move(fallback)) {}
  ~GnomeFocusSource() override { bus_.unregisterObject(GnomeFocusPath); }

  bool Start() {
    if (!bus_.isConnected()) {
      LogFailure(Fault::System, "cannot reach", "the session bus to hear GNOME Shell's focused application");
      return false;
    }
    if (!bus_.registerVirtualObject(GnomeFocusPath, this)) {
      LogFailure(Fault::Ours, "cannot register", std::string("the bus object ") + GnomeFocusPath +
                                                     " (already registered on this connection)");
      return false;
    }
    // Watched before it is asked, so that no change of owner falls between.
    auto* watcher = new QDBusServiceWatcher(ShellService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { OnShellOwner(owner); });
    if (!bus_.connect(ShellService, ShellPath, ExtensionsInterface, "ExtensionStateChanged", this,
                      SLOT(OnExtensionStateChanged(QString, QVariantMap))))
      LogFailure(Fault::System, "cannot watch",
                 "GNOME Shell's ExtensionStateChanged (" + bus_.lastError().message().toStdString() +
                     "): enabling or disabling our extension is seen at the next start");
    // The bus daemon's own answer, not the compositor's: a call that does not wait on the shell.
    OnShellOwner(bus_.interface()->serviceOwner(ShellService).value());
    return true;
  }

  FocusLimitation Limitation() const override {
    return state_ == State::NotEnabled ? FocusLimitation{GnomeExtensionLimitation, Uuid()} : FocusLimitation{};
  }

  QString introspect(const QString& path) const override {
    return path == GnomeFocusPath ? QString(Introspection) : QString();
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.path() != GnomeFocusPath || message.type() != QDBusMessage::MethodCallMessage) return false;
    if (!message.interface().isEmpty() && message.interface() != GnomeFocusInterface) return false;
    const GnomeFocusCall call = ReadGnomeFocusCall(message.service(), shellOwner_, message.member(), message.arguments());
    if (call.error.isEmpty()) {
      connection.send(message.createReply());
      onFocus_(call.names);
    } else {
      connection.send(message.createErrorReply(call.error, call.why));
    }
    return true;
  }

 private slots:
  void OnExtensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid.toStdString() != uuid_ || uuid_.empty()) return;
    Enabled(info.value("state").toDouble() == ExtensionEnabled, ExtensionState(info));
  }

 private:
  enum class State { Unknown, Enabled, NotEnabled };

  static std::string ExtensionState(const QVariantMap& info) {
    if (info.isEmpty()) return "not installed";
    std::string state = "state " + std::to_string(static_cast<int>(info.value("state").toDouble()));
    const QString error = info.value("error").toString();
    return error.isEmpty() ? state : state + ", " + error.toStdString();
  }

  void OnShellOwner(const QString& owner) {
    shellOwner_ = owner;
    if (owner.isEmpty()) {
      Enabled(false, "GNOME Shell is not on the session bus");
      return;
    }
    // Which of our two extensions fits this shell, then whether it runs.
    QDBusMessage version = QDBusMessage::createMethodCall(ShellService, ShellPath, "org.freedesktop.DBus.Properties", "Get");
    version << QString(ShellInterface) << QString("ShellVersion");
    Ask(version, [this](const QDBusMessage& reply) {
      const QString text = reply.arguments().value(0).value<QDBusVariant>().variant().toString();
      uuid_ = GnomeExtensionFor(text.section('.', 0, 0).toInt());
      QDBusMessage info = QDBusMessage::createMethodCall(ShellService, ShellPath, ExtensionsInterface, "GetExtensionInfo");
      info << QString::fromStdString(uuid_);
      Ask(info, [this](const QDBusMessage& reply) {
        const QVariantMap extension = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        Enabled(extension.value("state").toDouble() == ExtensionEnabled, ExtensionState(extension));
      });
    });
  }

  // The extension that fits the running shell; a recent shell's before its version is known.
  std::string Uuid() const { return uuid_.empty() ? GnomeExtensionFor(0) : uuid_; }

  // Says a change of the extension's state once, and runs the fallback while it does not run.
  void Enabled(bool enabled, const std::string& why) {
    const State state = enabled ? State::Enabled : State::NotEnabled;
    if (state == state_) return;
    state_ = state;
    const std::string uuid = Uuid();
    if (enabled) {
      fallback_.reset();
      LogInfo("the focused application is followed through the GNOME Shell extension " + uuid);
      return;
    }
    LogInfo("the GNOME Shell extension " + uuid + " does not run (" + why +
            "): only X programs are followed; enable it with `gnome-extensions enable " + uuid +
            "`; on Wayland, log out and in once after installing");
    if (makeFallback_ && !fallback_) fallback_ = makeFallback_(fallbackHandler_);
  }

  template <typename OnReply>
  void Ask(const QDBusMessage& message, OnReply onReply) {
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, onReply] {
      watcher->deleteLater();
      const QDBusMessage reply = watcher->reply();
      if (reply.type() == QDBusMessage::ErrorMessage) {
        Enabled(false, "GNOME Shell answered " + reply.errorName().toStdString() + ": " + reply.errorMessage().toStdString());
        return;
      }
      onReply(reply);
    });
  }

  QDBusConnection bus_;
  FocusHandler onFocus_;
  FocusHandler fallbackHandler_;  // the caller's own: the fallback filters its changes itself
  FallbackFocusSource makeFallback_;
  std::unique_ptr<FocusSource> fallback_;
  QString shellOwner_;  // org.gnome.Shell's unique name, empty while nobody owns it
  std::string uuid_;    // the extension that fits the running shell, once its version is known
  State state_ = State::Unknown;
};

bool EndsWith(const QString& text, const char* end) { return text.endsWith(QLatin1String(end)); }

}  // namespace

const char* GnomeExtensionFor(int shellMajor) {
  return shellMajor > 0 && shellMajor < 45 ? GnomeExtensionUuid43 : GnomeExtensionUuid;
}

GnomeFocusCall ReadGnomeFocusCall(const QString& sender, const QString& shellOwner, const QString& member,
                                  const QList<QVariant>& arguments) {
  if (member != "WindowFocused") return {QDBusError::errorString(QDBusError::UnknownMethod), "no such method", {}};
  bool strings = arguments.size() == 4;
  for (const QVariant& argument : arguments) strings = strings && argument.metaType() == QMetaType::fromType<QString>();
  if (!strings) return {QDBusError::errorString(QDBusError::InvalidArgs), "WindowFocused takes four strings", {}};
  // Only the shell, which runs our extension, says what is in front.
  if (shellOwner.isEmpty() || sender != shellOwner)
    return {QDBusError::errorString(QDBusError::AccessDenied), "only GNOME Shell reports the focused window", {}};
  GnomeFocusCall call;
  for (int i = 0; i < 4; ++i) {
    QString name = arguments[i].toString().trimmed();
    if (i == 3) {
      if (name.startsWith(QLatin1String(MadeUpAppIdPrefix))) continue;
      // The desktop file's id as KWin and the rules name it: without its suffix.
      if (EndsWith(name, DesktopFileSuffix)) name = name.chopped(sizeof DesktopFileSuffix - 1).trimmed();
    }
    if (name.isEmpty()) continue;
    bool known = false;
    for (const std::string& other : call.names)
      known = known || QString::fromStdString(other).compare(name, Qt::CaseInsensitive) == 0;
    if (!known) call.names.push_back(name.toStdString());
  }
  return call;
}

std::unique_ptr<FocusSource> MakeGnomeFocusSource(QDBusConnection bus, FocusHandler onFocus, FallbackFocusSource fallback) {
  auto source = std::make_unique<GnomeFocusSource>(std::move(bus), std::move(onFocus), std::move(fallback));
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace korvane

#include "gnome_focus.moc"
