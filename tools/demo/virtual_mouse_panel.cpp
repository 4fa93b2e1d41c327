/*
 * Builds a small control panel over an emulated mouse and keeps its labels in step with it. User
 * actions go one way, from the push buttons straight into the mouse object; state comes back the
 * other way, when Refresh reads the mouse and the pointer speed and rewrites the texts. A timer, a
 * plug change and the end of the program all lead to Refresh, which finishes by growing the window
 * if a text now needs more room. The mouse and pointer speed are held by reference and must
 * outlive the panel. The free functions at the end choose the panel's width before it is built and
 * its position before it is shown.
 */
#include "virtual_mouse_panel.h"

#include <algorithm>
#include <cstdio>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "app/window/main_window.h"
#include "app/life/start_up.h"
#include "profile/function_catalogue.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "ui/app_icon.h"
#include "ui/window_painting.h"

namespace korvanedemo {
namespace {

using korvane::ButtonCount;

constexpr int RefreshMs = 200;
constexpr std::size_t ReportsShown = 5;

// The skin's colours, so that the panel sits beside the window as part of it.
constexpr char StyleSheet[] = R"(
  QWidget#panel { background: #0e1015; }
  QLabel { color: #e2e8f0; background: transparent; }
  QLabel[role="title"] { font-size: 15px; font-weight: bold; }
  QLabel[role="heading"] { color: #00beff; font-weight: bold; }
  QLabel[role="muted"] { color: #808a9c; }
  QLabel[role="mono"] { font-family: monospace; color: #b8c4d6; }
  QFrame[role="card"] { background: #151920; border: 1px solid #262c37; border-radius: 8px; }
  QPushButton { background: #1d222b; color: #e2e8f0; border: 1px solid #323a48; border-radius: 6px;
                padding: 5px 6px; }
  QPushButton:hover { background: #272f3d; border-color: #00beff; }
  QPushButton:pressed { background: #0a3a54; border-color: #00beff; }
  QPushButton:disabled { color: #4a5262; border-color: #232833; }
)";

// The role is a dynamic property that the style sheet's [role="..."] selectors match, so a new
// role needs a rule there too. The label has no parent until a layout that belongs to a widget
// adopts it.
QLabel* Label(const QString& text, const char* role = nullptr) {
  auto* label = new QLabel(text);
  if (role) label->setProperty("role", role);
  return label;
}

// Installing the layout on the frame also gives the frame ownership of the widgets already in it.
// The margins set here replace whatever the caller gave the layout.
QFrame* Card(QLayout* content) {
  auto* card = new QFrame;
  card->setProperty("role", "card");
  content->setContentsMargins(12, 10, 12, 10);
  card->setLayout(content);
  return card;
}

// What a device code makes the mouse do, named as the program names the function that sends it.
QString DeviceCodeName(const korvane::SkinLayout& skin, std::uint8_t code) {
  if (code == 0) return QStringLiteral("—");
  if (code == korvane::HostFunctionCode) return QCoreApplication::translate("korvanedemo", "交给驱动");
  // The lookup runs backwards: each function below the macros is asked for its code until one
  // matches, so if two functions shared a code the lower-numbered one would give the name.
  for (korvane::FunctionCode f = 1; f < korvane::FirstMacroFunction; ++f) {
    const korvane::DeviceMapping mapping = korvane::DeviceCodeFor(f);
    if (mapping.hasCode && mapping.code == code)
      return QString::fromStdString(skin.FunctionTexts[static_cast<std::size_t>(f)]);
  }
  return QCoreApplication::translate("korvanedemo", "代码 %1").arg(code);
}

// A skin text for an option, or the number where the skin has none.
QString OptionName(const std::array<korvane::LayoutItem, korvane::MainItemCount>& layout, int item, int value) {
  // The range is checked before the cast, since a negative item would turn into a huge index. An
  // item out of range or without a text falls through to the plain number.
  if (item >= 0 && item < static_cast<int>(layout.size()) && !layout[static_cast<std::size_t>(item)].text.empty())
    return QString::fromStdString(layout[static_cast<std::size_t>(item)].text);
  return QString::number(value);
}

// Only the first four bytes are shown, as two-digit hex: 02 0A 00 FF 10 becomes "02 0A 00 FF". A
// shorter report gives fewer pairs and an empty one gives an empty line.
QString ReportText(const std::vector<std::uint8_t>& report) {
  QString text;
  for (std::size_t i = 0; i < std::min<std::size_t>(report.size(), 4); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", report[i]);
    if (!text.isEmpty()) text += ' ';
    text += QString::fromLatin1(byte);
  }
  return text;
}

}  // namespace

VirtualMousePanel::VirtualMousePanel(const korvane::SkinLayout& skin, korvane::EmulatedMouse& mouse,
                                     korvane::PointerSpeedDouble& pointerSpeed, int width)
    : skin_(skin), mouse_(mouse), pointerSpeed_(pointerSpeed) {
  // Narrower than its usual width (beside the window on a 1024-pixel screen), the panel takes
  // more lines instead: the buttons four a row, the button map one button a line.
  const bool narrow = width < PanelWidth;
  setObjectName("panel");
  setWindowTitle(QCoreApplication::translate("korvanedemo", "虚拟鼠标 · Korvane 演示"));
  setWindowIcon(korvane::AppIcon());
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the QWidget#panel rule, matched through the object name, would have no effect.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(StyleSheet);
  QFont font = korvane::WindowFont();
  font.setPixelSize(13);
  setFont(font);
  // The width is fixed for the panel's lifetime, so later changes of text can only alter its
  // height. A width above the usual one is cut down to it.
  setFixedWidth(std::min(width, PanelWidth));

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(14, 10, 14, 12);
  page->setSpacing(8);

  auto* title = new QHBoxLayout;
  title->addWidget(Label(QCoreApplication::translate("korvanedemo", "虚拟鼠标"), "title"));
  title->addStretch();
  connection_ = Label(QString());
  if (narrow) {
    page->addLayout(title);
    page->addWidget(connection_);
  } else {
    title->addWidget(connection_);
    page->addLayout(title);
  }
  program_ = Label(QString(), "muted");
  program_->setWordWrap(true);
  page->addWidget(program_);

  // The seven buttons, held down as long as the pointer holds them.
  auto* keys = new QVBoxLayout;
  keys->addWidget(Label(QCoreApplication::translate("korvanedemo", "按住按键"), "heading"));
  auto* row = new QGridLayout;
  row->setSpacing(5);
  const int buttonsARow = narrow ? 4 : ButtonCount;
  for (int b = 1; b <= ButtonCount; ++b) {
    auto* button = new QPushButton(QString::number(b));
    button->setToolTip(QCoreApplication::translate("korvanedemo", "鼠标第 %1 键（硬件序号 %2）").arg(b).arg(HardwareIndex(b)));
    button->setFixedSize(32, 32);
    // Pressed and released are used instead of clicked, so the emulated button stays down for as
    // long as this one does. The number b is captured by value because the loop variable is gone
    // when the signal fires.
    connect(button, &QPushButton::pressed, this, [this, b] { mouse_.Press(HardwareIndex(b)); });
    connect(button, &QPushButton::released, this, [this, b] { mouse_.Release(HardwareIndex(b)); });
    // The arrays are indexed by the button's number from 1, and slot 0 stays null; loops over them
    // must start at 1.
    buttons_[b] = button;
    row->addWidget(button, (b - 1) / buttonsARow, (b - 1) % buttonsARow);
  }
  // The empty column after the last button takes the spare width, which keeps the fixed-size
  // buttons together at the left.
  row->setColumnStretch(buttonsARow, 1);
  keys->addLayout(row);
  auto* cable = new QHBoxLayout;
  unplug_ = new QPushButton(QCoreApplication::translate("korvanedemo", "拔出鼠标"));
  plug_ = new QPushButton(QCoreApplication::translate("korvanedemo", "插入鼠标"));
  unplug_->setToolTip(QCoreApplication::translate("korvanedemo", "Korvane 看到鼠标被拔出时会退出，和真鼠标一样"));
  connect(unplug_, &QPushButton::clicked, this, [this] { SetPlugged(false); });
  connect(plug_, &QPushButton::clicked, this, [this] { SetPlugged(true); });
  cable->addWidget(unplug_);
  cable->addWidget(plug_);
  keys->addLayout(cable);
  page->addWidget(Card(keys));

  // What the mouse keeps: the button map two buttons a line (one where the panel is narrow), then
  // one setting a line.
  auto* held = new QGridLayout;
  held->setHorizontalSpacing(8);
  held->setVerticalSpacing(2);
  held->addWidget(Label(QCoreApplication::translate("korvanedemo", "鼠标里的设置"), "heading"), 0, 0, 1, 4);
  const int buttonsALine = narrow ? 1 : 2;
  for (int b = 1; b <= ButtonCount; ++b) {
    const int line = 1 + (b - 1) / buttonsALine, column = 2 * ((b - 1) % buttonsALine);
    held->addWidget(Label(QCoreApplication::translate("korvanedemo", "%1 键").arg(b), "muted"), line, column);
    map_[b] = Label(QString());
    map_[b]->setWordWrap(true);
    held->addWidget(map_[b], line, column + 1, 1, narrow ? 3 : 1);
  }
  int line = 1 + (ButtonCount + buttonsALine - 1) / buttonsALine;
  auto addLine = [&](const QString& name) {
    held->addWidget(Label(name, "muted"), line, 0);
    QLabel* value = Label(QString());
    // A long value (the session waiting for its confirmation, in English) takes a second line.
    value->setWordWrap(true);
    held->addWidget(value, line++, 1, 1, 3);
    return value;
  };
  wheel_ = addLine(QCoreApplication::translate("korvanedemo", "滚轮"));
  dpi_ = addLine(QStringLiteral("DPI"));
  led_ = addLine(QCoreApplication::translate("korvanedemo", "灯光"));
  session_ = addLine(QCoreApplication::translate("korvanedemo", "状态"));
  speed_ = addLine(QCoreApplication::translate("korvanedemo", "指针速度"));
  held->setColumnStretch(1, 1);
  held->setColumnStretch(3, 1);
  page->addWidget(Card(held));

  auto* received = new QVBoxLayout;
  received->addWidget(Label(QCoreApplication::translate("korvanedemo", "最近收到的特征报告"), "heading"));
  reports_ = Label(QString(), "mono");
  reports_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  received->addWidget(reports_);
  page->addWidget(Card(received));
  // Takes up the extra height when the panel is made as tall as the window beside it, so the cards
  // keep their size at the top.
  page->addStretch();

  // The panel stands in for a mouse, which takes no keyboard focus: a macro played from its buttons
  // types into the window that had the focus, never into the panel.
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  // Narrow, every text may take more lines than one.
  if (narrow)
    for (QLabel* label : findChildren<QLabel*>()) label->setWordWrap(true);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // This has to come after the cards are in the page, because findChildren only sees widgets that
  // already belong to the panel.
  for (QWidget* child : findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);

  connect(&refresh_, &QTimer::timeout, this, &VirtualMousePanel::Refresh);
  refresh_.start(RefreshMs);
  // The first reading fills the labels before the panel is measured or shown. It must stay last,
  // since Refresh uses every label and button created above.
  Refresh();
}

// The flag is set before Refresh, which picks the status text by it. It also switches closeEvent
// from shutting the program down to quitting the event loop.
void VirtualMousePanel::ShowProgramEnded() {
  programEnded_ = true;
  Refresh();
}

// The panel keeps its own plugged flag, which Refresh uses to enable the buttons, so plugging has
// to go through here for the two to agree. The direct Refresh saves waiting for the next timer
// tick.
void VirtualMousePanel::SetPlugged(bool plugged) {
  plugged_ = plugged;
  if (plugged) mouse_.Plug();
  else mouse_.Unplug();
  Refresh();
}

void VirtualMousePanel::Refresh() {
  connection_->setText(plugged_ ? QCoreApplication::translate("korvanedemo", "<span style='color:#00beff'>●</span> 已连接")
                                : QCoreApplication::translate("korvanedemo", "<span style='color:#808a9c'>●</span> 已拔出"));
  program_->setText(programEnded_ ? QCoreApplication::translate("korvanedemo", "Korvane 已退出，关闭本窗口结束演示")
                                  : QCoreApplication::translate("korvanedemo", "Korvane 正在使用这只鼠标"));
  unplug_->setEnabled(plugged_);
  plug_->setEnabled(!plugged_);
  for (int b = 1; b <= ButtonCount; ++b) buttons_[b]->setEnabled(plugged_);

  // One copy serves all the lines below, so they describe the same moment. Its button map is
  // indexed by hardware index, not by the number printed on the button.
  const korvane::EmulatedFirmware firmware = mouse_.Firmware();
  for (int b = 1; b <= ButtonCount; ++b) map_[b]->setText(DeviceCodeName(skin_, firmware.buttonMap[HardwareIndex(b)]));
  wheel_->setText(OptionName(skin_.MainLayout, korvane::FirstWheelItem + firmware.wheel, firmware.wheel));
  // The stored level counts from 0 and is shown from 1. The step is shown as stored, followed by
  // the DPI the mouse model gives for it.
  dpi_->setText(QCoreApplication::translate("korvanedemo", "档位 %1 · 步进 %2 (%3)")
                    .arg(firmware.dpiLevel + 1)
                    .arg(firmware.dpiStep)
                    .arg(mouse_.Model().DpiOfStep(firmware.dpiStep)));
  // The mode is compared with the number of colour items before it is used as an index; the order
  // of the two conditions matters.
  led_->setText(firmware.ledMode < korvane::ColorItemCount && !skin_.ColorLayout[firmware.ledMode].text.empty()
                    ? QString::fromStdString(skin_.ColorLayout[firmware.ledMode].text)
                    : QString::number(firmware.ledMode));
  QString session = firmware.closed ? QCoreApplication::translate("korvanedemo", "会话已关闭") : QCoreApplication::translate("korvanedemo", "会话打开");
  if (firmware.awaitingConfirmation) session += QCoreApplication::translate("korvanedemo", " · 等待确认按键");
  session_->setText(session);
  const std::optional<int> speed = pointerSpeed_.Speed();
  speed_->setText(speed ? QString::number(*speed) : QStringLiteral("—"));

  const std::vector<std::vector<std::uint8_t>> reports = mouse_.FeatureReports();
  QStringList lines;
  // The comparison guards an unsigned subtraction that would wrap with few reports. With 8 reports
  // the loop starts at 3 and shows the last five; with 2 it starts at 0.
  const std::size_t first = reports.size() > ReportsShown ? reports.size() - ReportsShown : 0;
  for (std::size_t i = first; i < reports.size(); ++i) lines << ReportText(reports[i]);
  reports_->setText(
      lines.isEmpty()
          ? QCoreApplication::translate("korvanedemo", "（还没有）")
          : QCoreApplication::translate("korvanedemo", "共 %1 条，最近的：\n").arg(mouse_.FeatureReportCount()) +
                lines.join('\n'));
  FitHeight();
}

// Only ever grows the panel: a shorter text leaves the height alone, so the window does not jump
// as texts change.
void VirtualMousePanel::FitHeight() {
  // A text that now takes another line (the session waiting for its press) makes the panel
  // taller; its foot stays on the screen, the frame included once the window manager has framed it.
  if (const int needed = NeededHeight(); needed > height()) resize(width(), needed);
  if (const QScreen* shown = screen(); shown && isVisible()) {
    const QRect area = shown->availableGeometry();
    // If the frame ends at 810 and the area at 799, the panel moves up by 11. The top of the area
    // is the limit, so a panel taller than the screen runs off at the foot and keeps its title
    // reachable.
    if (const int below = frameGeometry().bottom() - area.bottom(); below > 0) move(x(), std::max(area.top(), y() - below));
  }
}

int VirtualMousePanel::NeededHeight() const {
  // The size hint is worked out for the preferred width, where wrapped labels may need fewer lines
  // than at the real width; the larger of the two heights covers both cases.
  return std::max(sizeHint().height(), hasHeightForWidth() ? heightForWidth(width()) : 0);
}

void VirtualMousePanel::closeEvent(QCloseEvent* event) {
  event->accept();
  // While the program still has its window, closing goes through its own shutdown. After that,
  // quit ends the event loop that main runs again to keep the panel up.
  if (!programEnded_ && korvane::FindMainWindow()) korvane::Shutdown();
  else QCoreApplication::quit();
}

namespace {

constexpr int Gap = 16;

QRect AreaOf(const QWidget& window) {
  const QScreen* screen = window.screen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

}  // namespace

int PanelWidthBeside(const QWidget& window) {
  // On a 1024-pixel area with an 800-pixel window, 208 is left and used; on 1920 pixels the 1104
  // left is cut to 300. With less than 208 left the panel still gets 208.
  return std::clamp(AreaOf(window).width() - window.width() - Gap, NarrowestPanelWidth, PanelWidth);
}

void PlaceBeside(QWidget& window, VirtualMousePanel& panel) {
  // The height is settled first because the position below depends on it.
  panel.resize(panel.width(), std::max(panel.NeededHeight(), window.height()));
  const QRect area = AreaOf(window);
  const int width = window.width() + Gap + panel.width();
  // With an area 1920 wide, a window of 800 and a panel of 300, the pair takes 1116, so the window
  // starts at 402 and the panel at 1218. A pair wider than the area starts at its left edge.
  const int left = area.left() + std::max(0, (area.width() - width) / 2);
  // The window centred; the panel, when taller than the window, moved up as far as it needs to
  // keep its foot on the screen.
  const int top = area.top() + std::max(0, (area.height() - window.height()) / 2);
  window.move(left, top);
  // QRect's bottom is the last row inside, hence the + 1. In an area of rows 0 to 799, a 600-pixel
  // window sits at 100, while a 760-pixel panel moves up to 40.
  panel.move(left + window.width() + Gap, std::max(area.top(), std::min(top, area.bottom() + 1 - panel.height())));
}

}  // namespace korvanedemo
