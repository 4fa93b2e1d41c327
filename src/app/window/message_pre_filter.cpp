#include "app/window/message_pre_filter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

#include "app/window/main_window.h"
#include "macro/event_editing.h"
#include "macro/macro_page.h"
#include "macro/recorder.h"
#include "platform/log.h"
#include "platform/translatable_text.h"
#include "platform/virtual_keys.h"
#include "ui/editable_list_box.h"
#include "ui/function_menu.h"
#include "ui/ui_state.h"

namespace korvane {
namespace {

MenuResource ButtonMenu(const char* text, int press, int release) {
  return MenuResource(QString::fromUtf8(text), -1,
                      {MenuResource(QString::fromUtf8(KORVANE_TEXT("korvane", "按下  ")), press),
                       MenuResource(QString::fromUtf8(KORVANE_TEXT("korvane", "释放")), release)});
}

std::string DisplayName() {
  return QGuiApplication::platformName().toStdString() + " " + qEnvironmentVariable("DISPLAY").toStdString();
}

// An active grab of the whole keyboard for the window: every key of the desktop comes to it.
bool TakeKeyboard(CQOV_GMouseDlg& window) {
  window.grabKeyboard();
  if (QWindow* handle = window.windowHandle(); handle && handle->setKeyboardGrabEnabled(true)) return true;
  window.releaseKeyboard();
  LogFailure(Fault::System, "cannot take the keyboard; recording the keys the window gets", DisplayName());
  return false;
}

// Ctrl+A, which the event list takes as the character code 1.
bool IsSelectAll(const QKeyEvent& event) {
  return event.key() == Qt::Key_A && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

KeyMessage KindOf(const QKeyEvent& event) {
  const bool alt = (event.modifiers() & Qt::AltModifier) || event.key() == Qt::Key_Alt;
  if (event.type() == QEvent::KeyPress) return alt ? SysKeyDownMessage : KeyDownMessage;
  return alt ? SysKeyUpMessage : KeyUpMessage;
}

}  // namespace

// The texts keep their trailing blanks: they are measured as they stand. The menu shows each
// through the translation catalogue (English desktops).
const MenuResource& EventMenuTable() {
  static const MenuResource table(QString(), -1,
      {MenuResource(QStringLiteral("MENU_CN"), -1,
          {MenuResource(QString::fromUtf8(KORVANE_TEXT("korvane", "选项前添加    ")), -1,
               {ButtonMenu(KORVANE_TEXT("korvane", "左键   "), 32802, 32803),
                ButtonMenu(KORVANE_TEXT("korvane", "右键"), 32804, 32805),
                ButtonMenu(KORVANE_TEXT("korvane", "中键"), 32806, 32807)}),
           MenuResource(QString::fromUtf8(KORVANE_TEXT("korvane", "选项后添加 ")), -1,
               {ButtonMenu(KORVANE_TEXT("korvane", "左键   "), 32809, 32810),
                ButtonMenu(KORVANE_TEXT("korvane", "右键"), 32811, 32812),
                ButtonMenu(KORVANE_TEXT("korvane", "中键"), 32813, 32814)}),
           MenuResource(QString::fromUtf8(KORVANE_TEXT("korvane", "修改延迟")), ModifyDelayCommand),
           MenuResource(QString::fromUtf8(KORVANE_TEXT("korvane", "删除此项")), DeleteEventCommand)})});
  return table;
}

MessagePreFilter::MessagePreFilter(CQOV_GMouseDlg& window)
    : QObject(&window), window_(&window), page_(&window.State().macro), widget_(&window) {
  eventMenu_.LoadMenu(EventMenuTable());
  eventMenu_.MakeOwnerDrawn(eventMenu_.Menu());
  connect(&eventMenu_, &CQovMenu::Command, this, [this](int id) { chosen_ = id; });
  releaseTimer_.setSingleShot(true);
  releaseTimer_.setInterval(ReleaseWait);
  connect(&releaseTimer_, &QTimer::timeout, this, &MessagePreFilter::FlushRelease);
}

bool MessagePreFilter::eventFilter(QObject* watched, QEvent* event) {
  if (!widget_ || !page_) return false;
  // Hidden or minimised, the window loses its keyboard grab to the desktop: the recording ends
  // with what it has rather than go on without the keys.
  if (watched == widget_ && page_->MacroPageRecorder.Recording() &&
      (event->type() == QEvent::Hide || (event->type() == QEvent::WindowStateChange && widget_->isMinimized()))) {
    FlushRelease();
    page_->MacroPageRecorder.End();
    return false;
  }
  // At the window: once per event, before any of its widgets sees it.
  if (watched != widget_->windowHandle()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return FilterKey(static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
      // Before item 4 can stop the recording.
      FlushRelease();
      return false;
    case QEvent::MouseButtonRelease: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (mouse.button() == Qt::RightButton && !page_->MacroPageRecorder.Recording() && window_ &&
          window_->State().ui.CurrentPage == AdvancedPage && page_->MacroPage.Controls)
        RightClick(mouse);
      return false;
    }
    default: return false;
  }
}

bool MessagePreFilter::FilterKey(const QKeyEvent& event) {
  const KeyMessage kind = KindOf(event);
  if (page_->MacroPageRecorder.Recording()) return RecordKey(event, kind);
  if (event.key() == Qt::Key_F10) return true;
  // Ctrl+A on the event list opens its delay editor: only on a delay line, and for the macro
  // shown, whether or not a right-click came first.
  if (kind == KeyDownMessage && IsSelectAll(event) && window_ &&
      QApplication::focusWidget() == window_->EventList())
    return !KeyboardEditStep(*page_, menuRecord_);
  // The function lists leave the focus with the window, whose Escape closes them.
  if (event.key() == Qt::Key_Escape && window_ && window_->State().menu.PopUp.FunctionMenuOpen) return false;
  // The delay editor takes its own Enter and Escape: it ends on the release of a press it received.
  if (dynamic_cast<const CEditHelper*>(QApplication::focusWidget())) return false;
  return kind == KeyDownMessage &&
         (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

bool MessagePreFilter::RecordKey(const QKeyEvent& event, KeyMessage kind) {
  const auto time = static_cast<std::uint32_t>(event.timestamp());
  const std::uint32_t code = VirtualKeyOfXKey(event.nativeVirtualKey(), event.nativeScanCode());
  if (!IsKeyDown(kind)) {
    if (!event.isAutoRepeat()) {
      FlushRelease();
      release_ = Release{kind, code, time, event.nativeScanCode()};
      releaseTimer_.start();
    }
  } else {
    if (release_ && release_->xKeycode == event.nativeScanCode() && release_->time == time) release_.reset();
    FlushRelease();
    page_->MacroPageRecorder.RecordKeyMessage(kind, code, time);
  }
  // The keys are the macro's, not commands to the page's controls.
  return true;
}

void MessagePreFilter::FlushRelease() {
  releaseTimer_.stop();
  if (!release_) return;
  const Release release = *release_;
  release_.reset();
  if (page_ && page_->MacroPageRecorder.Recording())
    page_->MacroPageRecorder.RecordKeyMessage(release.kind, release.code, release.time);
}

void MessagePreFilter::RightClick(const QMouseEvent& event) {
  auto* list = qobject_cast<CEditableListBox*>(window_->EventList());
  if (!list) return;
  // The editor's line would change under it.
  list->EndEdit(true);
  const QWidget* view = list->viewport();
  const QPoint p = event.globalPosition().toPoint();
  const QRect r(view->mapToGlobal(QPoint(0, 0)), view->size());
  const int h = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
  const EventListClick click{r.top(), list->verticalScrollBar()->value(), h, p.y(), r.contains(p)};
  chosen_ = 0;
  RightClickStep(*page_, menuRecord_, click, [this, p] {
    if (QMenu* menu = eventMenu_.SubMenu(0)) menu->exec(p);
  });
  // The command reaches the window after the step, as the menu's message would.
  if (const int id = chosen_)
    QMetaObject::invokeMethod(
        this,
        [this, id] {
          if (page_) EventMenuCommand(*page_, menuRecord_, id);
        },
        Qt::QueuedConnection);
}

MessagePreFilter* InstallMessagePreFilter(CQOV_GMouseDlg& window) {
  auto* filter = new MessagePreFilter(window);
  QCoreApplication::instance()->installEventFilter(filter);
  const QPointer<CQOV_GMouseDlg> target(&window);
  window.SetMessageFilter(filter);
  window.State().macro.MacroPageRecorder.BindKeyboardCapture(
      {.install = [target] { return target && TakeKeyboard(*target); },
       .remove =
           [target] {
             if (target) target->releaseKeyboard();
           }});
  return filter;
}

}  // namespace korvane
