/*
 * Draws the skin's shapes through the caller's painter and makes the label font. ControlFrame only
 * chooses colours and border width for a state; Frame does its drawing. Frame, ControlFrame and
 * Glow leave their pen and brush set on the painter.
 */
#include "theme.h"

#include <QRadialGradient>

namespace skingen {

QPainterPath RoundedRect(const QRectF& r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

void Frame(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border,
           qreal borderWidth) {
  const qreal half = borderWidth / 2;
  // The pen is centred on the outline, so moving in by half its width keeps the stroke inside r:
  // with width 1, edges 0 and 10 become 0.5 and 9.5.
  QRectF inner = r.adjusted(half, half, -half, -half);
  p.setPen(border.alpha() ? QPen(border, borderWidth) : QPen(Qt::NoPen));
  p.setBrush(fill);
  p.drawRoundedRect(inner, radius, radius);
}

void ControlFrame(QPainter& p, const QRectF& r, qreal radius, State s) {
  switch (s) {
    case State::Normal: Frame(p, r, radius, colour::Control, colour::ControlBorder); break;
    case State::Over: Frame(p, r, radius, colour::ControlOver, colour::Accent); break;
    case State::Down: Frame(p, r, radius, colour::Pressed, colour::Accent, 1.5); break;
  }
}

QFont LabelFont(int pixelSize, bool bold) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void Glow(QPainter& p, QPointF centre, qreal radius, QColor colour) {
  QRadialGradient gradient(centre, radius);
  gradient.setColorAt(0, colour);
  // Fading to the same colour at alpha 0 changes only the opacity towards the rim, not the hue.
  colour.setAlpha(0);
  gradient.setColorAt(1, colour);
  p.setPen(Qt::NoPen);
  p.setBrush(gradient);
  p.drawEllipse(centre, radius, radius);
}

}  // namespace skingen
