/*
 * Composes the window as one picture from the skin's images and the current state, then draws it
 * in a single call. ComposeWindow first takes the changing texts, then ComposePicture lays down
 * the normal picture, the page's states, the header and the texts, each layer covering the one
 * before. State comes from the WindowState and Driver passed in and from the globals
 * CurrentProfile, CurrentProfileNumber and MacroTable. Layout indexes taken from settings go
 * through ItemAt, whose null result makes the drawing helpers skip that look.
 */
#include "ui/window_painting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QStyle>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "ui/ui_state.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "platform/translatable_text.h"
#include "profile/app_paths.h"
#include "skin/layout_items.h"
#include "skin/skin_files.h"
#include "skin/window_shape.h"
#include "ui/app_icon.h"
#include "ui/status_animations.h"

namespace korvane {
namespace {

constexpr int WindowFontPoints = 10;
constexpr int FunctionNameMargin = 5;
// Texts a page draws: the header's 0..16 and then the page's own, MainLayout 17..36 on the main
// page, AdvanceLayout 0..19 on the macro page, ColorLayout 0..10 on the colour page.
constexpr int MainTextCount = 37;
// 17 header texts and the page's own 20.
constexpr int AdvancedTextCount = 37;
// 17 + 11 = 28: the loop ends before the swatch, item 11, which would be text 28.
constexpr int ColorTextCount = 28;

// The item at index, or nothing when index lies outside the table.
const LayoutItem* ItemAt(std::span<const LayoutItem> layout, std::int64_t index) {
  // Null rather than a clamped index: a bad setting then draws nothing instead of marking the
  // wrong item.
  if (index < 0 || index >= static_cast<std::int64_t>(layout.size())) return nullptr;
  return &layout[static_cast<std::size_t>(index)];
}

// Saturates where a plain cast would wrap, so an extreme skin value stays on its own side of the
// window.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The part of an item inside a picture, worked out in 64 bits so that no skin value overflows.
QRect PartInside(const LayoutItem& item, const QImage& picture) {
  const std::int64_t left = std::max<std::int64_t>(item.x, 0);
  const std::int64_t top = std::max<std::int64_t>(item.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{item.x} + item.width, picture.width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{item.y} + item.height, picture.height());
  // An item at x -5, 20 wide, keeps 0 to 15 of the picture. A zero or negative size, or an item
  // wholly outside, ends here; past this point all edges lie within the picture and fit an int.
  if (right <= left || bottom <= top) return QRect();
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

// Copies the item's rectangle from a state picture to the same place of the picture being made.
void CopyItem(QPainter& picture, const QImage& from, const LayoutItem* item) {
  if (!item || from.isNull()) return;
  const QRect r = PartInside(*item, from);
  // An empty rectangle must not reach drawImage, which takes a source without size as the rest of
  // the picture.
  if (!r.isEmpty()) picture.drawImage(r.topLeft(), from, r);
}

// The knob is drawn from its own top-left corner, as much of it as the stop's rectangle holds.
void DrawKnob(QPainter& picture, const QImage& knob, const LayoutItem* stop) {
  if (!stop || knob.isNull() || stop->width <= 0 || stop->height <= 0) return;
  // Cut, never scaled: a 16 x 30 knob at a 20 x 20 stop is drawn as 16 x 20.
  const QRect source = QRect(0, 0, ClampToInt(stop->width), ClampToInt(stop->height)).intersected(knob.rect());
  picture.drawImage(QPoint(stop->x, stop->y), knob, source);
}

void DrawMainPageState(const Driver& driver, const WindowState& window, QPainter& p, const QImage& over, const QImage& down,
                       PictureCache& pictures) {
  const Profile& profile = CurrentProfile;
  CopyItem(p, down, ItemAt(window.skin.MainLayout, DpiMarkerItem(profile.DpiLevel)));
  const QImage& knob = pictures.Get(SkinDirectory / DpiKnobPicture);
  for (int k = 0; k < DpiLevelCount; ++k) {
    // DpiStepItem holds the MainLayout index of the stop itself, not a step counted from 0. The
    // knob is drawn whether or not the level is enabled.
    DrawKnob(p, knob, ItemAt(window.skin.MainLayout, profile.DpiStepItem[k]));
    if (profile.DpiEnabled[k] == 1) CopyItem(p, down, ItemAt(window.skin.MainLayout, FirstDpiEnableItem + k));
  }
  // Any wheel mode other than 0 marks the second item.
  CopyItem(p, down, ItemAt(window.skin.MainLayout, profile.WheelMode == 0 ? FirstWheelItem : FirstWheelItem + 1));
  // The marker is drawn in both blink phases. StatusText reads the same BlinkVisible, so marker
  // and number change together.
  if (driver.DriverRunning == 0)
    CopyItem(p, window.animation.BlinkVisible != 0 ? over : down,
             ItemAt(window.skin.MainLayout, MouseButtonItem(driver.PromptButtonNumber)));
}

void DrawAdvancedPageState(const WindowState& window, QPainter& p, const QImage& down) {
  const Profile& profile = CurrentProfile;
  if (window.macro.MacroPageRecorder.Recording()) CopyItem(p, down, ItemAt(window.skin.AdvanceLayout, RecordItem));
  CopyItem(p, down, ItemAt(window.skin.AdvanceLayout, profile.PointerSpeed));
  if (profile.MacroMode != 0) CopyItem(p, down, ItemAt(window.skin.AdvanceLayout, MacroModeItem));
  const std::int32_t current = window.macro.CurrentMacro;
  // CurrentMacro indexes MacroTable directly, so it is checked first; with no valid selection the
  // repeat item stays unmarked.
  if (current >= 0 && current < static_cast<std::int32_t>(MacroTable.size()) &&
      MacroTable[static_cast<std::size_t>(current)].RepeatMode() == 1)
    CopyItem(p, down, ItemAt(window.skin.AdvanceLayout, RepeatModeItem));
}

void DrawColorPageState(const WindowState& window, QPainter& p, const QImage& over, const QImage& down,
                        PictureCache& pictures) {
  CopyItem(p, down, ItemAt(window.skin.ColorLayout, CurrentProfile.LedMode));
  const LayoutItem* swatch = ItemAt(window.skin.ColorLayout, LedSwatchItem);
  // Darkness wins over the colour index, which may already have moved on to the colour shown when
  // the swatch lights again.
  if (window.animation.PreviewDark != 0) {
    CopyItem(p, pictures.Get(SkinDirectory / LedDarkPicture), swatch);
    return;
  }
  // Colours 2 and 3 are cut from the page's own over and down pictures; only blue and the dark
  // look have files of their own. An index outside 0..3 also leaves the normal picture.
  switch (window.animation.PreviewColorIndex) {
    case 0: CopyItem(p, pictures.Get(SkinDirectory / LedBluePicture), swatch); break;
    case 2: CopyItem(p, over, swatch); break;
    case 3: CopyItem(p, down, swatch); break;
    default: break;  // colour 1, pink, is the normal picture itself
  }
}

// Gives the top-left corner, not the baseline; DrawItemTexts adds the ascent. A text 33 wide in an
// item at x 100, 80 wide, starts at 100 + 47 / 2 = 123. One wider than its item sticks out on both
// sides: in 20 pixels, -13 / 2 = -6 puts it at 94.
ItemText Centred(const LayoutItem& item, const QString& text, const QFontMetrics& m, QColor colour) {
  const std::int64_t x = item.x + (std::int64_t{item.width} - m.horizontalAdvance(text)) / 2;
  const std::int64_t y = item.y + (std::int64_t{item.height} - m.height()) / 2;
  return {text, QPoint(ClampToInt(x), ClampToInt(y)), colour};
}

QString TextOf(const LayoutItem& item) { return QString::fromStdString(item.text); }

// The page's layout and hot item.
std::span<const LayoutItem> PageLayout(const SkinLayout& skin, int page) {
  // Any page number but these two counts as the main page, here and in PageHotItem alike, so that
  // the hot item always indexes the layout it belongs to.
  if (page == AdvancedPage) return skin.AdvanceLayout;
  if (page == ColorPage) return skin.ColorLayout;
  return skin.MainLayout;
}

std::int32_t PageHotItem(const UiState& ui, int page) {
  if (page == AdvancedPage) return ui.AdvanceHotItem;
  if (page == ColorPage) return ui.ColorHotItem;
  return ui.MainHotItem;
}

}  // namespace

QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // A point is 1/72 inch: 10 points at 96 dpi are 13.3, so 13 pixels; at 120 dpi they are 16.7, so
  // 17. Without a screen 96 dpi is assumed.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(WindowFontPoints * dpi / 72.0))));
  return font;
}

std::string StatusText(const Driver& driver, const WindowState& window) {
  // Waiting in the tray for the mouse (a start with --hidden), the window may be brought up: no
  // driver runs without a mouse.
  if (driver.DeviceLink.DevicePresent == 0)
    return QCoreApplication::translate(TextContext, std::string(InsertMouseMessage).c_str()).toStdString();
  if (driver.DriverRunning != 0) {
    const std::string running = QCoreApplication::translate("korvane", "驱动运行中...").toStdString();
    const std::string& note = window.ui.StatusNote;
    return note.empty() ? running : running + "  " + note;
  }
  // With button 3 prompted the line alternates between [3] and [ ]; the rest of the sentence
  // stays.
  const QString number = window.animation.BlinkVisible != 0 ? QString::number(driver.PromptButtonNumber) : QStringLiteral(" ");
  return QCoreApplication::translate("korvane", "配置完成，请点击鼠标第[%1]键运行驱动").arg(number).toStdString();
}

std::optional<QString> ButtonFunctionName(const SkinLayout& skin, FunctionCode f) {
  if (f < 0) return std::nullopt;
  if (f < FirstMacroFunction) return QString::fromStdString(skin.FunctionTexts[static_cast<std::size_t>(f)]);
  // Macro codes follow the fixed functions: 41 is MacroTable entry 0, 42 is entry 1. Negative
  // codes have already been turned away, so m is never below 0.
  const std::int64_t m = std::int64_t{f} - FirstMacroFunction;
  if (m >= static_cast<std::int64_t>(MacroTable.size())) return std::nullopt;
  // The Chinese window shows the bare name; the English one says that it is a macro.
  return QCoreApplication::translate("korvane", "%1", "a button's function field: the name of its macro")
      .arg(QString::fromStdU16String(MacroTable[static_cast<std::size_t>(m)].Name()));
}

PaintTexts CurrentPaintTexts(const Driver& driver, const WindowState& window) {
  // QT_TRANSLATE_NOOP only marks the literals for the translation tools and returns them
  // unchanged; the translate call below looks them up at run time.
  const char* record = window.macro.MacroPageRecorder.Recording() ? QT_TRANSLATE_NOOP("korvane", "停止")
                                                                  : QT_TRANSLATE_NOOP("korvane", "录制");
  return {StatusText(driver, window), QCoreApplication::translate(TextContext, record).toStdString(),
          "↓" + std::to_string(window.macro.DownLineCount), "↑" + std::to_string(window.macro.UpLineCount)};
}

// Tries three cases in order: the main page's button fields, then whatever MainLayout supplies
// (the header on every page and the rest of the main page), then the items of the macro or colour
// page. The order matters, because a button field would otherwise be taken for an ordinary
// MainLayout text.
std::optional<ItemText> PlaceItemText(const Driver& driver, const WindowState& window, int b, const QFontMetrics& m,
                                      const PaintTexts& texts) {
  const int page = window.ui.CurrentPage;
  if (page == MainPage && b >= FirstButtonItem && b <= LastButtonItem) {
    const LayoutItem& item = window.skin.MainLayout[static_cast<std::size_t>(b)];
    const std::optional<QString> name = ButtonFunctionName(window.skin, CurrentProfile.ButtonFunction[ButtonOfItem(b)]);
    // A function code outside both tables leaves the field blank.
    if (!name) return std::nullopt;
    const std::int64_t y = item.y + (std::int64_t{item.height} - m.height()) / 2;
    return ItemText{*name, QPoint(ClampToInt(std::int64_t{item.x} + FunctionNameMargin), ClampToInt(y)),
                    b == window.ui.MainHotItem ? HotTextColour : TextColour};
  }
  if (b <= LastHeaderItem || page == MainPage) {
    const LayoutItem* item = ItemAt(window.skin.MainLayout, b);
    if (!item) return std::nullopt;
    if (b == StatusLineItem) return Centred(*item, QString::fromStdString(texts.status), m, StatusLineColour);
    return Centred(*item, TextOf(*item), m, TextColour);
  }

  // The page's own items count from 0 again: text 17 is item 0, text 27 item 10.
  const int i = b - (LastHeaderItem + 1);
  if (page == ColorPage) {
    const LayoutItem* item = ItemAt(window.skin.ColorLayout, i);
    if (!item) return std::nullopt;
    if (i != DpiReadoutItem) return Centred(*item, TextOf(*item), m, TextColour);
    const std::int32_t level = CurrentProfile.DpiLevel;
    // The level comes from the profile and indexes DownloadedDpiStep below, so a bad one must stop
    // here.
    if (level < 0 || level >= DpiLevelCount) return std::nullopt;
    // The DPI values are the linked mouse's own.
    const int dpi = driver.LinkedModelOrDefault().DpiOfStep(driver.DownloadedDpiStep[static_cast<std::size_t>(level)]);
    return Centred(*item, QString::number(dpi), m, TextColour);
  }

  const LayoutItem* item = ItemAt(window.skin.AdvanceLayout, i);
  if (!item) return std::nullopt;
  // All four choices are const strings that already exist, so the reference binds to one of them
  // without a copy and stays valid as long as texts and the skin do.
  const std::string& text = i == RecordItem         ? texts.record
                            : i == KeyDownCountItem ? texts.keyDownCount
                            : i == KeyUpCountItem   ? texts.keyUpCount
                                                    : item->text;
  return Centred(*item, QString::fromStdString(text), m, i == window.ui.AdvanceHotItem ? HotTextColour : TextColour);
}

void DrawPageState(const Driver& driver, const WindowState& window, QPainter& p, const QImage& over, const QImage& down,
                   std::span<const LayoutItem> layout, std::int32_t hotItem, PictureCache& pictures) {
  // Drawn before the page's states, so an item both hot and selected ends with its selected look.
  if (hotItem != NoItem) CopyItem(p, window.ui.ButtonHeld ? down : over, ItemAt(layout, hotItem));
  switch (window.ui.CurrentPage) {
    case MainPage: DrawMainPageState(driver, window, p, over, down, pictures); break;
    case AdvancedPage: DrawAdvancedPageState(window, p, down); break;
    case ColorPage: DrawColorPageState(window, p, over, down, pictures); break;
    default: break;
  }
}

void DrawHeaderItems(const WindowState& window, QPainter& p, const QImage& over, const QImage& down, std::int32_t tab) {
  const std::int64_t currentProfileItem = ItemOfProfile(CurrentProfileNumber);
  for (int i = 0; i <= LastHeaderItem; ++i) {
    const LayoutItem* item = &window.skin.MainLayout[static_cast<std::size_t>(i)];
    // One look per item, the first that fits: the current profile stays down even under the
    // pointer, while the page's own tab gives way to the hot look. A profile item outside the
    // header matches nothing.
    if (i == currentProfileItem) CopyItem(p, down, item);
    else if (i == window.ui.MainHotItem) CopyItem(p, window.ui.ButtonHeld ? down : over, item);
    else if (i == tab) CopyItem(p, down, item);
  }
}

void DrawItemTexts(const Driver& driver, const WindowState& window, QPainter& p, int count, const PaintTexts& texts) {
  p.setFont(WindowFont());
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics metrics(p.font());
  for (int b = 0; b < count; ++b) {
    const std::optional<ItemText> text = PlaceItemText(driver, window, b, metrics, texts);
    // Skipped texts are passed over one by one; the loop goes on, since later items may still have
    // one.
    if (!text || text->text.isEmpty()) continue;
    p.setPen(text->colour);
    // drawText expects the baseline, while PlaceItemText gives the top-left corner; without the
    // ascent every text would sit too high.
    p.drawText(text->topLeft + QPoint(0, metrics.ascent()), text->text);
  }
}

QImage ComposePicture(const Driver& driver, const WindowState& window, PictureCache& pictures, const PaintTexts& texts) {
  const int page = window.ui.CurrentPage;
  // The clamp keeps an unexpected page number inside the table of picture files.
  const PagePictures& files = PagePictureFiles[static_cast<std::size_t>(std::clamp(page, 0, 2))];
  // These references stay in use while the page's states fetch further pictures, so the cache must
  // not move or drop an entry before EndPaint.
  const QImage& normal = pictures.Get(SkinDirectory / files.normal);
  const QImage& over = pictures.Get(SkinDirectory / files.over);
  const QImage& down = pictures.Get(SkinDirectory / files.down);

  // copy() fills whatever lies beyond the normal picture with black.
  QImage picture = normal.isNull() ? QImage(window.shape.MaskWidth, window.shape.MaskHeight, QImage::Format_RGB32)
                                   : normal.copy(0, 0, window.shape.MaskWidth, window.shape.MaskHeight);
  // A new QImage holds undefined pixels until it is filled.
  if (normal.isNull()) picture.fill(Qt::black);
  // QImage is null when it has no size or no memory could be had for it, and a QPainter cannot
  // paint on it.
  if (picture.isNull()) return picture;
  QPainter p(&picture);
  // States first, texts last: CopyItem copies whole rectangles and would wipe out a text written
  // earlier.
  DrawPageState(driver, window, p, over, down, PageLayout(window.skin, page), PageHotItem(window.ui, page), pictures);
  DrawHeaderItems(window, p, over, down, TabItemOfPage(page));
  DrawItemTexts(driver, window, p,
                page == ColorPage      ? ColorTextCount
                : page == AdvancedPage ? AdvancedTextCount
                                       : MainTextCount,
                texts);
  return picture;
}

void ComposeWindow(const Driver& driver, const WindowState& window, QPainter& painter, QSize client, bool minimised, PictureCache& pictures) {
  if (minimised) {
    painter.fillRect(QRect(QPoint(0, 0), client), QApplication::palette().window());
    const int size = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    // The + 1 rounds an odd remainder up: a 32-pixel icon in a width of 101 starts at 70 / 2 = 35.
    painter.drawPixmap((client.width() - size + 1) / 2, (client.height() - size + 1) / 2, AppIcon().pixmap(size, size));
    return;
  }
  // The texts are built before ComposePicture runs, so a counter or status that changes meanwhile
  // shows at the next paint.
  painter.drawImage(0, 0, ComposePicture(driver, window, pictures, CurrentPaintTexts(driver, window)));
  // Comes after the composed picture is drawn, when no reference into the cache is in use any
  // more. The minimised branch takes nothing from the cache and returns without it.
  pictures.EndPaint();
}

}  // namespace korvane
