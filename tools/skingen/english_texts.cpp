/*
 * Turns the skin's Chinese labels into English by searching a table for the whole text, and
 * supplies the font in which the results are measured. A text without a row comes back unchanged,
 * except for the profile segments, whose names are rebuilt around their number. The INI writer
 * uses the two functions together: it translates a label, then measures the translation in this
 * font to size or check its field.
 */
#include "english_texts.h"

#include <utility>

#include <QStringList>

namespace skingen {
namespace {

// Chinese label -> English label. Shortened where the field is small: the profile segments are
// 66 pixels wide, the macro page's buttons 68. No comma: it would end the INI value's text field.
const std::pair<const char*, const char*> Labels[] = {
    {"保存", "Save"},
    {"驱动运行中...", "Driver running..."},
    {"应用", "Apply"},
    {"按键设置", "Buttons"},
    {"宏设置", "Macros"},
    {"灯光设置", "Lighting"},
    {"导入配置", "Import"},
    {"导出配置", "Export"},
    {"恢复默认", "Defaults"},
    {"按键功能", "Button functions"},
    {"点击功能框可更改按键功能", "Click a field to change it"},
    {"按键布局", "Button layout"},
    {"DPI 设置", "DPI levels"},
    {"启用", "On"},
    {"灵敏度", "DPI"},
    {"滚轮模式", "Wheel mode"},
    {"模式一", "Mode 1"},
    {"模式二", "Mode 2"},
    {"慢速循环", "Slow cycle"},
    {"快速循环", "Fast cycle"},
    {"常亮", "Steady"},
    {"关闭", "Off"},
    {"灯光预览", "LED preview"},
    {"灯光模式", "LED mode"},
    {"四种颜色对应四个 DPI 档位", "One colour for each DPI level"},
    {"选择模式后点击“应用”写入鼠标", "Pick a mode and Apply"},
    {"当前 DPI", "DPI now"},
    {"导入", "Import"},
    {"导出", "Export"},
    {"新建", "New"},
    {"删除", "Delete"},
    {"录制", "Record"},
    {"设定次数", "Set count"},
    {"按次数重复", "Repeat by count"},
    {"按住循环播放", "Loop while held"},
    {"慢", "Slow"},
    {"中", "Medium"},
    {"快", "Fast"},
    {"宏列表", "Macros"},
    {"事件列表", "Events"},
    {"右键点击事件列表可插入鼠标动作", "Right-click events: mouse actions"},
    {"播放设置", "Playback"},
    {"指针速度", "Pointer speed"},
    {"宏需分配给按键后使用", "Assign macros to buttons"},
    {"继续更改", "Change it"},
    {"取消", "Cancel"},
    {"该键是唯一的左键，确定要更改吗？", "This is the only left click. Change it?"},
};

}  // namespace

// The match is exact, spaces and punctuation included, so a label reworded in the layout without
// its row here stays Chinese with no message. In the profile branch mid(3) skips two characters
// and a space: "配置 4" becomes "Profile 4".
QString EnglishText(const QString& chinese) {
  for (const auto& [zh, en] : Labels)
    if (chinese == QString::fromUtf8(zh)) return QString::fromUtf8(en);
  // "配置 1" .. "配置 5": the profile segments.
  if (chinese.startsWith(QString::fromUtf8("配置 "))) return "Profile " + chinese.mid(3);
  return chinese;
}

QFont WindowTextFont() {
  QFont font;
  // Tried in order; the first two are the Chinese and the Latin name of the same font. With a
  // fallback font the measured widths can differ.
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  // 10 points at 96 dpi are 10 × 96 / 72 = 13.3 pixels. A pixel size keeps the measurement
  // independent of the screen's own dpi.
  font.setPixelSize(13);
  return font;
}

}  // namespace skingen
