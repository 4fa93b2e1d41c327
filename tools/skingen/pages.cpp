#include "pages.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include "looks.h"
#include "skin/layout_items.h"
#include "skin_layout.h"

namespace skingen {
namespace {

constexpr int HeaderHeight = 56;
constexpr int FooterTop = 466;

const SkinItem& Item(const SkinTable& table, int number) {
  for (const SkinItem& item : table.items)
    if (item.number == number) return item;
  static const SkinItem none{-1, QRect(), ""};
  return none;
}

void Card(QPainter& p, const QRect& r) { Frame(p, QRectF(r), 10, colour::Card, colour::CardBorder); }

void Brand(QPainter& p) {
  // A chevron mark and the name.
  p.setPen(Qt::NoPen);
  QLinearGradient g(QPointF(22, 16), QPointF(44, 40));
  g.setColorAt(0, QColor(90, 220, 255));
  g.setColorAt(1, QColor(0, 140, 230));
  p.setBrush(g);
  p.drawPolygon(QPolygonF({QPointF(22, 16), QPointF(31, 16), QPointF(42, 28), QPointF(31, 40), QPointF(22, 40),
                           QPointF(33, 28)}));
  p.setBrush(QColor(0, 190, 255, 110));
  p.drawPolygon(QPolygonF({QPointF(36, 16), QPointF(41, 16), QPointF(52, 28), QPointF(41, 40), QPointF(36, 40),
                           QPointF(47, 28)}));
  QFont font = LabelFont(17, true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
  p.setFont(font);
  p.setPen(colour::Bright);
  p.drawText(QRectF(60, 14, 130, 28), Qt::AlignVCenter | Qt::AlignLeft, "KORVANE");
}

// What every page shares: background, header, footer.
void WindowFrame(QPainter& p) {
  p.fillRect(QRect(QPoint(0, 0), WindowSize), colour::Window);
  QLinearGradient header(QPointF(0, 0), QPointF(0, HeaderHeight));
  header.setColorAt(0, colour::HeaderTop);
  header.setColorAt(1, colour::HeaderBottom);
  p.fillRect(QRect(0, 0, WindowSize.width(), HeaderHeight), header);
  p.fillRect(QRect(0, HeaderHeight, WindowSize.width(), 1), colour::Line);
  // A thin accent line under the header's left part, the one flourish of the window.
  QLinearGradient accent(QPointF(0, 0), QPointF(360, 0));
  accent.setColorAt(0, QColor(0, 190, 255, 200));
  accent.setColorAt(1, QColor(0, 190, 255, 0));
  p.fillRect(QRect(0, HeaderHeight, 360, 1), accent);
  Brand(p);

  p.fillRect(QRect(0, FooterTop, WindowSize.width(), WindowSize.height() - FooterTop), colour::HeaderBottom);
  p.fillRect(QRect(0, FooterTop, WindowSize.width(), 1), colour::Line);
  // The status line's field with its little light.
  Frame(p, QRectF(20, 478, 320, 30), 15, QColor(18, 21, 27), colour::Line);
  Glow(p, QPointF(34, 493), 8, QColor(255, 220, 0, 110));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 214, 10));
  p.drawEllipse(QPointF(34, 493), 3.5, 3.5);
}

void WindowEdge(QPainter& p) {
  p.setPen(QPen(QColor(46, 53, 66), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.5, 0.5, WindowSize.width() - 1, WindowSize.height() - 1), WindowCornerRadius,
                    WindowCornerRadius);
}

// The mouse seen from above, centred on x = cx, its nose at y = top, `scale` 1 being 124 x 246.
QPainterPath MouseBody(qreal cx, qreal top, qreal scale) {
  auto at = [&](qreal x, qreal y) { return QPointF(cx + x * scale, top + y * scale); };
  QPainterPath body;
  body.moveTo(at(0, 0));
  body.cubicTo(at(-34, 0), at(-56, 18), at(-58, 58));
  body.cubicTo(at(-60, 102), at(-66, 152), at(-60, 192));
  body.cubicTo(at(-54, 230), at(-26, 246), at(0, 246));
  body.cubicTo(at(26, 246), at(54, 230), at(60, 192));
  body.cubicTo(at(66, 152), at(60, 102), at(58, 58));
  body.cubicTo(at(56, 18), at(34, 0), at(0, 0));
  return body;
}

void MouseShell(QPainter& p, qreal cx, qreal top, qreal scale) {
  auto at = [&](qreal x, qreal y) { return QPointF(cx + x * scale, top + y * scale); };
  QPainterPath body = MouseBody(cx, top, scale);
  QLinearGradient g(at(0, 0), at(0, 246));
  g.setColorAt(0, QColor(44, 50, 62));
  g.setColorAt(0.5, QColor(32, 36, 45));
  g.setColorAt(1, QColor(22, 25, 31));
  p.setPen(QPen(QColor(70, 79, 96), 1.5));
  p.setBrush(g);
  p.drawPath(body);
  // Split between the two main buttons and the edge of the palm rest.
  p.setPen(QPen(QColor(10, 12, 16), 2 * scale));
  p.drawLine(at(0, 2), at(0, 98));
  QPainterPath palm;
  palm.moveTo(at(-58, 88));
  palm.quadTo(at(0, 116), at(58, 88));
  p.setBrush(Qt::NoBrush);
  p.drawPath(palm);
  // Soft highlight on the palm rest.
  QRadialGradient shine(at(-14, 150), 60 * scale);
  shine.setColorAt(0, QColor(255, 255, 255, 18));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawPath(body);
}

// The main page's mouse: shell, wheel, DPI and logo buttons, side buttons, and callout lines from
// each part to its numbered badge (the badges themselves are items 69..75).
void MainMouse(QPainter& p) {
  const qreal cx = 130, top = 148;
  MouseShell(p, cx, top, 1);
  // Wheel with ribs, and a faint accent light around it.
  Glow(p, QPointF(cx, top + 38), 20, QColor(0, 190, 255, 50));
  Frame(p, QRectF(cx - 7, top + 21, 14, 34), 6, QColor(18, 21, 27), QColor(88, 96, 112));
  p.setPen(QPen(QColor(70, 78, 94), 1));
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(cx - 4, top + 27 + 5 * i), QPointF(cx + 4, top + 27 + 5 * i));
  Frame(p, QRectF(cx - 6, top + 66, 12, 16), 4, QColor(34, 39, 49), QColor(96, 104, 120));  // DPI
  Frame(p, QRectF(cx - 8, top + 144, 16, 16), 8, QColor(34, 39, 49), QColor(96, 104, 120));  // button 7
  Frame(p, QRectF(cx - 69, top + 116, 10, 26), 4, QColor(46, 52, 64), QColor(96, 104, 120));  // side 4
  Frame(p, QRectF(cx - 69, top + 150, 10, 26), 4, QColor(46, 52, 64), QColor(96, 104, 120));  // side 5
  // Logo light at the back.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 190, 255, 140));
  p.drawPolygon(QPolygonF({QPointF(cx - 9, top + 198), QPointF(cx - 3, top + 198), QPointF(cx + 5, top + 208),
                           QPointF(cx - 3, top + 218), QPointF(cx - 9, top + 218), QPointF(cx - 1, top + 208)}));

  // Callouts: from the badge's edge to the part, ending in a dot.
  struct Callout {
    int button;
    QPointF part;
  };
  const Callout callouts[] = {{1, {cx - 30, top + 48}}, {2, {cx + 30, top + 48}}, {3, {cx + 7, top + 30}},
                              {4, {cx - 64, top + 129}}, {5, {cx - 64, top + 163}}, {6, {cx + 6, top + 74}},
                              {7, {cx - 8, top + 152}}};
  for (const Callout& c : callouts) {
    const QRect badge = Item(MainItems(), static_cast<int>(korvane::MouseButtonItem(c.button))).rect;
    const bool left = badge.center().x() < cx;
    QPointF from(left ? badge.right() + 3 : badge.left() - 3, badge.center().y() + 0.5);
    QPointF elbow(left ? from.x() + 10 : from.x() - 10, from.y());
    p.setPen(QPen(QColor(78, 88, 106), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({from, elbow, c.part}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 190, 255, 220));
    p.drawEllipse(c.part, 2.5, 2.5);
  }
}

void MainPageBase(QPainter& p) {
  const SkinTable& main = MainItems();
  Card(p, QRect(20, 108, 220, 350));
  MainMouse(p);

  Card(p, QRect(250, 108, 250, 350));
  // Each function field gets the number of its button, as on the mouse.
  for (int b = 1; b <= korvane::ButtonCount; ++b) {
    const QRect field = Item(main, korvane::ItemOfButton(b)).rect;
    DrawNumberBadge(p, QPointF(field.left() - 19, field.center().y() + 0.5), b, State::Normal);
  }

  Card(p, QRect(512, 108, 268, 238));
  // Slider tracks with a tick at every stop; the stops' own looks go over them.
  for (int k = 0; k < korvane::DpiLevelCount; ++k) {
    const QRect first = Item(main, korvane::DpiStopItem(k, 1)).rect;  // step 1 is the leftmost stop
    const qreal y = first.center().y() + 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(44, 50, 62));
    p.drawRect(QRectF(first.left(), y - 2, 5 * first.width(), 4));
    p.setBrush(QColor(82, 90, 108));
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(first.left() + first.width() * (i + 0.5), y), 3, 3);
  }
  Card(p, QRect(512, 354, 268, 104));
}

void AdvancedPageBase(QPainter& p) {
  Card(p, QRect(20, 108, 240, 350));
  Card(p, QRect(270, 108, 290, 350));
  Card(p, QRect(570, 108, 210, 350));
  // The standard controls are painted black by the program; frame them to sit in the cards.
  const ControlBoxes& c = MacroControls();
  for (const QRect& r : {c.repeatCountEdit, c.macroNameEdit, c.macroList, c.eventList})
    Frame(p, QRectF(r.adjusted(-2, -2, 2, 2)), 5, Qt::black, colour::ControlBorder);
}

// The LED preview: a larger mouse whose wheel, side strips and logo glow in `led`; an invalid
// colour shows the LED switched off.
void Swatch(QPainter& p, const QRect& r, const QColor& led) {
  p.save();
  p.setClipRect(r);
  const bool lit = led.isValid();
  Frame(p, QRectF(r), 10, QColor(13, 15, 20), colour::CardBorder);
  const QPointF centre(r.center().x() + 0.5, r.center().y() + 4);
  if (lit) {
    QRadialGradient halo(centre, r.height() * 0.62);
    halo.setColorAt(0, QColor(led.red(), led.green(), led.blue(), 95));
    halo.setColorAt(1, QColor(led.red(), led.green(), led.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawRect(r.adjusted(1, 1, -1, -1));
  }
  const qreal scale = 0.8, cx = centre.x(), top = r.top() + 16;
  auto at = [&](qreal x, qreal y) { return QPointF(cx + x * scale, top + y * scale); };
  MouseShell(p, cx, top, scale);
  const QColor light = lit ? led : colour::LedOff;
  // Side light strips follow the shell's flanks.
  for (int side : {-1, 1}) {
    QPainterPath strip;
    strip.moveTo(at(side * 57, 70));
    strip.cubicTo(at(side * 60, 110), at(side * 64, 150), at(side * 58, 196));
    if (lit) {
      p.setPen(QPen(QColor(led.red(), led.green(), led.blue(), 90), 9, Qt::SolidLine, Qt::RoundCap));
      p.drawPath(strip);
    }
    p.setPen(QPen(light, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(strip);
  }
  if (lit) Glow(p, at(0, 38), 22 * scale, QColor(led.red(), led.green(), led.blue(), 150));
  Frame(p, QRectF(at(-7, 21), at(7, 55)), 6, lit ? led.darker(160) : QColor(18, 21, 27), light);
  if (lit) Glow(p, at(0, 208), 26 * scale, QColor(led.red(), led.green(), led.blue(), 170));
  p.setPen(Qt::NoPen);
  p.setBrush(light);
  p.drawPolygon(QPolygonF({at(-9, 198), at(-3, 198), at(5, 208), at(-3, 218), at(-9, 218), at(-1, 208)}));
  p.restore();
}

void ColorPageBase(QPainter& p, const QColor& led) {
  Card(p, QRect(20, 108, 370, 350));
  Swatch(p, Item(ColorItems(), korvane::LedSwatchItem).rect, led);
  // The colours of the four DPI levels, numbered.
  for (int k = 0; k < 4; ++k) {
    QPointF c(258 + 32 * k, 407);
    Glow(p, c, 9, QColor(colour::Led[k].red(), colour::Led[k].green(), colour::Led[k].blue(), 90));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::Led[k]);
    p.drawEllipse(c, 5, 5);
    p.setFont(LabelFont(10, true));
    p.setPen(colour::Muted);
    p.drawText(QRectF(c.x() + 6, c.y() - 8, 14, 16), Qt::AlignCenter, QString::number(k + 1));
  }
  Card(p, QRect(400, 108, 380, 350));
}

void DrawItems(QPainter& p, const SkinTable& table, int first, int last, State s) {
  for (const SkinItem& item : table.items)
    if (item.number >= first && item.number <= last) DrawItem(p, item, s);
}

QImage Compose(Page page, State s, const QColor& led) {
  QImage image(WindowSize, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  WindowFrame(p);
  DrawItems(p, MainItems(), 0, korvane::LastHeaderItem, s);  // the header of every page
  switch (page) {
    case Page::Main:
      MainPageBase(p);
      DrawItems(p, MainItems(), korvane::LastHeaderItem + 1, korvane::MainItemCount - 1, s);
      break;
    case Page::Advanced:
      AdvancedPageBase(p);
      DrawItems(p, AdvanceItems(), 0, korvane::AdvanceItemCount - 1, s);
      break;
    case Page::Color:
      ColorPageBase(p, led);
      DrawItems(p, ColorItems(), 0, korvane::ColorItemCount - 1, s);
      break;
  }
  WindowEdge(p);
  return image;
}

}  // namespace

QImage PagePicture(Page page, State s) {
  const QColor led = s == State::Normal ? colour::Led[1] : (s == State::Over ? colour::Led[2] : colour::Led[3]);
  return Compose(page, s, led);
}

QImage LedSwatchPicture(const QColor& led) { return Compose(Page::Color, State::Normal, led); }

QImage LedDarkPicture() { return Compose(Page::Color, State::Normal, QColor()); }

QImage DpiKnobPicture() {
  // Cut from a stop in the middle of a slider, so the track runs through it like any other stop.
  const QRect stop = Item(MainItems(), korvane::DpiStopItem(0, 3)).rect;
  QImage knob = PagePicture(Page::Main, State::Normal).copy(stop);
  QPainter p(&knob);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(stop.width() / 2.0, stop.height() / 2.0);
  Glow(p, c, 13, QColor(0, 190, 255, 130));
  QRadialGradient body(c - QPointF(3, 3), 12);
  body.setColorAt(0, Qt::white);
  body.setColorAt(1, QColor(190, 225, 245));
  p.setPen(QPen(colour::Accent, 2.5));
  p.setBrush(body);
  p.drawEllipse(c, 8.5, 8.5);
  return knob;
}

QImage MainMaskPicture() {
  QImage mask(WindowSize, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(0, 0, WindowSize.width(), WindowSize.height()), WindowCornerRadius, WindowCornerRadius);
  return mask;
}

}  // namespace skingen
