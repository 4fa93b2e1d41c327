// The demo's virtual-mouse panel beside the window: it takes no keyboard focus (a macro played
// from its buttons types into the window that has the focus), and its longest English line, the
// session waiting for its confirming press, shows whole; its list of reports counts all the mouse
// took and shows the newest.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/life/program_language.h"
#include "device/emulated_mouse.h"
#include "device/mouse_firmware.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/app_paths.h"
#include "skin/layout.h"
#include "virtual_mouse_panel.h"

namespace korvane {
namespace {

class DemoPanelTest : public testing::Test {
 protected:
  void TearDown() override {
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }

  // The panel's names come from the window's skin, here none read.
  SkinLayout skin_;
  EmulatedMouse mouse_;
  PointerSpeedDouble speed_;
};

// Qt's offscreen platform activates every window it shows, so what is checked here is that no
// control of the panel takes the focus on a press.
TEST_F(DemoPanelTest, APressOnItsButtonsTakesNoFocus) {
  korvanedemo::VirtualMousePanel panel(skin_, mouse_, speed_);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const QList<QPushButton*> buttons = panel.findChildren<QPushButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (QPushButton* button : buttons) {
    if (!button->isEnabled()) continue;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(panel.focusWidget(), nullptr) << button->text().toStdString();
  }
}

TEST_F(DemoPanelTest, ItsReportListCountsAllAndShowsTheNewest) {
  const std::shared_ptr<HidHandle> handle = mouse_.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  ASSERT_TRUE(handle);
  const std::size_t sent = MouseFirmware::FeatureLogKept + 44;
  for (std::size_t i = 0; i < sent; ++i)
    ASSERT_TRUE(handle->SetFeature(std::vector<std::uint8_t>{0x07, 0x11, static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0}));
  korvanedemo::VirtualMousePanel panel(skin_, mouse_, speed_);
  panel.Refresh();
  const QString head = QCoreApplication::translate("korvanedemo", "共 %1 条，最近的：\n").arg(sent);
  QLabel* list = nullptr;
  for (QLabel* label : panel.findChildren<QLabel*>())
    if (label->text().startsWith(head)) list = label;
  ASSERT_NE(list, nullptr);
  const QString last = QStringLiteral("07 11 %1 00").arg((sent - 1) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
  EXPECT_TRUE(list->text().endsWith(last)) << list->text().toStdString();
}

TEST_F(DemoPanelTest, TheSessionWaitingForItsConfirmationShowsWholeInEnglish) {
  SetAppDirectory(std::filesystem::path(KORVANE_SKIN_DIR).parent_path());
  SetUpLanguage([](const char* name) -> const char* { return std::string_view(name) == "KORVANE_LANGUAGE" ? "en" : nullptr; },
                QApplication::font());
  // A button handed to the driver: the mouse waits for its confirming press.
  const std::shared_ptr<HidHandle> handle = mouse_.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  ASSERT_TRUE(handle);
  std::vector<std::uint8_t> report(EmulatedMouse::FeatureReportLength);
  report[0] = 0x07;
  report[1] = 0x10;
  report[2] = 0x06;
  report[3] = HostFunctionCode;
  ASSERT_TRUE(handle->SetFeature(report));
  ASSERT_TRUE(mouse_.Firmware().awaitingConfirmation);
  korvanedemo::VirtualMousePanel panel(skin_, mouse_, speed_);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const QString waiting = QCoreApplication::translate("korvanedemo", "会话打开") +
                          QCoreApplication::translate("korvanedemo", " · 等待确认按键");
  ASSERT_TRUE(waiting.startsWith("Session open"));
  QLabel* session = nullptr;
  for (QLabel* label : panel.findChildren<QLabel*>())
    if (label->text() == waiting) session = label;
  ASSERT_NE(session, nullptr);
  const QRect needed = session->fontMetrics().boundingRect(session->contentsRect(), Qt::TextWordWrap, waiting);
  EXPECT_TRUE(session->contentsRect().contains(needed))
      << needed.width() << "x" << needed.height() << " in " << session->contentsRect().width() << "x"
      << session->contentsRect().height();
}

}  // namespace
}  // namespace korvane
