/*
 * Builds the item tables for the three pages and the warning, plus the boxes of the macro page's
 * controls. Each table is filled by its Make function on the first call of its accessor and stays
 * unchanged afterwards, so references to its items remain valid. Items are found by number, which
 * must be unique within a table, while their order in the vector is the order in which they are
 * painted. The main table also carries the header and footer items that are drawn on every page.
 * Rectangles are in pixels of the window or, for the warning, of the dialog.
 */
#include "skin_layout.h"

#include "skin/layout.h"
#include "skin/layout_items.h"

namespace skingen {
namespace {

using namespace korvane;

// Rows of the main page's lists.
constexpr int FunctionRowTop = 146;
// Seven fields of height 34 end at 146 + 6 * 40 + 34 = 420, just above the hint at y = 428.
constexpr int FunctionRowPitch = 40;
constexpr int DpiRowTop = 164;
// A level needs 28 pixels for its stops and 14 for the scale below, 42 in all, so a smaller pitch
// than that makes levels overlap.
constexpr int DpiRowPitch = 44;
constexpr int SliderLeft = 588;
// Five stops end at 588 + 5 * 26 = 718, which leaves 10 pixels before the enable switch at 728.
constexpr int StopWidth = 26;
constexpr int StopHeight = 28;

// A title whose rectangle hugs its text, so the centred text reads as left-aligned.
SkinItem Title(int number, int x, int y, const QString& text) {
  // Allows 14 pixels per character plus 4 spare: a title of four characters is 60 wide. Latin
  // letters and spaces count the same.
  return {number, QRect(x, y, 14 * static_cast<int>(text.size()) + 4, 22), text, Look::None, 0, true};
}

SkinTable MakeMainItems() {
  SkinTable t{"skin_main.ini", MainItemCount, {}};
  auto& v = t.items;
  // Header of every page.
  v.push_back({SaveItem, QRect(580, 476, 96, 34), "保存", Look::Button});
  // Starts 24 pixels right of the painted field's left edge, so the little light at x = 34 stays
  // outside the item and looks the same in every state.
  v.push_back({StatusLineItem, QRect(44, 478, 296, 30), "驱动运行中...", Look::Status});
  v.push_back({CloseItem, QRect(754, 13, 30, 30), "", Look::CloseIcon});
  v.push_back({ApplyItem, QRect(684, 476, 100, 34), "应用", Look::PrimaryButton});
  // Cells are 66 wide and touch, so the five read as one control; only the two end cells get the
  // end shapes.
  for (int p = 0; p < 5; ++p)
    v.push_back({static_cast<int>(ItemOfProfile(p + 1)), QRect(20 + 66 * p, 66, 66, 30), QString("配置 %1").arg(p + 1), Look::Segment,
                 p == 0 ? 0 : (p == 4 ? 2 : 1)});
  v.push_back({MainTabItem, QRect(196, 10, 104, 38), "按键设置", Look::Tab});
  v.push_back({AdvancedTabItem, QRect(304, 10, 104, 38), "宏设置", Look::Tab});
  v.push_back({ColorTabItem, QRect(412, 10, 104, 38), "灯光设置", Look::Tab});
  v.push_back({MinimiseItem, QRect(686, 13, 30, 30), "", Look::MinimiseIcon});
  v.push_back({HideItem, QRect(720, 13, 30, 30), "", Look::HideIcon});
  v.push_back({ImportProfileItem, QRect(524, 66, 80, 30), "导入配置", Look::Button});
  v.push_back({ExportProfileItem, QRect(612, 66, 80, 30), "导出配置", Look::Button});
  v.push_back({RestoreDefaultsItem, QRect(700, 66, 84, 30), "恢复默认", Look::Button});

  // Main page: button functions.
  for (int b = 0; b < ButtonCount; ++b)
    v.push_back({ItemOfButton(b + 1), QRect(294, FunctionRowTop + FunctionRowPitch * b, 194, 34), "", Look::FunctionField});
  v.push_back(Title(24, 262, 114, "按键功能"));
  v.push_back({34, QRect(262, 428, 226, 20), "点击功能框可更改按键功能"});
  v.push_back({35, QRect(20, 424, 220, 22), "按键布局"});

  // DPI levels: selector (and marker), slider, scale, enable switch.
  v.push_back(Title(25, 524, 114, "DPI 设置"));
  v.push_back({31, QRect(720, 142, 56, 18), "启用"});
  v.push_back({36, QRect(SliderLeft, 142, 5 * StopWidth, 18), "灵敏度"});
  for (int k = 0; k < DpiLevelCount; ++k) {
    const int y = DpiRowTop + DpiRowPitch * k;
    v.push_back({FirstDpiEnableItem + k, QRect(728, y + 2, 40, 24), "", Look::Toggle});
    v.push_back({37 + k, QRect(SliderLeft, y + StopHeight, 5 * StopWidth, 14), "", Look::Scale});
    v.push_back({FirstDpiSelectItem + k, QRect(524, y, 52, StopHeight), "", Look::LevelSelect, k});
    // The number follows the step but x follows the position: step 1 lands at 588, step 0 at 588 +
    // 4 * 26 = 692. The stops touch, so the slider has no gaps.
    for (int s = 0; s < DpiStepCount; ++s)
      v.push_back({DpiStopItem(k, s), QRect(SliderLeft + StopWidth * StopPosition(s), y, StopWidth, StopHeight), "",
                   Look::SliderStop});
    // Keep this rectangle equal to the selector's above: the marker draws nothing itself, so the
    // pixels found there are the selector's.
    v.push_back({static_cast<int>(DpiMarkerItem(k)), QRect(524, y, 52, StopHeight), ""});  // the selector's down look marks the level
  }

  // Wheel.
  v.push_back(Title(26, 524, 360, "滚轮模式"));
  v.push_back({FirstWheelItem, QRect(524, 392, 120, 36), "模式一", Look::Radio});
  v.push_back({FirstWheelItem + 1, QRect(648, 392, 120, 36), "模式二", Look::Radio});

  // The mouse picture's numbered buttons, in two columns beside the mouse.
  const int badgeTop[8] = {0, 183, 183, 143, 273, 313, 223, 353};
  const bool badgeLeft[8] = {false, true, false, false, true, true, false, true};
  for (int b = 1; b <= ButtonCount; ++b)
    v.push_back({static_cast<int>(MouseButtonItem(b)), QRect(badgeLeft[b] ? 27 : 207, badgeTop[b], 26, 26), "", Look::MouseBadge, b});
  return t;
}

SkinTable MakeColorItems() {
  SkinTable t{"skin_color.ini", ColorItemCount, {}};
  auto& v = t.items;
  const char* modes[LedModeCount] = {"慢速循环", "快速循环", "常亮", "关闭"};
  // Fills two columns row by row: m = 3 goes to x = 412 + 184 = 596, y = 142 + 80 = 222.
  for (int m = 0; m < LedModeCount; ++m)
    v.push_back({FirstLedModeItem + m, QRect(412 + 184 * (m % 2), 142 + 80 * (m / 2), 172, 72), modes[m], Look::ModeTile, m});
  // Texts 7 and 8 have no look of their own and lie inside this card, which supplies their
  // background.
  v.push_back({4, QRect(412, 306, 356, 140), "", Look::InfoCard});
  v.push_back(Title(5, 32, 114, "灯光预览"));
  v.push_back(Title(6, 412, 114, "灯光模式"));
  v.push_back({7, QRect(412, 340, 356, 22), "四种颜色对应四个 DPI 档位"});
  v.push_back({8, QRect(412, 372, 356, 22), "选择模式后点击“应用”写入鼠标"});
  v.push_back({DpiReadoutItem, QRect(136, 392, 90, 30), "1200", Look::Readout});
  v.push_back({10, QRect(32, 392, 100, 30), "当前 DPI"});
  // The preview is clipped to this rectangle; its mouse takes 16 + 246 * 0.8, about 213 of the 236
  // pixels.
  v.push_back({LedSwatchItem, QRect(32, 142, 346, 236), "", Look::Swatch});
  return t;
}

SkinTable MakeAdvanceItems() {
  SkinTable t{"skin_advance.ini", AdvanceItemCount, {}};
  auto& v = t.items;
  v.push_back({ImportMacrosItem, QRect(32, 420, 68, 30), "导入", Look::Button});
  v.push_back({ExportMacrosItem, QRect(106, 420, 68, 30), "导出", Look::Button});
  v.push_back({AddMacroItem, QRect(178, 384, 70, 30), "新建", Look::Button});
  v.push_back({DeleteMacroItem, QRect(180, 420, 68, 30), "删除", Look::Button});
  v.push_back({RecordItem, QRect(438, 384, 110, 30), "录制", Look::Record});
  v.push_back({RepeatCountItem, QRect(688, 182, 80, 30), "设定次数", Look::Button});
  v.push_back({RepeatModeItem, QRect(582, 142, 186, 32), "按次数重复", Look::Check});
  v.push_back({MacroModeItem, QRect(582, 222, 186, 32), "按住循环播放", Look::Check});
  v.push_back({FirstPointerSpeedItem, QRect(582, 298, 62, 32), "慢", Look::Segment, 0});
  v.push_back({FirstPointerSpeedItem + 1, QRect(644, 298, 62, 32), "中", Look::Segment, 1});
  v.push_back({LastPointerSpeedItem, QRect(706, 298, 62, 32), "快", Look::Segment, 2});
  // Item 19 below has the same rectangle and supplies the text; this one supplies the card behind
  // it.
  v.push_back({11, QRect(582, 346, 186, 100), "", Look::InfoCard});
  v.push_back(Title(12, 32, 114, "宏列表"));
  v.push_back(Title(13, 282, 114, "事件列表"));
  v.push_back({KeyDownCountItem, QRect(282, 384, 72, 30), "↓0", Look::Counter});
  v.push_back({KeyUpCountItem, QRect(360, 384, 72, 30), "↑0", Look::Counter});
  v.push_back({16, QRect(282, 420, 266, 30), "右键点击事件列表可插入鼠标动作"});
  v.push_back(Title(17, 582, 114, "播放设置"));
  v.push_back(Title(18, 582, 270, "指针速度"));
  v.push_back({19, QRect(582, 346, 186, 100), "宏需分配给按键后使用"});
  return t;
}

SkinTable MakeWarningItems() {
  SkinTable t{"LBWarning.ini", WarningItemCount, {}};
  // The two buttons sit symmetrically in the 320 wide dialog: margins of 40 and a gap of 20.
  t.items.push_back({WarningConfirmItem, QRect(40, 100, 110, 32), "继续更改", Look::WarningButton});
  t.items.push_back({WarningCancelItem, QRect(170, 100, 110, 32), "取消", Look::WarningButton});
  t.items.push_back({WarningMessageItem, QRect(16, 58, 288, 26), "该键是唯一的左键，确定要更改吗？"});
  return t;
}

}  // namespace

const std::array<const char*, 5> DpiStopLabels = {"1200", "1600", "2000", "2400", "3200"};

// Adding 4 is stepping back by one without going negative: 0 gives 4, 1 gives 0, 4 gives 3.
int StopPosition(int step) { return (step + 4) % 5; }

const SkinTable& MainItems() {
  static const SkinTable table = MakeMainItems();
  return table;
}
const SkinTable& ColorItems() {
  static const SkinTable table = MakeColorItems();
  return table;
}
const SkinTable& AdvanceItems() {
  static const SkinTable table = MakeAdvanceItems();
  return table;
}
const SkinTable& WarningItems() {
  static const SkinTable table = MakeWarningItems();
  return table;
}

const ControlBoxes& MacroControls() {
  // Values follow the field order of ControlBoxes. The two edits share their rows with the buttons
  // at x = 688 and x = 178 in MakeAdvanceItems, so move them together.
  static const ControlBoxes boxes{QRect(582, 182, 100, 30), QRect(32, 384, 140, 30), QRect(32, 140, 216, 236),
                                  QRect(282, 140, 266, 236)};
  return boxes;
}

}  // namespace skingen
