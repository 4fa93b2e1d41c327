// The demo on the smallest screen it is made for (a private Xvfb of 1024 × 768, no window
// manager): Korvane's window and the virtual-mouse panel side by side on the screen, every text of
// the panel whole, in Chinese and in English; and button 7's list, opened low on that screen, off
// its own field. KORVANE_DEMO_SHOTS=FOLDER keeps pictures of the screen for a person to look at.
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include "app/life/program_language.h"
#include "app/start_up_fixture.h"
#include "support/pointer_events.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "support/xvfb_server.h"
#include "ui/function_menu.h"
#include "ui/window_painting.h"
#include "virtual_mouse_panel.h"

namespace korvane {
namespace {

// Before the application object is made: the X server.
class ScreenEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>("1024x768x24");
    setenv("DISPLAY", server_->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<XvfbServer> server_;
};

[[maybe_unused]] testing::Environment* const Screen = testing::AddGlobalTestEnvironment(new ScreenEnvironment);

void KeepPicture(const char* name) {
  const char* folder = std::getenv("KORVANE_DEMO_SHOTS");
  if (!folder) return;
  QApplication::processEvents();
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/" + name + ".png");
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

class DemoScreenTest : public StartUpTest {
 protected:
  void TearDown() override {
    panel_.reset();
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    StartUpTest::TearDown();
  }

  // The window and the panel as the demo makes and places them, in English ("en") or the
  // program's own Chinese.
  void Start(const char* language) {
    if (std::string_view(language) == "en")
      SetUpLanguage([](const char* name) -> const char* { return std::string_view(name) == "KORVANE_LANGUAGE" ? "en" : nullptr; },
                    WindowFont());
    else
      SetUpLanguage([](const char* name) -> const char* { return std::string_view(name) == "KORVANE_LANGUAGE" ? "zh" : nullptr; },
                    WindowFont());
    InitMainWindow(*window_, services_);
    ASSERT_FALSE(window_->IsDestroyed());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    panel_ = std::make_unique<korvanedemo::VirtualMousePanel>(window_->State().skin, mouse_, speed_,
                                                              korvanedemo::PanelWidthBeside(*window_));
    korvanedemo::PlaceBeside(*window_, *panel_);
    panel_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
  }

  // The mouse waits for a confirming press: the panel's longest line.
  void AwaitConfirmation() {
    const std::shared_ptr<HidHandle> handle = mouse_.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
    ASSERT_TRUE(handle);
    std::vector<std::uint8_t> report(EmulatedMouse::FeatureReportLength);
    report[0] = 0x07;
    report[1] = 0x10;
    report[2] = 0x06;
    report[3] = HostFunctionCode;
    ASSERT_TRUE(handle->SetFeature(report));
    ASSERT_TRUE(mouse_.Firmware().awaitingConfirmation);
  }

  PointerSpeedDouble speed_;
  std::unique_ptr<korvanedemo::VirtualMousePanel> panel_;
};

class DemoScreenLanguageTest : public DemoScreenTest, public testing::WithParamInterface<const char*> {};

TEST_P(DemoScreenLanguageTest, TheWindowAndThePanelShowWholeSideBySide) {
  ASSERT_NO_FATAL_FAILURE(AwaitConfirmation());
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  panel_->Refresh();
  QApplication::processEvents();
  const QRect screen = window_->screen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1024, 768));
  EXPECT_TRUE(screen.contains(window_->frameGeometry())) << Text(window_->frameGeometry());
  EXPECT_TRUE(screen.contains(panel_->frameGeometry())) << Text(panel_->frameGeometry());
  EXPECT_FALSE(window_->frameGeometry().intersects(panel_->frameGeometry()))
      << Text(window_->frameGeometry()) << " and " << Text(panel_->frameGeometry());
  // Every text of the panel within it and given the room it needs.
  for (QWidget* child : panel_->findChildren<QWidget*>()) {
    auto* label = qobject_cast<QLabel*>(child);
    auto* button = qobject_cast<QPushButton*>(child);
    if ((!label && !button) || !child->isVisible()) continue;
    const std::string name = (label ? label->text() : button->text()).toStdString();
    const QRect place(child->mapTo(panel_.get(), QPoint(0, 0)), child->size());
    EXPECT_TRUE(panel_->rect().contains(place)) << name << ": " << Text(place);
    if (label && label->wordWrap() && Qt::mightBeRichText(label->text())) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " at " << label->width();
    } else if (label && label->wordWrap()) {
      const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
      EXPECT_TRUE(label->contentsRect().contains(needed))
          << name << ": " << Text(needed) << " in " << Text(label->contentsRect());
    } else {
      EXPECT_GE(child->width(), child->sizeHint().width()) << name;
      EXPECT_GE(child->height(), child->minimumSizeHint().height()) << name;
    }
  }
  KeepPicture((std::string("demo-1024x768-") + (*GetParam() ? GetParam() : "zh")).c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoScreenLanguageTest, testing::Values("", "en"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? "English" : "Chinese");
                         });

// Button 7's field is low on the screen with the window placed beside the panel: its list opens
// above the field rather than over it.
TEST_F(DemoScreenTest, TheLowestButtonsListLeavesItsFieldInSight) {
  ASSERT_NO_FATAL_FAILURE(Start(""));
  const LayoutItem& item = window_->State().skin.MainLayout[FirstButtonItem + 6];
  QTest::mouseMove(window_.get(), Centre(item));
  QTest::mousePress(window_.get(), Qt::LeftButton, {}, Centre(item));
  QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, Centre(item));
  ASSERT_TRUE(Eventually([this] {
    return window_->State().menu.PopUp.FunctionMenu && window_->State().menu.PopUp.FunctionMenu->isVisible();
  }));
  auto* menu = dynamic_cast<CMenuDlg*>(window_->State().menu.PopUp.FunctionMenu.data());
  ASSERT_NE(menu, nullptr);
  const QRect rows(menu->mapToGlobal(QPoint(0, 0)), QSize(menu->RowSize().width(), menu->TotalHeight()));
  const QRect field(window_->mapToGlobal(QPoint(item.x, item.y)), QSize(item.width, item.height));
  EXPECT_TRUE(window_->screen()->geometry().contains(rows)) << Text(rows);
  EXPECT_FALSE(rows.intersects(field)) << "list " << Text(rows) << ", field " << Text(field);
  KeepPicture("demo-1024x768-button-7-list");
}

}  // namespace
}  // namespace korvane
