#include "composer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "skin/layout.h"
#include "skin/skin_files.h"

namespace skinpreview {
namespace {

using korvane::LayoutItem;

QImage Load(const std::filesystem::path& skin, const char* name) {
  return QImage(QString::fromStdString((skin / name).string())).convertToFormat(QImage::Format_RGB32);
}

QRect Rect(const LayoutItem& item) { return QRect(item.x, item.y, item.width, item.height); }

void CopyItem(QPainter& p, const QImage& from, const LayoutItem& item) {
  p.drawImage(Rect(item), from, Rect(item));
}

QFont WindowFont() {
  QFont font("宋体");
  font.setPointSize(10);
  return font;
}

void Centred(QPainter& p, const LayoutItem& item, const QString& text, const QColor& colour) {
  QFontMetrics m(p.font());
  const int x = item.x + (item.width - m.horizontalAdvance(text)) / 2;
  const int y = item.y + (item.height - m.height()) / 2;
  p.setPen(colour);
  p.drawText(x, y + m.ascent(), text);
}

// Shows what the window's shape cuts away as a light backdrop.
void ApplyMask(QImage& picture, const QImage& mask) {
  for (int y = 0; y < picture.height() && y < mask.height(); ++y)
    for (int x = 0; x < picture.width() && x < mask.width(); ++x) {
      const QRgb m = mask.pixel(x, y);
      if (qRed(m) > 100 && qGreen(m) > 100 && qBlue(m) > 100) picture.setPixel(x, y, qRgb(235, 235, 235));
    }
}

}  // namespace

QImage ComposePage(const std::filesystem::path& skin, const PreviewState& s) {
  using namespace korvane;
  const PagePictures& files = PagePictureFiles[s.page];
  QImage picture = Load(skin, files.normal);
  const QImage over = Load(skin, files.over), down = Load(skin, files.down);
  QPainter p(&picture);
  const bool onMain = s.page == 0;
  const int mainHot = s.mainHot;

  // Page state.
  if (onMain) {
    if (mainHot != 255) CopyItem(p, s.held ? down : over, MainLayout[mainHot]);
    CopyItem(p, down, MainLayout[65 + s.dpiLevel]);
    const QImage knob = Load(skin, DpiKnobPicture);
    for (int k = 0; k < 4; ++k) {
      const LayoutItem& stop = MainLayout[45 + 5 * k + s.dpiStep[k]];
      p.drawImage(QPoint(stop.x, stop.y), knob, QRect(0, 0, stop.width, stop.height));
      if (s.dpiEnabled[k] == 1) CopyItem(p, down, MainLayout[27 + k]);
    }
    CopyItem(p, down, MainLayout[s.wheelMode == 0 ? 32 : 33]);
    if (!s.driverRunning) CopyItem(p, s.blinkVisible ? over : down, MainLayout[68 + s.promptButton]);
  } else if (s.page == 1) {
    if (s.pageHot != 255) CopyItem(p, s.held ? down : over, AdvanceLayout[s.pageHot]);
    if (s.recording) CopyItem(p, down, AdvanceLayout[4]);
    CopyItem(p, down, AdvanceLayout[s.pointerSpeed]);
    if (s.macroMode) CopyItem(p, down, AdvanceLayout[7]);
    if (s.repeatMode) CopyItem(p, down, AdvanceLayout[6]);
  } else {
    if (s.pageHot != 255) CopyItem(p, s.held ? down : over, ColorLayout[s.pageHot]);
    CopyItem(p, down, ColorLayout[s.ledMode]);
    const LayoutItem& swatch = ColorLayout[11];
    if (s.previewDark) CopyItem(p, Load(skin, LedDarkPicture), swatch);
    else if (s.previewIndex == 0) CopyItem(p, Load(skin, LedBluePicture), swatch);
    else if (s.previewIndex == 2) CopyItem(p, over, swatch);
    else if (s.previewIndex == 3) CopyItem(p, down, swatch);
  }

  // Header.
  for (int i = 0; i <= 16; ++i) {
    if (i == s.profileNumber + 3) CopyItem(p, down, MainLayout[i]);
    else if (i == mainHot) CopyItem(p, s.held ? down : over, MainLayout[i]);
    else if (i == 9 + s.page) CopyItem(p, down, MainLayout[i]);
  }

  // Texts.
  p.setFont(WindowFont());
  const QFontMetrics m(p.font());
  const QString status = s.driverRunning
                             ? QString("驱动运行中...")
                             : QString("配置完成，请点击鼠标第[%1]键运行驱动")
                                   .arg(s.blinkVisible ? QString::number(s.promptButton) : QString(" "));
  MainLayout[1].text = status.toStdString();
  const int count = s.page == 2 ? 28 : 37;
  for (int b = 0; b < count; ++b) {
    const QColor white(255, 255, 255), yellow(255, 255, 0), red(255, 0, 0);
    if (onMain && b >= 17 && b <= 23) {
      const LayoutItem& item = MainLayout[b];
      const int f = s.buttonFunction[b - 16];
      const QString text = f < 41 ? QString::fromStdString(FunctionTexts[f]) : QString("宏 %1").arg(f - 40);
      p.setPen(b == mainHot ? red : white);
      p.drawText(item.x + 5, item.y + (item.height - m.height()) / 2 + m.ascent(), text);
    } else if (b <= 16 || onMain) {
      Centred(p, MainLayout[b], QString::fromStdString(MainLayout[b].text), b == 1 ? yellow : white);
    } else if (s.page == 2) {
      const int i = b - 17;
      QString text = QString::fromStdString(ColorLayout[i].text);
      const int dpiShown[5] = {3200, 1200, 1600, 2000, 2400};
      if (i == 9) text = QString::number(dpiShown[s.dpiStep[s.dpiLevel] % 5]);
      Centred(p, ColorLayout[i], text, white);
    } else {
      const int i = b - 17;
      if (i == 4) AdvanceLayout[4].text = s.recording ? "停止" : "录制";
      if (i == 14) AdvanceLayout[14].text = "↓" + std::to_string(s.downLines);
      if (i == 15) AdvanceLayout[15].text = "↑" + std::to_string(s.upLines);
      Centred(p, AdvanceLayout[i], QString::fromStdString(AdvanceLayout[i].text),
              s.pageHot == i ? red : white);
    }
  }
  if (s.page == 1) {  // the program's own controls: black boxes with white text
    for (const ControlRect& r : ControlRects)
      p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
  }
  p.end();

  ApplyMask(picture, Load(skin, MainMaskPicture));
  return picture;
}

namespace {

QImage ComposeList(const std::filesystem::path& skin, const korvane::PagePictures& files, QSize row, int rows,
                   int hotRow, bool held, const std::function<QString(int)>& text) {
  QImage picture = Load(skin, files.normal);
  const QImage strip = Load(skin, held ? files.down : files.over);
  QPainter p(&picture);
  if (hotRow != 255) {
    const QRect r(0, (hotRow - 1) * row.height(), row.width(), row.height());
    p.drawImage(r, strip, r);
  }
  p.setFont(WindowFont());
  const QFontMetrics m(p.font());
  for (int i = 1; i <= rows; ++i) {
    p.setPen(i == hotRow ? QColor(255, 0, 0) : QColor(255, 255, 255));
    const QString t = text(i);
    p.drawText((row.width() - m.horizontalAdvance(t)) / 2,
               (i - 1) * row.height() + (row.height() - m.height()) / 2 + m.ascent(), t);
  }
  p.end();
  return picture.copy(0, 0, row.width(), rows * row.height() + 1);
}

}  // namespace

QImage ComposeMenu(const std::filesystem::path& skin, int hotRow, bool held) {
  const QImage mask = Load(skin, korvane::MenuMaskPicture);
  return ComposeList(skin, korvane::MenuPictureFiles, QSize(mask.width(), mask.height() / 10), 10, hotRow, held,
                     [](int i) { return QString::fromStdString(korvane::FunctionTexts[i]); });
}

QImage ComposeSubMenu(const std::filesystem::path& skin, int rows, int firstCode, int hotRow) {
  const QImage mask = Load(skin, korvane::SubMenuMaskPicture);
  return ComposeList(skin, korvane::SubMenuPictureFiles, QSize(mask.width(), mask.height() / 12), rows, hotRow,
                     false, [firstCode](int i) { return QString::fromStdString(korvane::FunctionTexts[firstCode + i - 1]); });
}

QImage ComposeWarning(const std::filesystem::path& skin, int hotButton) {
  using korvane::WarningLayout;
  QImage picture = Load(skin, korvane::WarningNormalPicture);
  QPainter p(&picture);
  if (hotButton == 1 || hotButton == 2)
    CopyItem(p, Load(skin, korvane::WarningOverPicture), WarningLayout[hotButton - 1]);
  p.setFont(WindowFont());
  for (const LayoutItem& item : WarningLayout) Centred(p, item, QString::fromStdString(item.text), QColor(255, 0, 0));
  p.end();
  ApplyMask(picture, Load(skin, korvane::WarningMaskPicture));
  return picture;
}

}  // namespace skinpreview
