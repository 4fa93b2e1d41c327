// The skin's colours and the drawing helpers every picture shares: a dark, quiet surface with one
// accent colour; hover lights an item's edge, pressed or selected fills it with the accent.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace skingen {

enum class State { Normal, Over, Down };

namespace colour {
inline const QColor Window(14, 16, 21);
inline const QColor HeaderTop(24, 27, 35);
inline const QColor HeaderBottom(17, 19, 25);
inline const QColor Line(36, 41, 52);
inline const QColor Card(21, 25, 32);
inline const QColor CardBorder(38, 44, 55);
inline const QColor Control(29, 34, 43);
inline const QColor ControlBorder(50, 58, 72);
// The window writes the hot item's text in pure red (255, 0, 0): every fill under a hot or pressed
// text stays dark enough (relative luminance at most 0.0083) for 4.5:1; the accent border and bar
// show the state.
inline const QColor ControlOver(14, 19, 28);
inline const QColor Pressed(2, 17, 28);
inline const QColor Accent(0, 190, 255);
inline const QColor Muted(128, 138, 156);
inline const QColor Bright(226, 232, 240);
// The LED colours of DPI levels 1..4 (blue, pink, red, purple), as the LED preview shows them.
inline const QColor Led[4] = {QColor(40, 130, 255), QColor(255, 90, 200), QColor(255, 45, 45),
                              QColor(165, 80, 255)};
inline const QColor LedOff(62, 66, 76);
}  // namespace colour

QPainterPath RoundedRect(const QRectF& r, qreal radius);

// A filled shape with a one-pixel border that lands on whole pixels.
void Frame(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border,
           qreal borderWidth = 1.0);

// The usual fill and border of a control in a state.
void ControlFrame(QPainter& p, const QRectF& r, qreal radius, State s);

// Latin labels baked into pictures (digits, DPI values, the brand).
QFont LabelFont(int pixelSize, bool bold = false);

// A soft round glow, for lit LEDs and knobs.
void Glow(QPainter& p, QPointF centre, qreal radius, QColor colour);

}  // namespace skingen
