#include "app_icon_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace skingen {

QImage AppIconPicture(int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 64-unit square; the mark is the header's (a 30 × 24 chevron pair) scaled by 1.5.
  p.scale(size / 64.0, size / 64.0);
  QPainterPath square;
  square.addRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
  p.fillPath(square, QColor(21, 25, 32));
  // The rim disappears into the edge at the smallest sizes.
  if (size >= 24) {
    p.setPen(QPen(QColor(0, 190, 255, 150), 1.5));
    p.drawPath(square);
  }

  p.setPen(Qt::NoPen);
  p.translate(32 - 1.5 * 37, 32 - 1.5 * 28);
  p.scale(1.5, 1.5);
  QLinearGradient ink(QPointF(22, 16), QPointF(44, 40));
  ink.setColorAt(0, QColor(90, 220, 255));
  ink.setColorAt(1, QColor(0, 140, 230));
  p.setBrush(ink);
  p.drawPolygon(QPolygonF(
      {QPointF(22, 16), QPointF(31, 16), QPointF(42, 28), QPointF(31, 40), QPointF(22, 40), QPointF(33, 28)}));
  p.setBrush(QColor(0, 190, 255, 110));
  p.drawPolygon(QPolygonF(
      {QPointF(36, 16), QPointF(41, 16), QPointF(52, 28), QPointF(41, 40), QPointF(36, 40), QPointF(47, 28)}));
  return picture;
}

}  // namespace skingen
