/*
 * Paints one skin item in one of its states onto a picture that already holds the page behind it.
 * DrawItem is the way in: it limits the painter to the item's rectangle, picks the drawing
 * function by the item's look and then restores the painter, so no pen, brush or font leaks into
 * the next item. The drawing functions place their parts at fixed pixel distances from the
 * rectangle's edges or centre, and in general go from quiet greys through accent colours to a
 * pressed or chosen look. The number badge can also be drawn on its own, without that protection.
 */
#include "looks.h"

#include <cmath>

#include <QLinearGradient>

namespace skingen {
namespace {

// QRect::right() is left + width - 1, QRectF::right() is left + width. For a 100-pixel item at 0
// the functions below therefore see 100, not 99, and their distances from the right and bottom
// edges count from the true edge.
QRectF Box(const QRect& r) { return QRectF(r); }

void Tab(QPainter& p, QRectF r, State s) {
  // A normal tab leaves the page's own background untouched.
  if (s == State::Normal) return;
  QRectF body = r.adjusted(2, 4, -2, -2);
  Frame(p, body, 8, s == State::Over ? QColor(33, 39, 51) : QColor(14, 40, 56), Qt::transparent);
  QColor bar = colour::Accent;
  qreal inset = 14;
  if (s == State::Over) {
    bar.setAlpha(150);
    // A shorter, fainter bar than the chosen tab's: on a 120-pixel tab it is 120 - 2 × 30 = 60
    // pixels wide, against 92 when down.
    inset = 30;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  p.drawRoundedRect(QRectF(r.left() + inset, r.bottom() - 3, r.width() - 2 * inset, 3), 1.5, 1.5);
}

void WindowIcon(QPainter& p, QRectF r, Look look, State s) {
  QColor back = Qt::transparent, ink = QColor(170, 178, 192);
  if (s == State::Over) {
    back = look == Look::CloseIcon ? QColor(206, 44, 60) : QColor(42, 49, 62);
    ink = Qt::white;
  } else if (s == State::Down) {
    back = look == Look::CloseIcon ? QColor(150, 30, 44) : QColor(12, 44, 62);
    ink = look == Look::CloseIcon ? Qt::white : colour::Accent;
  }
  // In the normal state the face is fully transparent and is skipped, so only the icon's strokes
  // are drawn.
  if (back.alpha()) Frame(p, r, 8, back, Qt::transparent);
  QPointF c = r.center();
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (look) {
    case Look::MinimiseIcon: p.drawLine(c + QPointF(-6, 0.5), c + QPointF(6, 0.5)); break;
    case Look::HideIcon:
      // The window going to the notification area: an arrow down to the right onto the corner of
      // a panel, where the icon waits. Not straight down into a box, which reads as a download.
      p.drawLine(c + QPointF(-7, 7), c + QPointF(7, 7));
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(c.x() + 3, c.y() + 2, 4, 3), 1, 1);
      p.setBrush(Qt::NoBrush);
      p.drawLine(c + QPointF(-6, -7), c + QPointF(0, -1));
      p.drawPolyline(QPolygonF({c + QPointF(-4.5, -1), c + QPointF(0, -1), c + QPointF(0, -5.5)}));
      break;
    // Any look other than the two above gets the cross.
    default:
      p.drawLine(c + QPointF(-5.5, -5.5), c + QPointF(5.5, 5.5));
      p.drawLine(c + QPointF(-5.5, 5.5), c + QPointF(5.5, -5.5));
      break;
  }
}

// The warning's buttons carry red text even when not hot: a dark face.
void WarningButton(QPainter& p, QRectF r, State s) {
  if (s == State::Normal)
    Frame(p, r, 7, QColor(14, 16, 21), colour::ControlBorder);
  else
    ControlFrame(p, r, 7, s);
}

void Button(QPainter& p, QRectF r, State s) {
  if (s == State::Normal) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(35, 40, 50));
    g.setColorAt(1, QColor(28, 32, 41));
    p.setPen(QPen(colour::ControlBorder, 1));
    p.setBrush(g);
    // A 1-pixel pen is centred on its path. Half a pixel inwards puts the whole stroke on the
    // outermost pixels; without it, half the border would fall outside the rectangle and be
    // clipped away in DrawItem.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
  } else {
    ControlFrame(p, r, 7, s);
  }
}

void PrimaryButton(QPainter& p, QRectF r, State s) {
  // Deep enough for white text at 4.5:1 in every state.
  QColor top(0, 104, 178), bottom(0, 86, 152), border(70, 205, 255);
  // White on this upper colour is the tightest case, at about 4.9:1, so there is little room to
  // lighten it further.
  if (s == State::Over) {
    top = QColor(0, 116, 198);
    bottom = QColor(0, 100, 176);
    border = QColor(170, 232, 255);
  } else if (s == State::Down) {
    top = QColor(0, 78, 136);
    bottom = QColor(0, 66, 118);
    border = QColor(0, 150, 220);
  }
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(border, 1));
  p.setBrush(g);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

// A segment rounds only its outer corners: the first on the left, the last on the right.
void Segment(QPainter& p, QRectF r, int position, State s) {
  const qreal radius = 7;
  QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  // The squares added below overlap the rounded rectangle. The default odd-even rule would leave
  // those overlaps as holes.
  path.setFillRule(Qt::WindingFill);
  path.addRoundedRect(inner, radius, radius);
  // A square-cornered half covers the rounded corners on each inner side. Position 0 keeps its
  // left corners round, 2 its right ones, and 1 gets both halves and ends up a plain rectangle.
  if (position != 0) path.addRect(inner.adjusted(0, 0, -inner.width() / 2, 0));
  if (position != 2) path.addRect(inner.adjusted(inner.width() / 2, 0, 0, 0));
  // Merges the shapes into one outline; otherwise the pen would also trace the inner edges, down
  // the middle of the segment.
  path = path.simplified();
  QColor fill = s == State::Normal ? colour::Control : (s == State::Over ? colour::ControlOver : colour::Pressed);
  QColor border = s == State::Normal ? colour::ControlBorder : colour::Accent;
  p.setPen(QPen(border, 1));
  p.setBrush(fill);
  p.drawPath(path);
  if (s == State::Down) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour::Accent);
    p.drawRect(QRectF(r.left() + 10, r.bottom() - 3, r.width() - 20, 2));
  }
}

void Chevron(QPainter& p, QPointF c, qreal size, bool up, const QColor& ink) {
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // y grows downwards, so a positive dy puts the tip below the ends. Size 4.5 pointing down runs
  // from (-4.5, -2.25) over (0, 2.25) to (4.5, -2.25); `up` only flips the signs.
  qreal dy = up ? -size / 2 : size / 2;
  p.drawPolyline(QPolygonF({c + QPointF(-size, -dy), c + QPointF(0, dy), c + QPointF(size, -dy)}));
}

void FunctionField(QPainter& p, QRectF r, State s) {
  ControlFrame(p, r, 7, s);
  QColor ink = s == State::Normal ? colour::Muted : (s == State::Over ? colour::Accent : Qt::white);
  // A thin divider before the drop-down arrow.
  p.setPen(QPen(s == State::Normal ? colour::ControlBorder : QColor(0, 120, 165), 1));
  // The half pixel centres the 1-pixel line on a single column; on a whole coordinate it would
  // blur over two.
  p.drawLine(QPointF(r.right() - 30.5, r.top() + 8), QPointF(r.right() - 30.5, r.bottom() - 8));
  Chevron(p, QPointF(r.right() - 15, r.center().y()), 4.5, s == State::Down, ink);
}

void Toggle(QPainter& p, QRectF r, State s) {
  // The track is 22 pixels high whatever the item's height, so the radius of 11 makes its ends
  // half circles. The knob's centre sits 11 pixels from an end, which leaves 3 pixels around its
  // radius of 8. On a 44-pixel item at 0 it stands at 11.5 when off and at 32.5 when on, which is
  // State::Down.
  QRectF track(r.left() + 0.5, r.center().y() - 11, r.width() - 1, 22);
  if (s == State::Down) {
    QLinearGradient g(track.topLeft(), track.topRight());
    g.setColorAt(0, QColor(0, 120, 200));
    g.setColorAt(1, colour::Accent);
    p.setPen(QPen(QColor(90, 215, 255), 1));
    p.setBrush(g);
  } else {
    p.setPen(QPen(s == State::Over ? colour::Accent : colour::ControlBorder, 1));
    p.setBrush(s == State::Over ? QColor(52, 60, 75) : QColor(40, 46, 58));
  }
  p.drawRoundedRect(track, 11, 11);
  qreal knobX = s == State::Down ? track.right() - 11 : track.left() + 11;
  p.setPen(Qt::NoPen);
  p.setBrush(s == State::Down ? QColor(Qt::white) : QColor(150, 158, 172));
  p.drawEllipse(QPointF(knobX, track.center().y()), 8, 8);
}

// `level` counts from 0 and must be a valid index into colour::Led; the number shown is one
// higher, so level 0 reads "1". The LED's colour is there in every state, but dimmed until the
// level is chosen.
void LevelSelect(QPainter& p, QRectF r, int level, State s) {
  ControlFrame(p, r, 8, s);
  QPointF dot(r.left() + 14, r.center().y());
  QColor led = colour::Led[level];
  if (s == State::Down) {
    // The glow comes before the dot, which has to lie on top of it.
    Glow(p, dot, 10, QColor(led.red(), led.green(), led.blue(), 160));
    p.setBrush(led);
  } else {
    p.setBrush(QColor(led.red(), led.green(), led.blue(), 80));
  }
  p.setPen(Qt::NoPen);
  p.drawEllipse(dot, 4.5, 4.5);
  p.setFont(LabelFont(13, true));
  p.setPen(s == State::Normal ? QColor(150, 158, 172) : QColor(Qt::white));
  // The number is centred in the space right of the dot, which ends 18.5 pixels in, rather than in
  // the whole button.
  p.drawText(QRectF(r.left() + 22, r.top(), r.width() - 26, r.height()), Qt::AlignCenter, QString::number(level + 1));
}

void SliderStop(QPainter& p, QRectF r, State s) {
  if (s == State::Normal) return;  // the track and its tick are the page's own
  QPointF c = r.center();
  if (s == State::Over) {
    p.setPen(QPen(QColor(0, 190, 255, 170), 2));
    p.setBrush(QColor(0, 190, 255, 40));
  } else {
    p.setPen(QPen(colour::Accent, 2));
    p.setBrush(colour::Pressed);
  }
  // With its 2-pixel pen the ring reaches 9.5 pixels from the centre, so an item smaller than 19
  // pixels either way would have it clipped.
  p.drawEllipse(c, 8.5, 8.5);
}

void Scale(QPainter& p, QRectF r, State s) {
  p.setFont(LabelFont(9));
  // Quieter than the labels, yet at least 4.5:1 against the card.
  p.setPen(s == State::Normal ? QColor(150, 158, 172) : (s == State::Over ? colour::Bright : colour::Accent));
  // Each label is centred in a fifth of the width, in a box 4 pixels wider on both sides so that a
  // long number has room. At 200 pixels the cells are 40 wide and the boxes 48, the first one
  // starting at -4. The outer labels are still cut at the item's own edges.
  const qreal cell = r.width() / 5;
  for (int i = 0; i < 5; ++i)
    p.drawText(QRectF(r.left() + i * cell - 4, r.top(), cell + 8, r.height()), Qt::AlignCenter, DpiStopLabels[i]);
}

void Radio(QPainter& p, QRectF r, State s) {
  ControlFrame(p, r, 8, s);
  QPointF c(r.left() + 18, r.center().y());
  p.setPen(QPen(s == State::Normal ? QColor(96, 104, 120) : colour::Accent, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 6, 6);
  if (s == State::Down) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 3, 3);
  }
}

void Check(QPainter& p, QRectF r, State s) {
  ControlFrame(p, r, 8, s);
  // The box is 16 pixels square and centred vertically; the tick's points are measured from its
  // top left corner, so they have to be changed along with its size.
  QRectF box(r.left() + 12, r.center().y() - 8, 16, 16);
  if (s == State::Down) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour::Accent);
    p.drawRoundedRect(box, 3, 3);
    p.setPen(QPen(QColor(6, 20, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({box.topLeft() + QPointF(3.5, 8), box.topLeft() + QPointF(7, 11.5),
                              box.topLeft() + QPointF(12.5, 4.5)}));
  } else {
    p.setPen(QPen(s == State::Over ? colour::Accent : QColor(96, 104, 120), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  }
}

void Record(QPainter& p, QRectF r, State s) {
  QColor red(230, 55, 66);
  // While recording, the button has its own red frame. In the other states it is an ordinary
  // button, and hovering also brightens the dot.
  if (s == State::Down) {
    Frame(p, r, 7, QColor(40, 8, 14), QColor(255, 80, 90), 1.5);
  } else {
    Button(p, r, s);
    if (s == State::Over) red = QColor(255, 80, 90);
  }
  QPointF dot(r.left() + 18, r.center().y());
  if (s == State::Down) Glow(p, dot, 11, QColor(255, 60, 70, 150));
  p.setPen(Qt::NoPen);
  p.setBrush(red);
  p.drawEllipse(dot, 5, 5);
}

void InfoCard(QPainter& p, QRectF r, State s) {
  QColor border = s == State::Normal ? colour::CardBorder : QColor(0, 190, 255, s == State::Over ? 150 : 220);
  Frame(p, r, 10, s == State::Down ? QColor(20, 30, 40) : QColor(26, 31, 40), border);
  QPointF c(r.left() + 18, r.top() + 18);
  QColor ink = s == State::Normal ? colour::Muted : colour::Accent;
  p.setPen(QPen(ink, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 7.5, 7.5);
  p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(0, -0.5), c + QPointF(0, 3.5));
  // The round cap turns this point into a round dot as wide as the pen, the dot of the "i" above
  // its stem.
  p.drawPoint(c + QPointF(0, -3.5));
}

// The LED modes' icons: a slow and a fast wave, a steady light, and a light switched off.
void ModeIcon(QPainter& p, QPointF c, int mode, const QColor& ink) {
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (mode <= 1) {
    const int periods = mode == 0 ? 1 : 3;
    QPolygonF wave;
    for (int i = 0; i <= 48; ++i) {
      qreal t = i / 48.0;
      // The minus sign makes the wave rise first, as y grows downwards. In mode 0, i = 12 gives t
      // = 0.25 and the crest at (-7.5, -7). The fast wave has 48 / 3 = 16 steps a period, so its
      // crests also fall exactly on points and keep their full height.
      wave << c + QPointF(-15 + 30 * t, -7 * std::sin(t * periods * 2 * M_PI));
    }
    p.drawPolyline(wave);
  } else if (mode == 2) {
    p.setBrush(ink);
    p.drawEllipse(c, 5.5, 5.5);
    for (int i = 0; i < 8; ++i) {
      // Eight rays 45 degrees apart, from 9 to 13 pixels out, which leaves a gap around the disc.
      qreal a = i * M_PI / 4;
      p.drawLine(c + QPointF(9 * std::cos(a), 9 * std::sin(a)), c + QPointF(13 * std::cos(a), 13 * std::sin(a)));
    }
  } else {
    p.drawEllipse(c, 10, 10);
    // The stroke's ends are √(7² + 7²) = 9.9 pixels from the centre, so it just meets the ring of
    // radius 10.
    p.drawLine(c + QPointF(-7, 7), c + QPointF(7, -7));
  }
}

void ModeTile(QPainter& p, QRectF r, int mode, State s) {
  ControlFrame(p, r, 10, s);
  QColor ink = s == State::Normal ? colour::Muted : (s == State::Over ? QColor(Qt::white) : colour::Accent);
  // The widest icon, a wave, reaches 15 pixels to either side, so it spans about 17 to 47 pixels
  // from the tile's left edge.
  ModeIcon(p, QPointF(r.left() + 32, r.center().y()), mode, ink);
  if (s == State::Down) {  // the chosen mode carries a check mark
    QPointF c(r.right() - 16, r.top() + 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::Accent);
    p.drawEllipse(c, 7, 7);
    p.setPen(QPen(QColor(6, 20, 30), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({c + QPointF(-3.5, 0), c + QPointF(-1, 2.5), c + QPointF(3.5, -2.5)}));
  }
}

}  // namespace

// Leaves its pen, brush and font set on the painter, so a caller other than DrawItem has to save
// and restore them itself. The number is shown as given, with nothing added. The disc and its
// border reach at most 11 pixels from the centre, in the down state with its wider pen; the glow
// is drawn first, to lie beneath them.
void DrawNumberBadge(QPainter& p, QPointF centre, int number, State s) {
  QColor fill = colour::Control, border(74, 82, 98), ink(206, 212, 222);
  if (s == State::Over) {
    Glow(p, centre, 13, QColor(0, 190, 255, 120));
    fill = colour::Accent;
    border = QColor(160, 230, 255);
    ink = QColor(6, 14, 20);
  } else if (s == State::Down) {
    fill = colour::Pressed;
    border = colour::Accent;
    ink = Qt::white;
  }
  p.setPen(QPen(border, s == State::Down ? 2 : 1.4));
  p.setBrush(fill);
  p.drawEllipse(centre, 10, 10);
  p.setFont(LabelFont(12, true));
  p.setPen(ink);
  p.drawText(QRectF(centre.x() - 10, centre.y() - 10, 20, 20), Qt::AlignCenter, QString::number(number));
}

void DrawItem(QPainter& p, const SkinItem& item, State s) {
  const QRectF r = Box(item.rect);
  p.save();
  // Replaces any clip the caller had set, until restore() brings it back. Glows and wide strokes
  // are cut at the item's edge, so they cannot spill onto a neighbour.
  p.setClipRect(item.rect);
  // item.arg means something different for each look: a segment's position, a level or mode
  // counted from 0, or the number on a badge. There is no default label, so a compiler that checks
  // enum switches can point out a new look without a case.
  switch (item.look) {
    case Look::None:
    case Look::Status:  // the footer draws the status line's field, the same in every picture
    case Look::Swatch: break;  // the swatch is drawn by its page, in the colour of the picture
    case Look::Tab: Tab(p, r, s); break;
    case Look::MinimiseIcon:
    case Look::HideIcon:
    case Look::CloseIcon: WindowIcon(p, r, item.look, s); break;
    case Look::Button: Button(p, r, s); break;
    case Look::WarningButton: WarningButton(p, r, s); break;
    case Look::PrimaryButton: PrimaryButton(p, r, s); break;
    case Look::Segment: Segment(p, r, item.arg, s); break;
    case Look::FunctionField: FunctionField(p, r, s); break;
    case Look::Toggle: Toggle(p, r, s); break;
    case Look::LevelSelect: LevelSelect(p, r, item.arg, s); break;
    case Look::SliderStop: SliderStop(p, r, s); break;
    case Look::Scale: Scale(p, r, s); break;
    case Look::Radio: Radio(p, r, s); break;
    case Look::MouseBadge: DrawNumberBadge(p, r.center(), item.arg, s); break;
    case Look::Check: Check(p, r, s); break;
    case Look::Record: Record(p, r, s); break;
    // The state is not used here or for the readout below: these fields look the same in every
    // picture.
    case Look::Counter: Frame(p, r, 15, QColor(24, 28, 36), QColor(42, 48, 60)); break;
    case Look::InfoCard: InfoCard(p, r, s); break;
    case Look::ModeTile: ModeTile(p, r, item.arg, s); break;
    case Look::Readout: Frame(p, r, 7, QColor(12, 22, 30), QColor(0, 190, 255, 140)); break;
  }
  p.restore();
}

}  // namespace skingen
