#include "composer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "device/current_page.h"
#include "device/status_flags.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/skin_files.h"
#include "ui/picture_cache.h"
#include "ui/ui_state.h"
#include "ui/window_painting.h"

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
  SkinDirectory = skin;
  CurrentPage = s.page;
  MainHotItem = s.mainHot;
  AdvanceHotItem = s.page == AdvancedPage ? s.pageHot : NoItem;
  ColorHotItem = s.page == ColorPage ? s.pageHot : NoItem;
  ButtonHeld = s.held;
  CurrentProfileNumber = s.profileNumber;
  Profile& profile = CurrentProfile;
  profile.DpiLevel = s.dpiLevel;
  for (int k = 0; k < DpiLevelCount; ++k) {
    profile.DpiStep[k] = static_cast<std::uint8_t>(s.dpiStep[k]);
    profile.DpiStepItem[k] = DpiStepItemFor(k, s.dpiStep[k]);
    profile.DpiEnabled[k] = static_cast<std::uint8_t>(s.dpiEnabled[k]);
    DownloadedDpiStep[k] = static_cast<std::uint8_t>(s.dpiStep[k]);
  }
  profile.WheelMode = s.wheelMode;
  for (int b = 1; b <= ButtonCount; ++b) profile.ButtonFunction[b] = s.buttonFunction[b];
  DriverRunning = s.driverRunning ? 1 : 0;
  PromptButtonNumber = s.promptButton;
  BlinkVisible = s.blinkVisible ? 1 : 0;
  profile.LedMode = static_cast<std::uint8_t>(s.ledMode);
  PreviewColorIndex = s.previewIndex;
  PreviewDark = s.previewDark ? 1 : 0;
  Recording = s.recording;
  profile.PointerSpeed = static_cast<std::uint8_t>(s.pointerSpeed);
  profile.MacroMode = s.macroMode;
  CurrentMacro = 0;
  MacroTable[0].SetRepeatMode(s.repeatMode ? 1 : 0);
  DownLineCount = s.downLines;
  UpLineCount = s.upLines;

  PictureCache pictures;
  QImage picture = ComposePicture(pictures);
  if (s.page == AdvancedPage) {  // the program's own controls: black boxes
    QPainter p(&picture);
    for (const ControlRect& r : ControlRects)
      p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
  }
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
  p.setFont(korvane::WindowFont());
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
  p.setFont(korvane::WindowFont());
  for (const LayoutItem& item : WarningLayout) Centred(p, item, QString::fromStdString(item.text), QColor(255, 0, 0));
  p.end();
  ApplyMask(picture, Load(skin, korvane::WarningMaskPicture));
  return picture;
}

}  // namespace skinpreview
