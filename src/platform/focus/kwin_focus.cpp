// The application in front on KDE Plasma (Wayland, where no X property tells it): KWin runs
// scripts that see every window activation. We load a small one through KWin's scripting
// interface (org.kde.KWin /Scripting: loadScript(file, plugin name) gives the script's number n;
// KWin 6 exports the loaded script at /Scripting/Script<n>, KWin 5 at /<n>, and run() there starts
// it); it calls us back over the session bus with the window's resourceClass (WM_CLASS class of X
// programs, app_id of Wayland ones) and desktopFileName. Only the owner of org.kde.KWin that
// loaded the script may call. KWin restarted (the name's owner changed) starts without our script:
// it is loaded again. The script is unloaded when the source goes.
//
// Every call to KWin while the program runs is asynchronous: the main thread never waits for the
// compositor. Only the unload at the end waits, briefly, so that it leaves before the program does.
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QDir>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>

#include <chrono>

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
// The unload at the program's end: KWin answers in milliseconds; a hung KWin does not hold the
// program's end for longer than this.
constexpr int UnloadTimeoutMs = 1000;
// A starting KWin owns its bus name before it serves /Scripting: the load is tried again this
// often, for at most this many times (half a minute), each time the name got a new owner.
constexpr std::chrono::milliseconds LoadRetryInterval{250};
constexpr int LoadRetries = 120;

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
      : bus_(std::move(bus)),
        onFocus_(OnlyChanges(std::move(onFocus))),
        watcher_(KWinService, bus_, QDBusServiceWatcher::WatchForOwnerChange) {
    QObject::connect(
        &watcher_, &QDBusServiceWatcher::serviceOwnerChanged, &context_,
        [this](const QString&, const QString& oldOwner, const QString& newOwner) { OwnerChanged(oldOwner, newOwner); });
  }

  ~KWinFocusSource() override {
    if (loaded_) {
      QDBusMessage unload = QDBusMessage::createMethodCall(kwin_, ScriptingPath, ScriptingInterface, "unloadScript");
      unload << QString(KWinFocusScriptName);
      const QDBusMessage reply = bus_.call(unload, QDBus::Block, UnloadTimeoutMs);
      // A KWin that went first took the script with it.
      if (reply.type() == QDBusMessage::ErrorMessage &&
          reply.errorName() != "org.freedesktop.DBus.Error.ServiceUnknown")
        LogFailure(Fault::System, "cannot unload",
                   std::string("the KWin script ") + KWinFocusScriptName + " (" + reply.errorName().toStdString() +
                       ": " + reply.errorMessage().toStdString() + ")");
    }
    bus_.unregisterObject(KWinFocusPath);
  }

  bool Start() {
    if (!bus_.isConnected()) {
      LogFailure(Fault::System, "cannot reach", "the session bus to ask KWin for the focused application");
      return false;
    }
    if (!bus_.registerVirtualObject(KWinFocusPath, this)) {
      LogFailure(Fault::Ours, "cannot register",
                 std::string("the bus object ") + KWinFocusPath + " (already registered on this connection)");
      return false;
    }
    // Made only for us (mode 0600, a name nobody can guess), in the user's runtime folder where
    // there is one; KWin runs as the same user and reads it when the script starts.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    scriptFile_.setFileTemplate((runtime.isEmpty() ? QDir::tempPath() : runtime) + "/korvane-focus-XXXXXX.js");
    const QByteArray text = QString(ScriptText).arg(bus_.baseService(), KWinFocusPath, KWinFocusInterface).toUtf8();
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
        JudgeKWinFocusCall(message.path(), message.member(), message.service(), message.arguments(), loaded_ ? kwin_ : QString());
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
        onFocus_(call.names);
        return true;
    }
    return true;
  }

 private:
  // KWin gone: nothing is loaded and nobody may call until the next KWin has loaded the script.
  // KWin back (or another owner of its name): the script is loaded into it.
  void OwnerChanged(const QString& oldOwner, const QString& newOwner) {
    if (!oldOwner.isEmpty() && oldOwner == kwin_) {
      loaded_ = false;
      kwin_.clear();
      lost_ = true;
      LogFailure(Fault::System, "lost",
                 "KWin (org.kde.KWin left the session bus): the focused application is "
                 "followed again when KWin is back");
    }
    ++generation_;  // answers of an earlier owner are dropped
    retries_ = LoadRetries;
    if (!newOwner.isEmpty()) Load(true);
  }

  // again: a script of ours that an earlier run left loaded (it ended without unloading) is
  // unloaded once and ours loaded anew.
  void Load(bool again) {
    QDBusMessage load = QDBusMessage::createMethodCall(KWinService, ScriptingPath, ScriptingInterface, "loadScript");
    load << scriptFile_.fileName() << QString(KWinFocusScriptName);
    const auto notYet = [this, again](const QDBusMessage& error) {
      if (error.errorName() != "org.freedesktop.DBus.Error.UnknownObject" || retries_ <= 0) return true;
      --retries_;
      QTimer::singleShot(LoadRetryInterval, &context_, [this, again, generation = generation_] {
        if (generation == generation_) Load(again);
      });
      return false;
    };
    Watch(
        bus_.asyncCall(load),
        [this, again](const QDBusMessage& reply) {
          const int id = reply.arguments().value(0).toInt();
          if (id < 0 && again) {
            QDBusMessage unload =
                QDBusMessage::createMethodCall(reply.service(), ScriptingPath, ScriptingInterface, "unloadScript");
            unload << QString(KWinFocusScriptName);
            Watch(bus_.asyncCall(unload), [this](const QDBusMessage&) { Load(false); });
            return;
          }
          if (id < 0) {
            LogFailure(Fault::System, "cannot load",
                       "the KWin script " + scriptFile_.fileName().toStdString() + " (loadScript gave " +
                           std::to_string(id) + "): the focused application is not followed");
            return;
          }
          loaded_ = true;
          kwin_ = reply.service();
          Run(id, false);
        },
        notYet);
  }

  // Where the loaded script n is: KWin 6's path first, then KWin 5's; each refuses the other's.
  void Run(int id, bool kwin5) {
    const QString path = kwin5 ? QString("/%1").arg(id) : QString("%1/Script%2").arg(ScriptingPath).arg(id);
    const QDBusPendingCall call = bus_.asyncCall(QDBusMessage::createMethodCall(kwin_, path, ScriptInterface, "run"));
    Watch(
        call,
        [this](const QDBusMessage&) {
          if (!lost_) return;
          lost_ = false;
          LogInfo("KWin is back: the focused application is followed again");
        },
        [this, id, kwin5](const QDBusMessage& error) {
          if (!kwin5 && error.errorName() == "org.freedesktop.DBus.Error.UnknownObject") {
            Run(id, true);
            return false;
          }
          return true;
        });
  }

  // onReply with KWin's answer; an error goes to onError first, which says whether to log it.
  template <typename OnReply, typename OnError>
  void Watch(const QDBusPendingCall& call, OnReply onReply, OnError onError) {
    auto* watcher = new QDBusPendingCallWatcher(call, &context_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                     [this, watcher, onReply, onError, generation = generation_] {
                       watcher->deleteLater();
                       if (generation != generation_) return;
                       const QDBusMessage reply = watcher->reply();
                       if (reply.type() != QDBusMessage::ErrorMessage) {
                         onReply(reply);
                         return;
                       }
                       if (onError(reply))
                         LogFailure(Fault::System, "KWin refused",
                                    "following the focused application (" + reply.errorName().toStdString() + ": " +
                                        reply.errorMessage().toStdString() + ")");
                     });
  }
  template <typename OnReply>
  void Watch(const QDBusPendingCall& call, OnReply onReply) {
    Watch(call, onReply, [](const QDBusMessage&) { return true; });
  }

  QDBusConnection bus_;
  FocusHandler onFocus_;
  QTemporaryFile scriptFile_;  // removed with the source
  QString kwin_;               // the unique name of the KWin that loaded the script
  bool loaded_ = false;
  bool lost_ = false;          // KWin went away; its return is logged once the script runs again
  unsigned generation_ = 0;    // one a KWin the source has seen
  int retries_ = LoadRetries;  // loads left until the current KWin serves /Scripting
  QObject context_;
  QDBusServiceWatcher watcher_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeKWinFocusSource(QDBusConnection bus, FocusHandler onFocus) {
  auto source = std::make_unique<KWinFocusSource>(std::move(bus), std::move(onFocus));
  if (!source->Start()) return nullptr;
  return source;
}

}  // namespace korvane
