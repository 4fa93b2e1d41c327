/*
 * Lays out the About box in dialog units, so that its size and the places of its label and button
 * follow the dialog's font. The constructor reads the font once and converts every rectangle with
 * it.
 */
#include "app/window/about_box.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace korvane {

// Dividing the advance by 26 gives twice the average letter width, and adding 1 before halving
// rounds it: an advance of 390 gives 15, then 8.
QRect DialogUnitsToPixels(const QRect& units, const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width of the 52 Latin letters, as dialog templates measure a font.
  const int baseX =
      (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
  const int baseY = metrics.height();
  // With baseX 8 and baseY 16, 235 × 55 units become 470 × 110 pixels.
  auto x = [baseX](int u) { return u * baseX / 4; };
  auto y = [baseY](int u) { return u * baseY / 8; };
  return QRect(x(units.x()), y(units.y()), x(units.width()), y(units.height()));
}

QString AboutCaptionText() { return QCoreApplication::translate(TextContext, AboutCaption); }

QString AboutVersionText() {
  return QCoreApplication::translate(TextContext, AboutText).arg(QString::fromUtf8(ProgramVersion));
}

AboutBox::AboutBox(QWidget* owner) : QDialog(owner) {
  setWindowTitle(AboutCaptionText());
  setModal(true);
  const QFont dialogFont = font();
  setFixedSize(DialogUnitsToPixels(QRect(QPoint(0, 0), AboutBoxUnits), dialogFont).size());
  auto* text = new QLabel(AboutVersionText(), this);
  text->setGeometry(DialogUnitsToPixels(QRect(10, 10, 160, 8), dialogFont));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(DialogUnitsToPixels(QRect(178, 7, 50, 14), dialogFont));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAboutBox(QWidget* owner) {
  AboutBox box(owner);
  box.exec();
}

}  // namespace korvane
