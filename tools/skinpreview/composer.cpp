/*
 * Builds preview images of the skin by putting chosen values into the program's own state and
 * letting its own painting code draw from them. The Compose functions point korvane::SkinDirectory
 * at the skin before anything is painted, and each uses a picture cache of its own. Page state
 * goes partly into a local driver and window, partly into the shared CurrentProfile and
 * MacroTable, which outlive the call. The page and the warning end by painting over what their
 * mask cuts away; the two lists are returned as drawn.
 */
#include "composer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "device/driver.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/mask_region.h"
#include "skin/skin_files.h"
#include "ui/function_menu.h"
#include "ui/picture_cache.h"
#include "ui/status_animations.h"
#include "ui/warning_dialog.h"
#include "ui/window_painting.h"
#include "ui/window_state.h"

namespace skinpreview {
namespace {

using korvane::LayoutItem;

// A file that cannot be read gives a null image of height 0; ApplyMask then changes nothing and
// the picture stays whole.
QImage Load(const std::filesystem::path& skin, const char* name) {
  return QImage(QString::fromStdString((skin / name).string())).convertToFormat(QImage::Format_RGB32);
}

// Shows what the window's shape cuts away as a light backdrop.
void ApplyMask(QImage& picture, const QImage& mask) {
  for (int y = 0; y < picture.height() && y < mask.height(); ++y)
    for (int x = 0; x < picture.width() && x < mask.width(); ++x) {
      const QRgb m = mask.pixel(x, y);
      // All three channels must exceed 100: (101, 101, 101) is cut away, (255, 255, 100) stays.
      if (qRed(m) > 100 && qGreen(m) > 100 && qBlue(m) > 100) picture.setPixel(x, y, qRgb(235, 235, 235));
    }
}

}  // namespace

QImage ComposePage(const korvane::SkinLayout& layout, const std::filesystem::path& skin, const PreviewState& s) {
  using namespace korvane;
  // The driver's side of the picture: running or waiting, the steps downloaded, no mouse linked.
  Driver driver;
  SkinDirectory = skin;
  WindowState window;
  window.ui.CurrentPage = s.page;
  window.skin = layout;
  window.ui.MainHotItem = s.mainHot;
  // pageHot is one number for two layouts, so only the current page's layout gets it; on the main
  // page both get NoItem.
  window.ui.AdvanceHotItem = s.page == AdvancedPage ? s.pageHot : NoItem;
  window.ui.ColorHotItem = s.page == ColorPage ? s.pageHot : NoItem;
  window.ui.ButtonHeld = s.held;
  CurrentProfileNumber = s.profileNumber;
  // The profile is shared between calls, so every field a preview can vary is written each time,
  // or the last preview's value would show.
  Profile& profile = CurrentProfile;
  profile.DpiLevel = s.dpiLevel;
  for (int k = 0; k < DpiLevelCount; ++k) {
    profile.DpiStep[k] = static_cast<std::uint8_t>(s.dpiStep[k]);
    profile.DpiStepItem[k] = DpiStepItemFor(k, s.dpiStep[k]);
    profile.DpiEnabled[k] = static_cast<std::uint8_t>(s.dpiEnabled[k]);
    driver.DownloadedDpiStep[k] = static_cast<std::uint8_t>(s.dpiStep[k]);
  }
  profile.WheelMode = s.wheelMode;
  // Buttons count from 1: entry 0 of the eight is not read, and ButtonCount may be at most 7.
  for (int b = 1; b <= ButtonCount; ++b) profile.ButtonFunction[b] = s.buttonFunction[b];
  driver.DriverRunning = s.driverRunning ? 1 : 0;
  driver.PromptButtonNumber = s.promptButton;
  window.animation.BlinkVisible = s.blinkVisible ? 1 : 0;
  profile.LedMode = static_cast<std::uint8_t>(s.ledMode);
  window.animation.PreviewColorIndex = s.previewIndex;
  window.animation.PreviewDark = s.previewDark ? 1 : 0;
  // A recorder started on macro 0 draws the page as while recording, clearing nothing.
  if (s.recording) window.macro.MacroPageRecorder.Start(0);
  else window.macro.MacroPageRecorder.Reset();
  profile.PointerSpeed = static_cast<std::uint8_t>(s.pointerSpeed);
  profile.MacroMode = s.macroMode;
  // The selected macro must be the one whose repeat mode is set on the next line.
  window.macro.CurrentMacro = 0;
  MacroTable[0].SetRepeatMode(s.repeatMode ? 1 : 0);
  window.macro.DownLineCount = s.downLines;
  window.macro.UpLineCount = s.upLines;

  PictureCache pictures;
  // The texts are taken from the driver and window here, so all state must be in place by now.
  QImage picture = ComposePicture(driver, window, pictures, CurrentPaintTexts(driver, window));
  if (s.page == AdvancedPage) {  // the program's own controls: black boxes
    QPainter p(&picture);
    for (const ControlRect& r : layout.ControlRects)
      p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
  }
  // Comes after the control boxes, so that none of them can cover the backdrop.
  ApplyMask(picture, Load(skin, MainMaskPicture));
  return picture;
}

QImage ComposeMenu(const korvane::SkinLayout& layout, const std::filesystem::path& skin, int hotRow, bool held) {
  korvane::SkinDirectory = skin;
  korvane::PictureCache pictures;
  const QSize row = korvane::ListRowSize(pictures, korvane::MenuMaskPicture, korvane::MenuPictureFiles.normal,
                                         korvane::MenuRowCount);
  return korvane::ComposeMenuPicture(layout, pictures, row, hotRow, held);
}

QImage ComposeSubMenu(const korvane::SkinLayout& layout, const std::filesystem::path& skin, int category, int hotRow) {
  korvane::SkinDirectory = skin;
  korvane::PictureCache pictures;
  // The row size is worked out from the mask's full row count; the category's own, perhaps
  // smaller, count only goes to the painter.
  const QSize row = korvane::ListRowSize(pictures, korvane::SubMenuMaskPicture, korvane::SubMenuPictureFiles.normal,
                                         korvane::SubMenuMaskRowCount);
  return korvane::ComposeSubMenuPicture(layout, pictures, row, category, korvane::SubMenuRowCount(category), hotRow,
                                        false);
}

QImage ComposeWarning(const korvane::SkinLayout& layout, const std::filesystem::path& skin, int hotButton) {
  korvane::SkinDirectory = skin;
  korvane::PictureCache pictures;
  const korvane::MaskShape shape = korvane::MaskToRegion(skin / korvane::WarningMaskPicture, QSize(1, 1));
  QImage picture(shape.width, shape.height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so it is filled before painting.
  picture.fill(Qt::black);
  {
    // The block ends the painter before ApplyMask writes to the same image.
    QPainter p(&picture);
    korvane::PaintWarning(layout, p, pictures, picture.size(), hotButton);
  }
  ApplyMask(picture, Load(skin, korvane::WarningMaskPicture));
  return picture;
}

}  // namespace skinpreview
