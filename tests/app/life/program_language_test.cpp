// The language the program sets up from its environment: the skin folder it reads, the catalogue
// its own texts come from, Qt's own texts, and the fallback to English without a Chinese font.
#include "app/life/program_language.h"

#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/window/main_window.h"
#include "app/window/message_pre_filter.h"
#include "app/window/settings_template.h"
#include "app/window/tray_icon.h"
#include "device/device_discovery.h"
#include "device/driver.h"
#include "ui/ui_state.h"
#include "device/window_hooks.h"
#include "executor/process_state.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/focus/focus_source.h"
#include "platform/log.h"
#include "platform/translatable_text.h"
#include "profile/app_paths.h"
#include "profile/function_catalogue.h"
#include "skin/layout.h"
#include "skin/skin_files.h"
#include "skin/skin_messages.h"
#include "support/case_name.h"
#include "support/fake_environment.h"
#include "ui/qov_menu.h"
#include "ui/qt_controls.h"
#include "ui/status_animations.h"
#include "ui/window_painting.h"

namespace korvane {
namespace {

QString Translated(const char* text) { return QCoreApplication::translate(TextContext, text); }

QFont Font(const char* family) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(13);
  return font;
}

class ProgramLanguageTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    SetAppDirectory(std::filesystem::path(KORVANE_SKIN_DIR).parent_path());
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    FakeEnvironment.clear();
    SetLogSink({});
    ResetProcessState();
  }

  Language SetUp(std::map<std::string, std::string> environment, const char* font = "WenQuanYi Micro Hei") {
    // The texts as a window with its mouse plugged in shows them.
    driver_.DeviceLink.DevicePresent = 1;
    FakeEnvironment = std::move(environment);
    return SetUpLanguage(LookUpFakeEnvironment, Font(font));
  }

  std::vector<std::string> log_;
  // The state of the window whose texts are shown.
  WindowState state_;
};

struct SetUpCase {
  const char* what;
  std::map<std::string, std::string> environment;
  Language language;
};

class LanguageSetUpTest : public ProgramLanguageTest, public testing::WithParamInterface<SetUpCase> {};

TEST_P(LanguageSetUpTest, PicksTheSkinAndTheTexts) {
  const SetUpCase& c = GetParam();
  ASSERT_EQ(SetUp(c.environment), c.language) << c.what;
  const bool english = c.language == Language::English;
  EXPECT_EQ(SkinDirectory, english ? std::filesystem::path(KORVANE_SKIN_DIR) / EnglishSkinFolder
                                   : std::filesystem::path(KORVANE_SKIN_DIR))
      << c.what;
  driver_.DriverRunning = 1;
  EXPECT_EQ(StatusText(driver_, state_), english ? "Driver running..." : "驱动运行中...") << c.what;
  // Waiting in the tray for the mouse, the window says what it waits for.
  driver_.DeviceLink.DevicePresent = 0;
  EXPECT_EQ(StatusText(driver_, state_), english ? "Please plug in the Korva USB mouse." : "请插入【Korva】USB鼠标") << c.what;
  driver_.DeviceLink.DevicePresent = 1;
  // Qt's own buttons: Chinese on a Chinese desktop, as Qt writes them elsewhere.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), english ? "OK" : "确定") << c.what;
  EXPECT_TRUE(log_.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageSetUpTest,
    testing::Values(SetUpCase{"Chinese desktop", {{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
                    SetUpCase{"English desktop", {{"LANG", "en_US.UTF-8"}}, Language::English},
                    SetUpCase{"no locale at all", {}, Language::English},
                    SetUpCase{"override to English", {{"KORVANE_LANGUAGE", "en"}, {"LANG", "zh_CN.UTF-8"}}, Language::English},
                    SetUpCase{"override to Chinese", {{"KORVANE_LANGUAGE", "zh"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese}),
    [](const testing::TestParamInfo<SetUpCase>& info) { return CaseName(info.param.what); });

TEST_F(ProgramLanguageTest, WithoutAChineseFontTheEnglishSkinIsUsed) {
  EXPECT_EQ(SetUp({{"LANG", "zh_CN.UTF-8"}}, "DejaVu Sans"), Language::English);
  EXPECT_EQ(SkinDirectory, std::filesystem::path(KORVANE_SKIN_DIR) / EnglishSkinFolder);
  EXPECT_EQ(StatusText(driver_, state_), "Driver running...");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("using the English skin"), std::string::npos) << log_[0];
}

// A button bound to a macro: the bare name in Chinese, "Macro: <name>" in English.
TEST_F(ProgramLanguageTest, MacroFunctionFieldSaysMacroInEnglish) {
  MacroTable[0].SetName(u"连发");
  ASSERT_EQ(SetUp({{"LANG", "zh_CN.UTF-8"}}), Language::Chinese);
  EXPECT_EQ(ButtonFunctionName(state_.skin, FirstMacroFunction), QString::fromUtf8("连发"));
  TearDown();  // resets the process state too: the macro is named again
  MacroTable[0].SetName(u"连发");
  ASSERT_EQ(SetUp({{"LANG", "en_US.UTF-8"}}), Language::English);
  EXPECT_EQ(ButtonFunctionName(state_.skin, FirstMacroFunction), QString::fromUtf8("Macro: 连发"));
}

TEST_F(ProgramLanguageTest, FontCoverage) {
  const QString chinese = QString::fromUtf8("驱动运行中");
  EXPECT_TRUE(FontCoversText(Font("WenQuanYi Micro Hei"), chinese));
  EXPECT_FALSE(FontCoversText(Font("DejaVu Sans"), chinese));
  EXPECT_TRUE(FontCoversText(Font("DejaVu Sans"), "Driver running..."));
  // The window's own font finds the CJK font the scripts install, whichever family it asks first.
  EXPECT_TRUE(FontCoversText(WindowFont(), chinese));
}

// Every message and status text in English; the changing texts fit their fields of the English
// skin in the window's font.
TEST_F(ProgramLanguageTest, EnglishTextsAreEnglishAndFit) {
  ASSERT_EQ(SetUp({{"LANG", "en_US.UTF-8"}}), Language::English);
  for (const char* message : {NoProfileToImportMessage, NotSavedMessage, DamagedSettingsMessage,
                              InsertMouseMessage.data(), MissingSkinFileMessage, IniErrorMessage,
                              WaylandOnlyXwaylandLimitation, WaylandNothingLimitation, NoDesktopLimitation,
                              SourceFailedLimitation, GnomeExtensionLimitation}) {
    const QString english = Translated(message);
    EXPECT_NE(english, QString::fromUtf8(message));
    for (QChar c : english) EXPECT_LT(c.unicode(), 0x80) << english.toStdString();
  }
  EXPECT_TRUE(Translated(NotSavedMessage).contains("%1"));
  EXPECT_TRUE(Translated(DamagedSettingsMessage).contains("%1"));
  EXPECT_TRUE(Translated(MissingSkinFileMessage).contains("%1"));
  EXPECT_TRUE(Translated(GnomeExtensionLimitation).contains("`gnome-extensions enable %1`"));

  ASSERT_TRUE(LoadSkinLayout(state_.skin));
  const QFontMetrics metrics(WindowFont());
  driver_.DriverRunning = 0;
  state_.animation.BlinkVisible = 1;
  for (std::int32_t button = 1; button <= 7; ++button) {
    driver_.PromptButtonNumber = button;
    const QString status = QString::fromStdString(StatusText(driver_, state_));
    EXPECT_EQ(status, QString("Ready: press mouse button [%1] to start").arg(button));
    EXPECT_LE(metrics.horizontalAdvance(status), state_.skin.MainLayout[1].width) << status.toStdString();
  }
  for (bool recording : {false, true}) {
    recording ? state_.macro.MacroPageRecorder.Start(0) : state_.macro.MacroPageRecorder.Reset();
    const QString record = QString::fromStdString(CurrentPaintTexts(driver_, state_).record);
    EXPECT_EQ(record, recording ? "Stop" : "Record");
    EXPECT_LE(metrics.horizontalAdvance(record), state_.skin.AdvanceLayout[4].width);
  }
}

// The event list names a key without a code in the program's language; the macro names' list
// shows its lines as given.
TEST_F(ProgramLanguageTest, EventLinesNameAKeyWithoutCodeInTheLanguage) {
  const std::tuple<const char*, ListWidgetControl::Lines, const char*> cases[] = {
      {"zh_CN.UTF-8", ListWidgetControl::Lines::EventLines, "[↓]不可录制"},
      {"en_US.UTF-8", ListWidgetControl::Lines::EventLines, "[↓]UNKNOWN"},
      {"en_US.UTF-8", ListWidgetControl::Lines::AsGiven, "[↓]不可录制"},
  };
  for (const auto& [locale, lines, shown] : cases) {
    SetUp({{"LANG", locale}});
    QListWidget widget;
    ListWidgetControl list(lines);
    list.Bind(&widget);
    list.Append("[↓]不可录制");
    EXPECT_EQ(list.Line(0), shown) << locale;
    TearDown();
  }
}

// The owner-drawn menus show their rows in the program's language; Chinese keeps the texts as
// written, trailing blanks included, since they are measured as they stand.
TEST_F(ProgramLanguageTest, TrayMenuRowsFollowTheLanguage) {
  const std::pair<const char*, QStringList> cases[] = {
      {"zh_CN.UTF-8", {QString::fromUtf8("显示界面   "), QString::fromUtf8("退出驱动")}},
      {"en_US.UTF-8", {"Show window", "Exit driver"}},
  };
  for (const auto& [locale, rows] : cases) {
    SetUp({{"LANG", locale}});
    CQovMenu menu;
    menu.LoadMenu(TrayMenuTable());
    menu.MakeOwnerDrawn(menu.Menu());
    QStringList shown;
    for (const MenuItemRecord& record : menu.Items()) {
      if (record.id > 0) shown << record.text;
    }
    EXPECT_EQ(shown, rows) << locale;
    TearDown();
  }
}


// The event menu in either language and in the desktop fonts of 9 to 12 points (Xfce's is Sans
// 10): every row as wide as its text needs from the 10 px the text is drawn in, and a row that
// opens a sub-menu, whose arrow is drawn from 11 px before the right edge, keeps its text clear of
// the arrow. KORVANE_MENU_SHOTS=FOLDER keeps a picture of each level in Sans 10.
TEST_F(ProgramLanguageTest, EventMenuRowsShowTheirTextsWholeBesideTheArrows) {
  constexpr int TextIndent = 10, ArrowFromRight = 11;
  const QFont desktopFont = QApplication::font();
  for (const auto& [locale, points] : std::vector<std::pair<const char*, int>>{
           {"zh_CN.UTF-8", 9}, {"zh_CN.UTF-8", 10}, {"zh_CN.UTF-8", 12}, {"en_US.UTF-8", 9}, {"en_US.UTF-8", 10},
           {"en_US.UTF-8", 12}}) {
    SetUp({{"LANG", locale}});
    QApplication::setFont(QFont(QStringLiteral("Sans"), points));
    CQovMenu menu;
    menu.LoadMenu(EventMenuTable());
    menu.MakeOwnerDrawn(menu.Menu());
    QMenu* level = menu.SubMenu(0);
    QStringList path;
    for (int depth = 0; level && depth < 3; ++depth) {
      level->popup(QPoint(10 + 130 * depth, 10 + 20 * depth));
      QApplication::processEvents();
      const QFontMetrics metrics = level->fontMetrics();
      for (QAction* action : level->actions()) {
        if (action->isSeparator()) continue;
        const QString text = action->text();
        const int textEnd = TextIndent + metrics.horizontalAdvance(text.trimmed());
        const int width = level->actionGeometry(action).width();
        const std::string row = std::string(locale) + " " + std::to_string(points) + " pt " +
                                (path + QStringList{text}).join(" > ").toStdString();
        if (action->menu()) EXPECT_LT(textEnd, width - ArrowFromRight) << row << ": text to " << textEnd << " of " << width;
        else EXPECT_LE(textEnd, width) << row << ": text to " << textEnd << " of " << width;
      }
      if (const char* shots = std::getenv("KORVANE_MENU_SHOTS"); shots && points == 10) {
        level->setActiveAction(level->actions().at(0));
        QApplication::processEvents();
        level->grab().save(QString::fromUtf8(shots) + "/event-menu-" + QString::fromLatin1(locale).left(2) + "-" +
                           QString::number(depth + 1) + ".png");
      }
      path << level->actions().at(0)->text();
      QMenu* next = level->actions().at(0)->menu();
      level->hide();
      level = next;
    }
    TearDown();
  }
  QApplication::setFont(desktopFont);
}

}  // namespace
}  // namespace korvane
