/*
 * Paints the two pop-up lists and the warning dialog, one picture per state, and a mask for each.
 * List serves both pop-ups and shows the given state on all its rows at once, so a single row's
 * strip can be taken from whichever picture is needed. The warning paints its fixed decoration
 * first and then the entries of WarningItems through DrawItem. Nothing is kept between calls.
 */
#include "popups.h"

#include <QLinearGradient>

#include "looks.h"
#include "profile/function_catalogue.h"
#include "skin_layout.h"

namespace skingen {
namespace {

// A new QImage holds undefined pixels, so the fill must come before any painting. RGB32 keeps no
// transparency: translucent colours drawn later blend with this fill.
QImage Blank(QSize size, const QColor& fill) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// A list of `rows` rows of `row` size, with a closing line below the last; the category rows of
// the first list carry an arrow to their second list.
QImage List(QSize row, int rows, bool categories, State s) {
  QImage image = Blank(QSize(row.width(), rows * row.height() + 1), QColor(22, 26, 33));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor separator(40, 46, 58), edge(62, 70, 86);
  // Rows count from 1, as CategoryOfRow expects; row 3 of 28 pixels starts at y = 2 * 28 = 56.
  for (int r = 1; r <= rows; ++r) {
    const QRectF cell(0, (r - 1) * row.height(), row.width(), row.height());
    if (s != State::Normal) {
      p.fillRect(cell, s == State::Over ? colour::ControlOver : colour::Pressed);
      p.fillRect(QRectF(cell.left(), cell.top() + 1, 3, cell.height() - 1), colour::Accent);
    }
    // The line above a row is the top pixel of that row's own strip and is copied with it. Row 1
    // gets its line from the border instead.
    if (r > 1) {
      const bool section = categories && r == korvane::FirstCategoryRow;  // direct functions above, categories below
      p.fillRect(QRectF(0, cell.top(), row.width(), 1), section ? edge : separator);
    }
    if (categories && korvane::CategoryOfRow(r)) {
      QColor ink = s == State::Normal ? colour::Muted : (s == State::Over ? colour::Accent : QColor(Qt::white));
      QPointF c(row.width() - 14, cell.center().y());
      p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({c + QPointF(-2.5, -4.5), c + QPointF(2, 0), c + QPointF(-2.5, 4.5)}));
    }
  }
  // The border comes last because the state fill and the accent bar reach x = 0; two of the bar's
  // three pixels stay visible.
  p.fillRect(QRect(0, 0, 1, image.height()), edge);
  p.fillRect(QRect(row.width() - 1, 0, 1, image.height()), edge);
  p.fillRect(QRect(0, 0, row.width(), 1), edge);
  // This is the extra pixel line under the last row: y = 280 for ten rows of 28.
  p.fillRect(QRect(0, image.height() - 1, row.width(), 1), edge);
  return image;
}

}  // namespace

QImage MenuPicture(State s) { return List(MenuRow, korvane::MenuRowCount, true, s); }
// Passing true here would put arrows on rows that share a number with the first list's categories.
QImage SubMenuPicture(State s) { return List(SubMenuRow, korvane::SubMenuMaskRowCount, false, s); }
QImage MenuMaskPicture() { return Blank(QSize(MenuRow.width(), korvane::MenuRowCount * MenuRow.height()), Qt::black); }
QImage SubMenuMaskPicture() {
  return Blank(QSize(SubMenuRow.width(), korvane::SubMenuMaskRowCount * SubMenuRow.height()), Qt::black);
}

QImage WarningPicture(State s) {
  QImage image = Blank(WarningSize, colour::Window);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF whole(0, 0, WarningSize.width(), WarningSize.height());
  // All three texts are red at all times: the dialog and its buttons are dark.
  Frame(p, whole, 12, QColor(14, 16, 21), QColor(96, 60, 66));
  // A warm stripe across the top and a warning sign.
  QLinearGradient stripe(whole.topLeft(), whole.topRight());
  stripe.setColorAt(0, QColor(255, 70, 70, 0));
  stripe.setColorAt(0.5, QColor(255, 90, 60, 230));
  stripe.setColorAt(1, QColor(255, 70, 70, 0));
  p.fillRect(QRectF(12, 1, whole.width() - 24, 2), stripe);
  const QPointF sign(whole.center().x(), 32);
  Glow(p, sign, 22, QColor(255, 170, 40, 60));
  p.setPen(QPen(QColor(255, 184, 56), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(60, 42, 20));
  p.drawPolygon(QPolygonF({sign + QPointF(0, -13), sign + QPointF(14, 11), sign + QPointF(-14, 11)}));
  p.setPen(QPen(QColor(255, 200, 80), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(sign + QPointF(0, -5), sign + QPointF(0, 2));
  p.drawPoint(sign + QPointF(0, 6.5));
  for (const SkinItem& item : WarningItems().items) DrawItem(p, item, s);
  return image;
}

QImage WarningMaskPicture() {
  QImage mask = Blank(WarningSize, Qt::white);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // The radius must match the 12 of the dialog's frame, or the mask and the painted corners
  // disagree.
  p.drawRoundedRect(QRectF(0, 0, WarningSize.width(), WarningSize.height()), 12, 12);
  return mask;
}

}  // namespace skingen
