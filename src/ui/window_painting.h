// The main window's painting. The window is drawn entirely from the skin's pictures: a paint
// starts from the page's normal picture, copies item rectangles from its over and down pictures
// wherever an item is hot, held or selected, writes the item texts, and copies the finished
// picture to the window in one step (no background erase, no flicker).
//
// What decides each look, per page:
//   every page    the hot item: over picture, or down while ButtonHeld; header items 0..16: the
//                 current profile (ItemOfProfile(CurrentProfileNumber)) down, the hot one over or down,
//                 the page's own tab (TabItemOfPage of the window's CurrentPage) down
//   main page     DPI level marker DpiMarkerItem(DpiLevel) down; the knob of every level at its step item;
//                 enabled levels 27 + level down; wheel item 32 or 33 down; while the driver waits,
//                 the prompted button's marker MouseButtonItem(n) over (number shown) or down (number hidden)
//   macro page    record item 4 down while recording; pointer-speed item PointerSpeed down (the
//                 item number is the speed: 8, 9, 10); macro mode item 7 and the selected macro's
//                 repeat item 6 down when on
//   colour page   LED mode item LedMode down; the swatch (item 11) blue, pink, red or purple for
//                 colour 0..3 (color_over_blue.jpg, the normal, over and down pictures), grey
//                 (color_normal_gray.jpg) in the dark phase
//
// Values from a settings file are used as they stand; one that points outside its table (layout,
// FunctionTexts, MacroTable, DownloadedDpiStep) skips its item or text.
//
// Everything here runs on the window thread. Worker threads change the values it reads at any time;
// a paint may mix old and new values and the writer's repaint request shows the settled state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>

#include "device/driver.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "ui/picture_cache.h"
#include "ui/window_state.h"

namespace korvane {

constexpr QColor TextColour(255, 255, 255);
constexpr QColor StatusLineColour(255, 255, 0);
constexpr QColor HotTextColour(255, 0, 0);

// The window's 10-point font: "宋体" where it is installed, else the CJK font the scripts
// install. Its pixel height follows the screen's vertical resolution, as a 10-point font on the
// screen has.
QFont WindowFont();

// Every function below paints or places what the window's state (ui/window_state.h) says.

// The status line: without a mouse (DevicePresent 0: a start into the tray waits for it)
// "请插入【Korva】USB鼠标"; "驱动运行中..." and the window's StatusNote while DriverRunning is set; else
// "配置完成，请点击鼠标第[" and PromptButtonNumber (a single space in the hidden blink phase) and
// "]键运行驱动" (the request to press fills the line on its own).
std::string StatusText(const Driver& driver, const WindowState& window);

// The name a button's function field shows: the skin's FunctionTexts[f] below 41, else the name held in
// MacroTable[f - 41] (used or not). Nothing for a code outside both tables.
std::optional<QString> ButtonFunctionName(const SkinLayout& skin, FunctionCode f);

// The texts that change from paint to paint, taken once before a paint composes anything: the
// status line (MainLayout item 1) and, on the macro page, the record button and the two counters
// (AdvanceLayout items 4, 14 and 15). The layouts keep the skin's texts.
struct PaintTexts {
  std::string status;        // StatusText(driver, window)
  std::string record;        // "停止" while recording, else "录制"
  std::string keyDownCount;  // "↓" and DownLineCount
  std::string keyUpCount;    // "↑" and UpLineCount
};
PaintTexts CurrentPaintTexts(const Driver& driver, const WindowState& window);

// One text as DrawItemTexts writes it: the text's top-left corner and its colour.
struct ItemText {
  QString text;
  QPoint topLeft;
  QColor colour;
};

// Text b (0 .. count - 1) of the page shown, the changing ones taken from texts. Texts 0..16 are
// the header items; texts from 17 on are the page's own: MainLayout 17..36, ColorLayout b - 17,
// AdvanceLayout b - 17. Function names (main page, 17..23) sit 5 pixels from the item's left edge
// and turn red under the pointer; every other text is centred in its item, with divisions
// truncating toward zero. Nothing when the text is skipped.
std::optional<ItemText> PlaceItemText(const Driver& driver, const WindowState& window, int b, const QFontMetrics& metrics,
                                      const PaintTexts& texts);

// The page's own states (see above) and its hot item h of layout L.
void DrawPageState(const Driver& driver, const WindowState& window, QPainter& picture, const QImage& over, const QImage& down,
                   std::span<const LayoutItem> layout, std::int32_t hotItem, PictureCache& pictures);
// Header items 0..16: the current profile, the hot item, the tab of the page shown.
void DrawHeaderItems(const WindowState& window, QPainter& picture, const QImage& over, const QImage& down,
                     std::int32_t tab);
// Texts 0 .. count - 1 in the window font.
void DrawItemTexts(const Driver& driver, const WindowState& window, QPainter& picture, int count, const PaintTexts& texts);

// The whole picture of the page shown, MaskWidth x MaskHeight, with the given texts. Where the
// page's normal picture cannot be read the picture is black; other pictures that cannot be read
// are left out. Nothing outside the picture changes.
QImage ComposePicture(const Driver& driver, const WindowState& window, PictureCache& pictures, const PaintTexts& texts);

// One paint of the window: a minimised window shows only the program's icon, centred; otherwise
// the picture composed with the current texts is copied to the window at 0, 0.
void ComposeWindow(const Driver& driver, const WindowState& window, QPainter& painter, QSize client, bool minimised, PictureCache& pictures);

}  // namespace korvane
