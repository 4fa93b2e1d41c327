// The application in front on KDE Plasma (Wayland, where no X property tells it): KWin runs
// scripts that see every window activation. We load a small one through KWin's scripting
// interface (org.kde.KWin /Scripting: loadScript(file, plugin name) gives the script's number,
// /Scripting/Script<n> run() starts it); it calls us back over the session bus with the window's
// resourceClass (WM_CLASS class of X programs, app_id of Wayland ones) and desktopFileName. The
// script is unloaded when the source goes.
//
// Every call to KWin is asynchronous: the main thread never waits for the compositor.
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QDir>
#include <QObject>
#include <QTemporaryFile>

#include <memory>
#include <string>
#include <utility>

#include "platform/focus/focus_backends.h"
#include "platform/focus/kwin_focus_call.h"
#include "platform/log.h"

namespace korvane {
namespace {

constexpr char KWinService[] = "org.kde.KWin";
constexpr char ScriptingPath[] = "/Scripting";
constexpr char ScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr char ScriptInterface[] = "org.kde.kwin.Script";

// KWin 6 names a window's activation windowActivated and hands a window; KWin 5 clientActivated.
// resourceClass is a string in KWin 6 and a byte array (an ArrayBuffer to the script) in KWin 5.
// The service is filled in with our connection's unique name.
constexpr char ScriptText[] = R"(// Korvane: reports the activated window's application to Korvane's profile switch.
function text(value) {
    if (typeof value === "string") return value;
    if (value instanceof ArrayBuffer) return String.fromCharCode.apply(null, new Uint8Array(value));
    return "";
}
function report(window) {
    if (!window) return;
    callDBus("%1", "%2", "%3", "WindowActivated", text(window.resourceClass), text(window.desktopFileName));
}
if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
)";

constexpr char Introspection[] =
    R"(<interface name="org.korvane.Korvane1.Focus"><method name="WindowActivated">)"
    R"(<arg name="resourceClass" type="s" direction="in"/><arg name="desktopFileName" type="s" direction="in"/>)"
    R"(</method></interface>)";

class KWinFocusSource : public FocusSource, public QDBusVirtualObject {
 public:
  KWinFocusSource(QDBusConnection bus, FocusHandler onFocus)
      : bus_(std::move(bus)), onFocus_(OnlyChanges(std::move(onFocus))) {}

  ~KWinFocusSource() override {
    if (loaded_) {
      // No answer awaited: the program may be ending.
      QDBusMessage unload = QDBusMessage::createMethodCall(KWinService, ScriptingPath, ScriptingInterface, "unloadScript");
      unload << QString(KWinFocusScriptName);
      bus_.send(unload);
    }
    bus_.unregisterObject(KWinFocusPath);
  }

  bool Start() {
    if (!bus_.isConnected()) {
      LogFailure(Fault::System, "cannot reach", "the session bus to ask KWin for the focused application");
      return false;
    }
    if (!bus_.registerVirtualObject(KWinFocusPath, this)) {
      LogFailure(Fault::Ours, "cannot register", std::string("the bus object ") + KWinFocusPath +
                                                     " (already registered on this connection)");
      return false;
    }
    // Made only for us (mode 0600, a name nobody can guess), in the user's runtime folder where
    // there is one; KWin runs as the same user and reads it when the script starts.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    scriptFile_.setFileTemplate((runtime.isEmpty() ? QDir::tempPath() : runtime) + "/korvane-focus-XXXXXX.js");
    const QByteArray text =
        QString(ScriptText).arg(bus_.baseService(), KWinFocusPath, KWinFocusInterface).toUtf8();
    if (!scriptFile_.open() || scriptFile_.write(text) != text.size() || !scriptFile_.flush()) {
      LogFailure(Fault::System, "cannot write",
                 scriptFile_.fileTemplate().toStdString() + " (" + scriptFile_.errorString().toStdString() + ")");
      return false;
    }
    Load(true);
    return true;
  }

  QString introspect(const QString& path) const override {
    return path == KWinFocusPath ? QString(Introspection) : QString();
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const KWinFocusCall call =
        JudgeKWinFocusCall(message.path(), message.member(), message.service(), message.arguments(), kwin_);
    switch (call.verdict) {
      case KWinFocusCall::Verdict::NotOurs: return false;
      case KWinFocusCall::Verdict::BadArguments:
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, "WindowActivated takes two strings"));
        return true;
      case KWinFocusCall::Verdict::NotKWin:
        connection.send(message.createErrorReply(QDBusError::AccessDenied, "only KWin reports the focused window"));
        return true;
      case KWinFocusCall::Verdict::Focus:
        connection.send(message.createReply());
        onFocus_(call.application);
        return true;
    }
    return true;
  }

 private:
  // again: a script of ours that an earlier run left loaded (it ended without unloading) is
  // unloaded once and ours loaded anew.
  void Load(bool again) {
    QDBusMessage load = QDBusMessage::createMethodCall(KWinService, ScriptingPath, ScriptingInterface, "loadScript");
    load << scriptFile_.fileName() << QString(KWinFocusScriptName);
    Watch(bus_.asyncCall(load), [this, again](const QDBusMessage& reply) {
      const int id = reply.arguments().value(0).toInt();
      if (id < 0 && again) {
        QDBusMessage unload =
            QDBusMessage::createMethodCall(KWinService, ScriptingPath, ScriptingInterface, "unloadScript");
        unload << QString(KWinFocusScriptName);
        Watch(bus_.asyncCall(unload), [this](const QDBusMessage&) { Load(false); });
        return;
      }
      if (id < 0) {
        LogFailure(Fault::System, "cannot load", "the KWin script " + scriptFile_.fileName().toStdString() + " (loadScript gave " +
                                                     std::to_string(id) + "): the focused application is not followed");
        return;
      }
      loaded_ = true;
      kwin_ = reply.service();
      const QString script = QString("%1/Script%2").arg(ScriptingPath).arg(id);
      Watch(bus_.asyncCall(QDBusMessage::createMethodCall(KWinService, script, ScriptInterface, "run")),
            [](const QDBusMessage&) {});
    });
  }

  template <typename OnReply>
  void Watch(const QDBusPendingCall& call, OnReply onReply) {
    auto* watcher = new QDBusPendingCallWatcher(call, &context_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [watcher, onReply] {
      watcher->deleteLater();
      const QDBusMessage reply = watcher->reply();
      if (reply.type() == QDBusMessage::ErrorMessage) {
        LogFailure(Fault::System, "KWin refused",
                   "following the focused application (" + reply.errorName().toStdString() + ": " +
                       reply.errorMessage().toStdString() + ")");
        return;
      }
      onReply(reply);
    });
  }

  QDBusConnection bus_;
  FocusHandler onFocus_;
  QTemporaryFile scriptFile_;  // removed with the source
  QString kwin_;  // KWin's unique name on the bus, once it has loaded the script
  bool loaded_ = false;
  QObject context_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeKWinFocusSource(QDBusConnection bus, FocusHandler onFocus) {
  auto source = std::make_unique<KWinFocusSource>(std::move(bus), std::move(onFocus));
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace korvane
