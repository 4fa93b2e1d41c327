/*
 * Builds each mouse event on the stack and delivers it with sendEvent, which returns only after
 * the window has handled it, so a caller can check the result at once.
 */
#include "support/pointer_events.h"

#include <QApplication>
#include <QMouseEvent>

namespace korvane {

QPoint Centre(const LayoutItem& item) { return QPoint(item.x + item.width / 2, item.y + item.height / 2); }

void SendPointer(QWidget& window, QEvent::Type type, QPoint at) {
  // Qt's button names the one that caused the event, buttons those still held afterwards: a
  // release carries LeftButton in the first and NoButton in the second.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&window, &event);
}

void Hover(QWidget& window, const LayoutItem& item) { SendPointer(window, QEvent::MouseMove, Centre(item)); }
void Press(QWidget& window, const LayoutItem& item) { SendPointer(window, QEvent::MouseButtonPress, Centre(item)); }
void Release(QWidget& window, const LayoutItem& item) {
  SendPointer(window, QEvent::MouseButtonRelease, Centre(item));
}

void Click(QWidget& window, const LayoutItem& item) {
  Hover(window, item);
  Press(window, item);
  Release(window, item);
}

}  // namespace korvane
