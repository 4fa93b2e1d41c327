#include "ui/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace korvane {
namespace {

// The mark as the skin's header draws it, on a 64-unit square.
QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  QPainterPath square;
  square.addRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
  p.fillPath(square, QColor(21, 25, 32));
  p.setPen(QPen(QColor(0, 190, 255, 150), 1.5));
  p.drawPath(square);

  p.setPen(Qt::NoPen);
  QLinearGradient ink(QPointF(12, 14), QPointF(40, 50));
  ink.setColorAt(0, QColor(90, 220, 255));
  ink.setColorAt(1, QColor(0, 140, 230));
  p.setBrush(ink);
  p.drawPolygon(QPolygonF({QPointF(12, 14), QPointF(24, 14), QPointF(40, 32), QPointF(24, 50), QPointF(12, 50),
                           QPointF(28, 32)}));
  p.setBrush(QColor(0, 190, 255, 120));
  p.drawPolygon(QPolygonF({QPointF(32, 14), QPointF(38, 14), QPointF(54, 32), QPointF(38, 50), QPointF(32, 50),
                           QPointF(48, 32)}));
  return pixmap;
}

}  // namespace

const QIcon& AppIcon() {
  // Kept until the process ends and never destroyed: pixmaps must not outlive the application
  // object, which static destruction would make them do.
  static const QIcon* icon = [] {
    auto* drawn = new QIcon;
    for (int size : {16, 24, 32, 48, 64, 128}) drawn->addPixmap(DrawIcon(size));
    return drawn;
  }();
  return *icon;
}

}  // namespace korvane
