// The main window under the pointer: hot items and their looks, the press and release actions of
// the three pages, page changes with their controls and threads, the drag, minimise and hide, and
// the profile file choosers. Checked through the window's picture, the profile, config.ini and
// the emulated mouse.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>

#include "support/painting_fixture.h"
#include "device/profile_download.h"
#include "ui/ui_state.h"
#include "app/interaction_fixture.h"
#include "macro/macro_file.h"
#include "macro/macro_table.h"
#include "platform/ini/ini_file.h"
#include "ui/editable_list_box.h"
#include "support/eventually.h"
#include "support/window_events.h"
#include "ui/hit_test.h"

namespace korvane {
namespace {

class WindowInteractionTest : public InteractionTest {
 protected:
  // Which of the page's pictures the window shows inside an item.
  std::string LookOnWindow(const LayoutItem& item) {
    // The page number is the index into PagePictureFiles, so the order of that table and the page
    // constants must agree.
    const PagePictures& files = PagePictureFiles[static_cast<std::size_t>(window_->State().ui.CurrentPage.get())];
    // The grab is brought to RGB32, where alpha plays no part, before LookOf compares it. The
    // names in the list are the strings the tests expect back.
    return LookOf(window_->grab().toImage().convertToFormat(QImage::Format_RGB32), item,
                  {{"normal", SkinPicture(files.normal)}, {"over", SkinPicture(files.over)},
                   {"down", SkinPicture(files.down)}});
  }

  std::string ConfigValue(const std::string& section, const std::string& key) {
    std::string value;
    // The default is empty, so a missing key cannot pass for a stored "0".
    GetPrivateProfileString(section, key, "", value, 32, ConfigFilePath);
    return value;
  }

  // Polls instead of asking once, because the minimised state may arrive only after the click has
  // returned.
  bool Minimised() { return Eventually([this] { return window_->isMinimized(); }); }
};

// ---------------------------------------------------------------------------------------------
// Hot items and looks

TEST_F(WindowInteractionTest, AClickShowsOverThenDownThenOverAgain) {
  // An item's number is its index in the layout, so the same FirstButtonItem + 2 is expected in
  // MainHotItem below.
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem + 2];
  EXPECT_EQ(LookOnWindow(field), "normal");
  MoveTo(field);
  EXPECT_EQ(window_->State().ui.MainHotItem, FirstButtonItem + 2);
  EXPECT_EQ(LookOnWindow(field), "over");
  MoveTo(window_->State().skin.MainLayout[34]);  // a text: hover look only
  EXPECT_EQ(LookOnWindow(window_->State().skin.MainLayout[34]), "over");
  EXPECT_EQ(LookOnWindow(field), "normal");
  MoveTo(window_->State().skin.MainLayout[ImportProfileItem]);
  // The press opens the chooser, and the held flag has to outlive it: the button stays down until
  // the release.
  Press(window_->State().skin.MainLayout[ImportProfileItem]);  // cancelled chooser
  EXPECT_TRUE(window_->State().ui.ButtonHeld);
  EXPECT_EQ(LookOnWindow(window_->State().skin.MainLayout[ImportProfileItem]), "down");
  Release(window_->State().skin.MainLayout[ImportProfileItem]);
  EXPECT_FALSE(window_->State().ui.ButtonHeld);
  EXPECT_EQ(LookOnWindow(window_->State().skin.MainLayout[ImportProfileItem]), "over");
}

TEST_F(WindowInteractionTest, AllThreeLayoutsAreTestedOnEveryPage) {
  // On the main page the LED page's area item 4 and the macro page's item 11 lie under this
  // point too, though only the main page's items are acted on and drawn.
  const QPoint p(750, 440);
  // Guards the premise of the test: if a changed skin put a main page item under this point, the
  // checks below would mean something else.
  ASSERT_EQ(HitTestItems(window_->State().skin.MainLayout, LastMainHitItem, p.x(), p.y()), NoItem);
  MoveTo(p);
  EXPECT_EQ(window_->State().ui.MainHotItem, NoItem);
  // Each layout keeps its own hot item, numbered within that layout, so one point can give NoItem,
  // 4 and 11 at the same time.
  EXPECT_EQ(window_->State().ui.ColorHotItem, 4);
  EXPECT_EQ(window_->State().ui.AdvanceHotItem, 11);
  // Off the main page only the header of window_->State().skin.MainLayout is tested: the function field is no item.
  GoToPage(ColorPage);
  MoveTo(window_->State().skin.MainLayout[FirstButtonItem]);
  EXPECT_EQ(window_->State().ui.MainHotItem, NoItem);
  MoveTo(window_->State().skin.MainLayout[ApplyItem]);
  EXPECT_EQ(window_->State().ui.MainHotItem, ApplyItem);
}

TEST_F(WindowInteractionTest, HeldAcrossTheWindowEdgeTheItemKeepsItsLookUntilAReleaseInside) {
  const LayoutItem& apply = window_->State().skin.MainLayout[ApplyItem];
  MoveTo(apply);
  Press(apply);
  // Outside the window: the move and the release are not the window's.
  QTest::mouseMove(window_.get(), QPoint(window_->width() + 40, 200));
  QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, QPoint(window_->width() + 40, 200));
  // Nothing told the window that the button went up, so it still has what the press left: the hot
  // item and the held flag, which together draw the item as down.
  EXPECT_EQ(window_->State().ui.MainHotItem, ApplyItem);
  EXPECT_TRUE(window_->State().ui.ButtonHeld);
  EXPECT_EQ(LookOnWindow(apply), "down");
  EXPECT_TRUE(Reports().empty());  // no release happened on apply
  // The next release inside, wherever the press was, acts on the item under the pointer.
  MoveTo(window_->State().skin.MainLayout[34]);
  // This press is on a text that does nothing by itself, so the reports counted below can only
  // come from the release on apply.
  Press(window_->State().skin.MainLayout[34]);
  MoveTo(apply);
  Release(apply);
  EXPECT_FALSE(window_->State().ui.ButtonHeld);
  // Nine reports are one whole download, the list that ApplyDownloadsTheProfileToTheMouse spells
  // out. None had been sent before, so apply ran once.
  EXPECT_EQ(Reports().size(), 9u);
}

// Counts the main window's paints and the area each covers.
struct PaintRegions : QObject {
  std::vector<QRegion> regions;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    // False lets the event go on to the window, which still paints itself; the filter only
    // watches.
    return false;
  }
};

TEST_F(WindowInteractionTest, AHoverChangePaintsAtOnceAndOnTheMacroPageLeavesTheControlsAlone) {
  PaintRegions paints;
  window_->installEventFilter(&paints);
  MoveTo(window_->State().skin.MainLayout[SaveItem]);
  // Read straight after the move, so a repaint that came late or came twice would fail here.
  ASSERT_EQ(paints.regions.size(), 1u);
  // The rectangle checked is 760 by 480 from (20, 20): the repaint covers nearly the whole window,
  // not just the item that changed its look.
  EXPECT_TRUE(paints.regions[0].contains(QRect(0, 0, 800, 520).adjusted(20, 20, -20, -20)));
  MoveTo(Centre(window_->State().skin.MainLayout[SaveItem]) + QPoint(3, 1));  // the same item: nothing to repaint
  EXPECT_EQ(paints.regions.size(), 1u);

  GoToPage(AdvancedPage);
  // Drops the paints of the page change, so that regions[0] is the first one caused by the hover.
  paints.regions.clear();
  MoveTo(window_->State().skin.AdvanceLayout[AddMacroItem]);
  ASSERT_FALSE(paints.regions.empty());
  const ControlRect& events = window_->State().skin.ControlRects[EventListIndex];
  // ControlRect holds edges, not sizes, and QRect wants a width and a height, hence the
  // differences.
  const QRect eventList(events.left, events.top, events.right - events.left, events.bottom - events.top);
  EXPECT_TRUE(paints.regions[0].contains(Centre(window_->State().skin.AdvanceLayout[AddMacroItem])));
  // The list's rectangle is taken 2 pixels smaller on each side, so a repaint may touch its edge
  // but not its content.
  EXPECT_FALSE(paints.regions[0].intersects(eventList.adjusted(2, 2, -2, -2)));
  window_->removeEventFilter(&paints);
}

// ---------------------------------------------------------------------------------------------
// Main page presses

struct MainPressRow {
  const char* name;
  int item;
  // May be empty, for a row that needs nothing prepared.
  std::function<void()> setUp;
  // Asked while the button is still down, so it must hold from the press alone.
  std::function<bool()> done;
};

class MainPressTest : public WindowInteractionTest, public testing::WithParamInterface<MainPressRow> {};

TEST_P(MainPressTest, ThePressActsOnTheProfileInMemoryOnly) {
  const MainPressRow& row = GetParam();
  // Calling an empty std::function throws, so rows without a preparation are skipped.
  if (row.setUp) row.setUp();
  const std::string config = FileText(ConfigFilePath);
  MoveTo(window_->State().skin.MainLayout[static_cast<std::size_t>(row.item)]);
  Press(window_->State().skin.MainLayout[static_cast<std::size_t>(row.item)]);
  EXPECT_TRUE(row.done()) << row.name;
  EXPECT_TRUE(window_->State().ui.ButtonHeld);
  Release(window_->State().skin.MainLayout[static_cast<std::size_t>(row.item)]);
  // Compared after the release as well: neither half of the click may write config.ini or send a
  // report.
  EXPECT_EQ(FileText(ConfigFilePath), config);
  EXPECT_TRUE(Reports().empty());
}

// The item numbers follow the DPI level: 27 + level switches a level on or off, 41 + level selects
// it, and 45 + 5 * level + stop sets one of its five stops. So 57 is level 2, stop 2 (45 + 10 +
// 2), and 64 is level 3, stop 4 (45 + 15 + 4). DisableLevel0 also expects the level in use to be
// 1, since a disabled level cannot be in use.
INSTANTIATE_TEST_SUITE_P(
    Items, MainPressTest,
    testing::Values(
        MainPressRow{"DisableLevel0", 27, {}, [] { return CurrentProfile.DpiEnabled[0] == 0 && CurrentProfile.DpiLevel == 1; }},
        MainPressRow{"EnableLevel3", 30, [] { CurrentProfile.DpiEnabled[3] = 0; },
                     [] { return CurrentProfile.DpiEnabled[3] == 1; }},
        MainPressRow{"WheelOption1", 33, {}, [] { return CurrentProfile.WheelMode == 1; }},
        MainPressRow{"WheelOption0", 32, [] { CurrentProfile.WheelMode = 1; }, [] { return CurrentProfile.WheelMode == 0; }},
        MainPressRow{"SelectLevel2", 43, {}, [] { return CurrentProfile.DpiLevel == 2; }},
        MainPressRow{"SelectDisabledLevel0", 41,
                     [] {
                       // Level 1 is in use and level 0 is off, so the press on item 41 has to be
                       // refused and leave the level at 1.
                       CurrentProfile.DpiLevel = 1;
                       CurrentProfile.DpiEnabled[0] = 0;
                     },
                     [] { return CurrentProfile.DpiLevel == 1; }},
        MainPressRow{"FirstStopOfLevel0", 45, {},
                     [] { return CurrentProfile.DpiStep[0] == 0 && CurrentProfile.DpiStepItem[0] == 45; }},
        MainPressRow{"LastStopOfLevel3", 64, {},
                     [] { return CurrentProfile.DpiStep[3] == 4 && CurrentProfile.DpiStepItem[3] == 64; }},
        MainPressRow{"StopOfLevel2", 57, {}, [] { return CurrentProfile.DpiStep[2] == 2; }},
        MainPressRow{"AHoverOnlyText", 34, {}, [] { return CurrentProfile.WheelMode == 0; }}),
    [](const testing::TestParamInfo<MainPressRow>& info) { return std::string(info.param.name); });

TEST_F(WindowInteractionTest, SaveWritesTheCurrentProfileAndNothingElse) {
  // Item 33 sets WheelMode to 1 in memory. That gives the save something to write: Config1 must
  // still read 0 now and 1 only after the click on save.
  Click(window_->State().skin.MainLayout[33]);
  EXPECT_EQ(ConfigValue("Config1", "WHEEL_STATUS"), "0");
  Click(window_->State().skin.MainLayout[SaveItem]);
  EXPECT_EQ(ConfigValue("Config1", "WHEEL_STATUS"), "1");
  EXPECT_EQ(ConfigValue("Config6", "WHEEL_STATUS"), "0");  // the snapshot stays what the mouse holds
  // Saving touches the file only; the emulated mouse keeps its old wheel setting until an apply.
  EXPECT_EQ(mouse_.Firmware().wheel, 0);
}

// ---------------------------------------------------------------------------------------------
// The header, on every page

class HeaderTest : public WindowInteractionTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WindowInteractionTest::SetUp();
    // The window starts on the main page, so only the other two need a page change.
    if (GetParam() != MainPage) GoToPage(GetParam());
    // Forgets what the page change itself logged, since several tests compare the whole event
    // list.
    timeline_.Clear();
  }
};

TEST_P(HeaderTest, AProfileButtonLoadsThatProfileWithoutADownload) {
  const std::string config = FileText(ConfigFilePath);
  // Buttons count from 0 and profiles from 1, so FirstProfileItem + 1 loads profile 2.
  Click(window_->State().skin.MainLayout[FirstProfileItem + 1]);
  EXPECT_EQ(CurrentProfileNumber, 2);
  // ButtonFunction[6] is what section Config2 stores as K6, 17 here. RestoreDefaults tests write
  // 26 over it to make a reset visible.
  EXPECT_EQ(CurrentProfile.ButtonFunction[6], 17);
  EXPECT_EQ(CurrentProfile.LedMode, 2);
  EXPECT_EQ(window_->State().ui.CurrentPage, GetParam());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(FileText(ConfigFilePath), config);
  // The loaded profile has LED mode 2 while the mouse still has 0, which shows that loading sent
  // nothing.
  EXPECT_EQ(mouse_.Firmware().ledMode, 0);
}

struct SwitchCase {
  const char* name;
  bool edit;      // an edit made in the window since the profile was loaded
  bool answer;    // the answer to the question, where one is asked
  // Whether the question must appear at all; where it is false, the answer above plays no part.
  bool asked;
  int profile;    // the profile in use afterwards
};

class ProfileSwitchTest : public WindowInteractionTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(ProfileSwitchTest, EditsNotSavedAreDiscardedOnlyWhenTheUserSaysSo) {
  const SwitchCase& c = GetParam();
  if (c.edit) {
    // Any change the user can make would do. The wheel mode is used because it has two values and
    // is easy to see in CurrentProfile.
    MoveTo(window_->State().skin.MainLayout[FirstWheelItem + 1]);
    Click(window_->State().skin.MainLayout[FirstWheelItem + 1]);
    ASSERT_EQ(CurrentProfile.WheelMode, 1);
  }
  // The mouse's own DPI buttons move the level: no edit of the user's.
  CurrentProfile.DpiLevel = 2;
  questionAnswer_ = c.answer;
  // From here on the timeline holds only what the profile button causes, so it can be compared as
  // a whole.
  timeline_.Clear();
  Click(window_->State().skin.MainLayout[FirstProfileItem + 1]);
  // The two arguments are the profile in use and the one asked for, 1 and 2, as the user reads
  // them.
  const std::string asked = "question " + QString::fromUtf8(DiscardEditsQuestion).arg(1).arg(2).toStdString() + " [" +
                            DiscardEditsConfirm + "]";
  // The NoEdit row had its DpiLevel changed as well and must still give an empty list, so the
  // level is left out of what counts as an edit.
  EXPECT_EQ(Events(), c.asked ? std::vector<std::string>{asked} : std::vector<std::string>{}) << c.name;
  EXPECT_EQ(CurrentProfileNumber, c.profile) << c.name;
  if (c.profile == 1) {
    EXPECT_EQ(CurrentProfile.WheelMode, 1) << "the edit is still there";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileSwitchTest,
                         testing::Values(SwitchCase{"NoEdit", false, false, false, 2},
                                         SwitchCase{"EditKept", true, false, true, 1},
                                         SwitchCase{"EditDiscarded", true, true, true, 2}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// Once saved or applied, the edit is what the file holds: no question.
TEST_F(WindowInteractionTest, ASavedOrAppliedEditIsNoLongerAskedAbout) {
  for (int control : {SaveItem, ApplyItem}) {
    // Flips between 0 and 1, so both rounds make a real edit. Profile 1 starts at 0: the first
    // round saves 1, the return to profile 1 loads that 1, and the second round applies 0.
    CurrentProfile.WheelMode = 1 - CurrentProfile.WheelMode;
    Click(window_->State().skin.MainLayout[static_cast<std::size_t>(control)]);
    timeline_.Clear();
    Click(window_->State().skin.MainLayout[FirstProfileItem + 1]);
    // Goes back to profile 1, so that the second round starts from the same profile as the first.
    // This switch must not ask either.
    Click(window_->State().skin.MainLayout[FirstProfileItem]);
    // rfind with position 0 gives 0 only when the event begins with the word, so this refuses
    // questions and lets other events pass.
    for (const std::string& e : Events()) EXPECT_NE(e.rfind("question", 0), 0u) << control << ": " << e;
  }
}

TEST_P(HeaderTest, ApplyDownloadsTheProfileToTheMouse) {
  // Both values differ from the 0 the emulated mouse starts with, so the firmware checks below
  // cannot pass without a download.
  CurrentProfile.WheelMode = 1;
  CurrentProfile.LedMode = 2;
  Click(window_->State().skin.MainLayout[ApplyItem]);
  // The order counts as well as the content: the report starting 07 10 05 goes out before the one
  // starting 07 10 04.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"07 10 01 01", "07 10 02 02", "07 10 03 03", "07 10 05 05",
                                                 "07 10 04 04", "07 10 06 1F", "07 10 08 1F", "07 11 01 00",
                                                 "07 09 00 92"}));
  EXPECT_EQ(mouse_.Firmware().wheel, 1);
  EXPECT_EQ(mouse_.Firmware().ledMode, 2);
  // Apply also brings the snapshot in Config6 up to date, which a plain save leaves alone.
  EXPECT_EQ(ConfigValue("Config6", "LED_STATUS"), "2");
}

TEST_P(HeaderTest, ThePressDoesNotApplyOnlyTheReleaseDoes) {
  MoveTo(window_->State().skin.MainLayout[ApplyItem]);
  Press(window_->State().skin.MainLayout[ApplyItem]);
  // The whole press is over at this point and has sent nothing; any report seen later belongs to
  // the release.
  EXPECT_TRUE(Reports().empty());
  MoveTo(window_->State().skin.MainLayout[RestoreDefaultsItem]);
  Release(window_->State().skin.MainLayout[RestoreDefaultsItem]);  // the release acts where it happens
  EXPECT_FALSE(Reports().empty());
  EXPECT_EQ(ConfigValue("Config2", "K6"), "17");
}

TEST_P(HeaderTest, DiscardGoesBackToTheProfileInTheMouseAsConfigIniHoldsItAndHides) {
  CurrentProfile.WheelMode = 1;
  CurrentProfile.ButtonFunction[3] = 26;
  ASSERT_TRUE(SaveDpiLevel(ConfigFilePath, 1, 2));  // as the mouse's DPI button stores its step
  // The level saved above went to the file and not to CurrentProfile. Discard therefore has to
  // read config.ini again: the wheel mode and button 3 fall back to the stored values, and the
  // level becomes 2.
  Click(window_->State().skin.MainLayout[CloseItem]);
  EXPECT_EQ(CurrentProfile.WheelMode, 0);
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], 3);
  EXPECT_EQ(CurrentProfile.DpiLevel, 2);
  EXPECT_EQ(CurrentProfileNumber, 1);
  EXPECT_EQ(window_->State().ui.MainHotItem, NoItem);
  EXPECT_EQ(Events(), std::vector<std::string>{"tray added"});
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->State().ui.CurrentPage, GetParam());
}

TEST_P(HeaderTest, MinimiseAndHide) {
  Click(window_->State().skin.MainLayout[MinimiseItem]);
  // The pointer still lies over the button, so the action itself has to clear the hot item.
  // Otherwise the button would still count as hovered when the window comes back.
  EXPECT_EQ(window_->State().ui.MainHotItem, NoItem);
  EXPECT_TRUE(Minimised());
  // Minimised and hidden differ here: a minimised window stays visible to Qt and gets no tray
  // icon, a hidden one is neither visible nor without an icon.
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(Events().empty());  // no tray icon
  // The hide button is tried on a window that is on the screen again, so that its disappearance
  // below is the doing of that button.
  window_->Restore();
  MoveTo(window_->State().skin.MainLayout[HideItem]);
  Press(window_->State().skin.MainLayout[HideItem]);
  EXPECT_TRUE(window_->isVisible());  // the press does nothing yet
  Release(window_->State().skin.MainLayout[HideItem]);
  EXPECT_EQ(window_->State().ui.MainHotItem, NoItem);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(Events(), std::vector<std::string>{"tray added"});
  EXPECT_EQ(window_->State().ui.CurrentPage, GetParam());
}

TEST_P(HeaderTest, RestoreDefaultsAsksFirstAndDeclinedChangesNothing) {
  // A value that is not the factory's, so that a reset carried out in spite of the answer would
  // change the file.
  WritePrivateProfileString("Config2", "K6", "26", ConfigFilePath);
  const std::string config = FileText(ConfigFilePath), macros = FileText(MacroFilePath);
  questionAnswer_ = false;
  Click(window_->State().skin.MainLayout[RestoreDefaultsItem]);
  const std::string asked = "question " +
                            QString::fromUtf8(DefaultsQuestion)
                                .arg(QString::number(MacroCount.load()), QString::fromStdString(dir_.string()))
                                .toStdString() +
                            " [" + DefaultsConfirm + "]";
  EXPECT_EQ(Events(), std::vector<std::string>{asked});
  // The question names the folder the copies go to.
  EXPECT_NE(asked.find(dir_.string()), std::string::npos) << asked;
  EXPECT_EQ(FileText(ConfigFilePath), config);
  EXPECT_EQ(FileText(MacroFilePath), macros);
  EXPECT_TRUE(Reports().empty());
  // Declining must leave no copies behind either, so no name in the folder may contain the mark
  // that kept files carry.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("before-defaults"), std::string::npos) << entry.path();
}

// What the user had stays beside the new files, byte for byte, and the reset's message names it.
TEST_P(HeaderTest, RestoreDefaultsKeepsTheReplacedFilesAside) {
  WritePrivateProfileString("Config2", "K6", "26", ConfigFilePath);
  // Both files now differ from the factory ones, so a copy taken after the reset instead of before
  // it would fail the comparison.
  WritePrivateProfileString("Macros", "macroNum", "0", MacroFilePath);
  const std::string config = FileText(ConfigFilePath), macros = FileText(MacroFilePath);
  Click(window_->State().skin.MainLayout[RestoreDefaultsItem]);
  // Kept files by the name of the original. Only the fixed start of a copy's name is matched, as
  // the test does not know what follows it.
  std::map<std::string, std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    for (const char* file : {"config.ini", "Macro.dat"})
      if (name.rfind(std::string(file) + ".before-defaults-", 0) == 0) kept[file] = entry.path();
  }
  // Stops here if a copy is missing; the lookups below would otherwise add an empty path for it.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(FileText(kept["config.ini"]), config);
  EXPECT_EQ(FileText(kept["Macro.dat"]), macros);
  const std::string told = "message " + QString::fromUtf8(DefaultsDoneMessage)
                                            .arg(QString::fromStdString(kept["config.ini"].filename().string()),
                                                 QString::fromStdString(kept["Macro.dat"].filename().string()))
                                            .toStdString();
  const std::vector<std::string> events = Events();
  // Counted within the list because other events stand beside it, the reset's question among them.
  EXPECT_EQ(std::count(events.begin(), events.end(), told), 1) << testing::PrintToString(events);
}

// Profile 1 is the factory profile, its pointer speed too, whatever profile was loaded before.
TEST_P(HeaderTest, RestoreDefaultsGivesProfileOneTheFactorySpeed) {
  CurrentProfile.PointerSpeed = 17;
  // 17 stands both in memory and in the file, so the 10 expected below can come from neither and
  // has to be the factory value.
  WritePrivateProfileString("Config1", "DPI_SPEED", "17", ConfigFilePath);
  Click(window_->State().skin.MainLayout[RestoreDefaultsItem]);
  EXPECT_EQ(ConfigValue("Config1", "DPI_SPEED"), "10");
  EXPECT_EQ(CurrentProfile.PointerSpeed, 10);
}

// "Loop while held" is part of the profile: the factory profile has it off.
TEST_P(HeaderTest, RestoreDefaultsTurnsLoopWhileHeldOffInProfileOne) {
  CurrentProfile.MacroMode = 1;
  // Switched on in memory and in the file alike, so neither can supply the 0 expected after the
  // reset.
  WritePrivateProfileString("Config1", "MACRO_MODE2", "1", ConfigFilePath);
  Click(window_->State().skin.MainLayout[RestoreDefaultsItem]);
  EXPECT_EQ(ConfigValue("Config1", "MACRO_MODE2"), "0");
  EXPECT_EQ(CurrentProfile.MacroMode, 0);
}

TEST_P(HeaderTest, RestoreDefaultsResetsTheProfilesAndMacrosAndDownloads) {
  WritePrivateProfileString("Config2", "K6", "26", ConfigFilePath);
  WritePrivateProfileString("Macros", "macroNum", "0", MacroFilePath);
  // With no macro left in memory or in the file, a count above 0 after the reset shows that the
  // default macros were really loaded.
  MacroCount = 0;
  Click(window_->State().skin.MainLayout[RestoreDefaultsItem]);
  // Compared with section CfgReset2 instead of a fixed number, so the check follows the factory
  // values in the file.
  EXPECT_EQ(ConfigValue("Config2", "K6"), ConfigValue("CfgReset2", "K6"));
  EXPECT_EQ(FileText(MacroFilePath), FileText(SkinDirectory / "defMacro.dat"));
  EXPECT_GT(MacroCount, 0);
  EXPECT_EQ(Reports().size(), 9u);
  // The macro list exists only while the macro page is open. There it has to be filled again by
  // the reset, or it would show macros that are gone.
  if (GetParam() == AdvancedPage) {
    EXPECT_EQ(window_->MacroList()->count(), MacroCount);
  }
}

TEST_P(HeaderTest, ATabPressChangesThePageOnlyFromAnotherPage) {
  // Some page other than the current one: the colour page from the main page, and the main page
  // from the other two.
  const int other = GetParam() == MainPage ? ColorPage : MainPage;
  // The tabs lie in the order of the page numbers, so MainTabItem plus a page number is that
  // page's tab.
  Click(window_->State().skin.MainLayout[static_cast<std::size_t>(MainTabItem + GetParam())]);
  EXPECT_EQ(window_->State().ui.CurrentPage, GetParam());
  Click(window_->State().skin.MainLayout[static_cast<std::size_t>(MainTabItem + other)]);
  EXPECT_EQ(window_->State().ui.CurrentPage, other);
}

INSTANTIATE_TEST_SUITE_P(Pages, HeaderTest, testing::Values(MainPage, AdvancedPage, ColorPage),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == MainPage ? "Main" : info.param == AdvancedPage ? "Macros" : "Colour");
                         });

// ---------------------------------------------------------------------------------------------
// Page changes

std::vector<QWidget*> MacroControls(QWidget& window) {
  // The controls that exist, in the order of ControlIds; each has its number as object name.
  // Missing ones are left out, so a position in the result matches ControlRects only when all are
  // there. Callers check the size first.
  std::vector<QWidget*> found;
  for (int id : ControlIds)
    if (auto* control = window.findChild<QWidget*>(QString::number(id))) found.push_back(control);
  return found;
}

TEST_F(WindowInteractionTest, TheMacroPageCreatesItsControlsAndLeavingItDestroysThem) {
  EXPECT_TRUE(MacroControls(*window_).empty());
  GoToPage(AdvancedPage);
  const std::vector<QWidget*> controls = MacroControls(*window_);
  ASSERT_EQ(controls.size(), 4u);
  for (int c = 0; c < ControlCount; ++c) {
    const ControlRect& r = window_->State().skin.ControlRects[c];
    EXPECT_EQ(controls[c]->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)) << c;
    EXPECT_TRUE(controls[c]->isVisible()) << c;
  }
  // Made in the order RepeatCountEdit, MacroNameEdit, MacroList, EventList: later ones lie above.
  const QObjectList children = window_->children();
  EXPECT_LT(children.indexOf(window_->RepeatCountEdit()), children.indexOf(window_->MacroNameEdit()));
  EXPECT_LT(children.indexOf(window_->MacroNameEdit()), children.indexOf(window_->MacroList()));
  EXPECT_LT(children.indexOf(window_->MacroList()), children.indexOf(window_->EventList()));
  // The list is handed out under a more general type; the macro page needs the editable kind
  // behind it.
  EXPECT_NE(dynamic_cast<CEditableListBox*>(window_->EventList()), nullptr);
  EXPECT_EQ(window_->State().macro.MacroPage.Controls != nullptr, true);
  // RefreshMacroList filled them: the last macro of Macro.dat is selected and shown.
  EXPECT_EQ(window_->MacroList()->count(), MacroCount);
  // Rows count from 0, so the last macro is MacroCount - 1.
  EXPECT_EQ(window_->MacroList()->currentRow(), MacroCount - 1);
  EXPECT_EQ(window_->MacroNameEdit()->text(), QString::fromStdU16String(MacroTable[MacroCount - 1].Name()));
  // n events fill 2n - 1 rows, so a macro of 3 events shows 5. The formula needs at least one
  // event; an empty macro shows 0 rows, as the recording test checks.
  EXPECT_EQ(window_->EventList()->count(), 2 * MacroTable[MacroCount - 1].EventCount() - 1);
  EXPECT_EQ(window_->EventList()->currentRow(), window_->State().macro.EventListLine);

  GoToPage(ColorPage);
  EXPECT_TRUE(MacroControls(*window_).empty());
  // The pointer has to be cleared together with the controls, or later code would reach widgets
  // that no longer exist.
  EXPECT_EQ(window_->State().macro.MacroPage.Controls, nullptr);
  // A second visit has to build all four again, from the state the first one left.
  GoToPage(AdvancedPage);
  EXPECT_EQ(MacroControls(*window_).size(), 4u);
  GoToPage(MainPage);
  EXPECT_TRUE(MacroControls(*window_).empty());
}

TEST_F(WindowInteractionTest, TheColourPageStartsTheLedPreviewAndTheMainPageTheBlink) {
  ConfirmDownload();
  // The confirmation's repaint (or the blink's next flip) ends the blink.
  EXPECT_TRUE(korvane::Eventually([this] { return !window_->Animations().Blinking(); }, RunWindowEvents));
  GoToPage(ColorPage);
  EXPECT_TRUE(window_->Animations().Previewing());
  // The blink starts again with the main page (it runs while the mouse waits for its press); the
  // preview ends with its page.
  driver_.DriverRunning = 0;
  // DriverRunning is still 0 during this page change, which is what makes the main page start its
  // blink.
  GoToPage(MainPage);
  EXPECT_TRUE(window_->Animations().Blinking());
  EXPECT_FALSE(window_->Animations().Previewing());
  // Put back before the fixture is taken down, so the 0 lasts only for the page change.
  driver_.DriverRunning = 1;
}

// ---------------------------------------------------------------------------------------------
// The drag

struct DragRow {
  const char* name;
  int page;
  // A function and not a point, because the rows are made before any fixture has loaded the
  // layouts.
  std::function<QPoint(const WindowState&)> point;  // of the window's state
  bool drags;
};

class DragTest : public WindowInteractionTest, public testing::WithParamInterface<DragRow> {};

TEST_P(DragTest, APressOnNoItemOfThePageMovesTheWindowWithThePointer) {
  const DragRow& row = GetParam();
  if (row.page != MainPage) GoToPage(row.page);
  // Asked for only after the page change, so that it sees the state the press will meet.
  const QPoint p = row.point(window_->State());
  const QPoint start = window_->pos();
  MoveTo(p);
  Press(p);
  QTest::mouseMove(window_.get(), p + QPoint(30, 20));
  // Read before the release: the window has to follow the pointer during the motion, not jump at
  // its end.
  const QPoint moved = window_->pos();
  Release(p);
  EXPECT_EQ(moved, row.drags ? start + QPoint(30, 20) : start) << row.name;
  EXPECT_EQ(window_->State().ui.CurrentPage, row.page);
}

// On a page, its own items and the main layout's header stop a drag, even those that only have a
// hover look. The main page's function fields do not count elsewhere, so the press on
// FirstButtonItem + 6 drags on the macro page, while StatusLineItem, part of the header, holds the
// window still on the colour page.
INSTANTIATE_TEST_SUITE_P(
    Points, DragTest,
    testing::Values(
        DragRow{"MainEmpty", MainPage, EmptyPoint, true},
        // Items of the other layouts do not count on the main page.
        DragRow{"MainOverOtherLayouts", MainPage, [](const WindowState&) { return QPoint(750, 440); }, true},
        DragRow{"MainOnAnItem", MainPage, [](const WindowState& w) { return Centre(w.skin.MainLayout[34]); }, false},
        DragRow{"MacrosEmpty", AdvancedPage, EmptyPoint, true},
        DragRow{"MacrosHoverOnlyItem", AdvancedPage,
                [](const WindowState& w) { return Centre(w.skin.AdvanceLayout[LastAdvanceHitItem]); }, false},
        DragRow{"MacrosMainFunctionField", AdvancedPage,
                [](const WindowState& w) { return Centre(w.skin.MainLayout[FirstButtonItem + 6]); }, true},
        DragRow{"ColourEmpty", ColorPage, EmptyPoint, true},
        DragRow{"ColourHoverOnlyItem", ColorPage,
                [](const WindowState& w) { return Centre(w.skin.ColorLayout[LastColorHitItem]); }, false},
        DragRow{"ColourHeaderText", ColorPage,
                [](const WindowState& w) { return Centre(w.skin.MainLayout[StatusLineItem]); }, false}),
    [](const testing::TestParamInfo<DragRow>& info) { return std::string(info.param.name); });

// A press on no item whose release never reached the window (a pop-up closed under it): plain
// motion afterwards, with no button held, leaves the window where it is.
TEST_F(WindowInteractionTest, MotionWithoutTheButtonNeverMovesTheWindow) {
  const QPoint p = EmptyPoint(window_->State());
  const QPoint start = window_->pos();
  MoveTo(p);
  Press(p);
  // The release went elsewhere: the next motions come with no button held.
  for (QPoint step : {QPoint(30, 20), QPoint(60, 40)}) {
    // Built by hand so that it can say that no button is held, although the press above has had no
    // release. It is the event's own button state that must decide, not a drag remembered from the
    // press.
    QMouseEvent motion(QEvent::MouseMove, QPointF(p + step), window_->mapToGlobal(QPointF(p + step)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &motion);
  }
  EXPECT_EQ(window_->pos(), start);
  Release(p);
  // And a later drag still works.
  MoveTo(p);
  // The motions ignored above must not have used up or blocked the drag, so a fresh press has to
  // move the window by the full (30, 20).
  Press(p);
  QTest::mouseMove(window_.get(), p + QPoint(30, 20));
  Release(p);  // where the pointer is, in the moved window
  EXPECT_EQ(window_->pos(), start + QPoint(30, 20));
}

TEST_F(WindowInteractionTest, ADragOverAnotherLayoutsItemStillShowsItHeld) {
  const QPoint p(750, 440);
  MoveTo(p);
  Press(p);
  // The main page has no item here, but the LED and macro layouts do, and their hot items are
  // enough to set the flag.
  EXPECT_TRUE(window_->State().ui.ButtonHeld);
  Release(p);
  EXPECT_TRUE(window_->State().ui.ButtonHeld);  // the move took the release
}

// ---------------------------------------------------------------------------------------------
// Colour page and macro page presses

TEST_F(WindowInteractionTest, TheColourPageSetsTheLedMode) {
  GoToPage(ColorPage);
  // Items 0 to 3 set the mode of the same number. Counting down ends on 0, so that even this last
  // click has to change the mode, from 1.
  for (int mode = 3; mode >= 0; --mode) {
    Click(window_->State().skin.ColorLayout[static_cast<std::size_t>(mode)]);
    EXPECT_EQ(CurrentProfile.LedMode, mode);
  }
  EXPECT_EQ(mouse_.Firmware().ledMode, 0);
  // The last item has only a hover look; a click on it must not be taken for a mode.
  Click(window_->State().skin.ColorLayout[LastColorHitItem]);
  EXPECT_EQ(CurrentProfile.LedMode, 0);
}

TEST_F(WindowInteractionTest, PointerSpeedAndMacroModeOnTheMacroPage) {
  GoToPage(AdvancedPage);
  // The item's number is the speed it sets. The second 8 checks that the speed also goes down
  // again from 10.
  for (int item : {8, 9, 10, 8}) {
    Click(window_->State().skin.AdvanceLayout[static_cast<std::size_t>(item)]);
    EXPECT_EQ(CurrentProfile.PointerSpeed, item);
  }
  Click(window_->State().skin.AdvanceLayout[MacroModeItem]);
  EXPECT_EQ(CurrentProfile.MacroMode, 1);
  Click(window_->State().skin.AdvanceLayout[MacroModeItem]);
  EXPECT_EQ(CurrentProfile.MacroMode, 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(WindowInteractionTest, TheRecordButtonStartsAndStopsARecordingOfTheSelectedMacro) {
  GoToPage(AdvancedPage);
  // The macro needs events to begin with, or the empty list expected after the press would prove
  // nothing.
  ASSERT_GT(window_->EventList()->count(), 0);
  const int macro = window_->MacroList()->currentRow();
  MoveTo(window_->State().skin.AdvanceLayout[RecordItem]);
  Press(window_->State().skin.AdvanceLayout[RecordItem]);
  EXPECT_TRUE(window_->State().ui.ButtonHeld);
  EXPECT_TRUE(window_->State().macro.MacroPageRecorder.Recording());
  EXPECT_EQ(window_->State().macro.MacroPageRecorder.Slot(), macro);
  EXPECT_EQ(window_->EventList()->count(), 0);
  // The release must not end the recording that the press began; it takes the next press to stop
  // it.
  Release(window_->State().skin.AdvanceLayout[RecordItem]);
  Click(window_->State().skin.AdvanceLayout[RecordItem]);
  EXPECT_FALSE(window_->State().macro.MacroPageRecorder.Recording());
  // No input came between start and stop, so the macro ends up empty: starting a recording drops
  // the old events for good.
  EXPECT_EQ(MacroTable[macro].EventCount(), 0);
}

TEST_F(WindowInteractionTest, AddDeleteAndSelectMacrosThroughTheControls) {
  GoToPage(AdvancedPage);
  // A copy of the count, taken before it changes. It is also the row the new macro gets, as rows
  // count from 0.
  const int count = MacroCount;
  // The new macro takes its name from this field, so the text has to be there before the click on
  // add.
  window_->MacroNameEdit()->setText(QStringLiteral("新宏"));
  Click(window_->State().skin.AdvanceLayout[AddMacroItem]);
  ASSERT_EQ(MacroCount, count + 1);
  EXPECT_EQ(window_->MacroList()->item(count)->text(), QStringLiteral("新宏"));
  EXPECT_EQ(window_->MacroList()->currentRow(), count);
  EXPECT_EQ(window_->EventList()->count(), 0);

  // The user picks the first macro in the list: its events are shown.
  const QRect first = window_->MacroList()->visualItemRect(window_->MacroList()->item(0));
  // A list widget takes its mouse input on the viewport, and visualItemRect gives coordinates of
  // that viewport, so the click goes there and not to the list itself.
  QTest::mouseClick(window_->MacroList()->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(window_->State().macro.CurrentMacro, 0);
  EXPECT_EQ(window_->MacroNameEdit()->text(), QString::fromStdU16String(MacroTable[0].Name()));
  EXPECT_EQ(window_->EventList()->count(), 2 * MacroTable[0].EventCount() - 1);

  // Macro 0 is the one selected, so it goes and the others move up by one. With 3 macros at first,
  // the new one was at row 3 and is now at row 2, that is count - 1.
  Click(window_->State().skin.AdvanceLayout[DeleteMacroItem]);
  EXPECT_EQ(MacroCount, count);
  EXPECT_EQ(window_->MacroList()->count(), count);
  EXPECT_EQ(window_->MacroList()->item(count - 1)->text(), QStringLiteral("新宏"));
}

TEST_F(WindowInteractionTest, RepeatModeAndCountOfTheSelectedMacro) {
  GoToPage(AdvancedPage);
  const int m = window_->State().macro.CurrentMacro;
  // Starts from a known mode, because the click switches it and the test expects 1.
  MacroTable[m].SetRepeatMode(0);
  Click(window_->State().skin.AdvanceLayout[RepeatModeItem]);
  EXPECT_EQ(MacroTable[m].RepeatMode(), 1);
  EXPECT_TRUE(window_->RepeatCountEdit()->isEnabled());
  // Typing alone sets nothing; the click on RepeatCountItem takes the number over into the macro.
  window_->RepeatCountEdit()->setText(QStringLiteral("42"));
  Click(window_->State().skin.AdvanceLayout[RepeatCountItem]);
  EXPECT_EQ(MacroTable[m].RepeatCount(), 42);
  EXPECT_NE(FileText(MacroFilePath).find("macroNum"), std::string::npos);
  // Empties the macros in memory, so the 42 found after loading can only come from Macro.dat.
  ResetMacroState();
  LoadMacroFile(window_->State().macro, MacroFilePath);
  EXPECT_EQ(MacroTable[m].RepeatCount(), 42);
}

TEST_F(WindowInteractionTest, MacroFilesAreImportedAndExportedThroughTheirChoosers) {
  GoToPage(AdvancedPage);
  chooserAnswer_ = dir_ / "macros.dat";
  Click(window_->State().skin.AdvanceLayout[ExportMacrosItem]);
  ASSERT_EQ(choosers_.size(), 1u);
  // Compared by address: the very chooser meant for the export has to be used, not one that looks
  // like it.
  EXPECT_EQ(choosers_[0], &MacroExportChooser);
  EXPECT_EQ(chooserOwners_[0], window_.get());
  std::string count;
  GetPrivateProfileString("Macros", "macroNum", "", count, 8, dir_ / "macros.dat");
  EXPECT_EQ(count, std::to_string(MacroCount));

  // The exported file is cut down to one macro, so that its import visibly changes the count.
  WritePrivateProfileString("Macros", "macroNum", "1", dir_ / "macros.dat");
  Click(window_->State().skin.AdvanceLayout[ImportMacrosItem]);
  EXPECT_EQ(choosers_.back(), &MacroImportChooser);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(window_->MacroList()->count(), 1);
  // The imported macros are the user's now: in Macro.dat at once.
  GetPrivateProfileString("Macros", "macroNum", "", count, 8, MacroFilePath);
  EXPECT_EQ(count, "1");
}

// ---------------------------------------------------------------------------------------------
// Profile import and export

TEST_F(WindowInteractionTest, ImportLoadsTheChosenFilesProfileWithoutSavingOrDownloading) {
  const std::filesystem::path file = dir_ / "exchange.ini";
  // Works on a copy in the test's own folder, so the sample file itself is never at risk of being
  // written.
  std::filesystem::copy_file(WINDOWS_EXPORT, file);
  const std::string config = FileText(ConfigFilePath);
  chooserAnswer_ = file;
  Click(window_->State().skin.MainLayout[ImportProfileItem]);
  ASSERT_EQ(choosers_.size(), 1u);
  EXPECT_EQ(choosers_[0], &ProfileImportChooser);
  EXPECT_EQ(chooserOwners_[0], window_.get());
  EXPECT_EQ(CurrentProfile.ButtonFunction[6], 41);
  EXPECT_EQ(CurrentProfile.PointerSpeed, 8);
  // Import replaces the content of the profile in use and not its number, so a later save would go
  // to profile 1.
  EXPECT_EQ(CurrentProfileNumber, 1);
  EXPECT_EQ(FileText(ConfigFilePath), config);
  EXPECT_TRUE(Reports().empty());

  chooserAnswer_.reset();  // cancelled
  // The file holds 8, so a cancelled chooser that still imported the earlier file would show here.
  CurrentProfile.PointerSpeed = 10;
  Click(window_->State().skin.MainLayout[ImportProfileItem]);
  EXPECT_EQ(CurrentProfile.PointerSpeed, 10);
}

TEST_F(WindowInteractionTest, ExportWritesTheProfileAsTheExchangeSection) {
  // Edits the profile in memory without saving it. The export has to carry this 1 in Config7,
  // while Config1 in config.ini keeps its 0.
  Click(window_->State().skin.MainLayout[33]);
  chooserAnswer_ = dir_ / "mine.ini";
  Click(window_->State().skin.MainLayout[ExportProfileItem]);
  ASSERT_EQ(choosers_.size(), 1u);
  EXPECT_EQ(choosers_[0], &ProfileExportChooser);
  std::string wheel;
  GetPrivateProfileString("Config7", "WHEEL_STATUS", "", wheel, 8, dir_ / "mine.ini");
  EXPECT_EQ(wheel, "1");
  EXPECT_EQ(ConfigValue("Config1", "WHEEL_STATUS"), "0");
  chooserAnswer_.reset();
  Click(window_->State().skin.MainLayout[ExportProfileItem]);
  // The second chooser was opened and then cancelled; it counts as asked.
  EXPECT_EQ(choosers_.size(), 2u);
}

TEST_F(WindowInteractionTest, ImportOfAFileWithoutAProfileChangesNothingAndSaysWhy) {
  const std::filesystem::path file = dir_ / "other.ini";
  // Config7 is there but holds no profile value, and Config1 has a key that looks like one.
  // Neither may be taken for a profile to import.
  std::ofstream(file, std::ios::binary) << "[Config1]\r\nK1=1\r\n[Config7]\r\nNote=none\r\n";
  // The whole profile as text, so that a change to any value it contains is noticed.
  const std::string before = FormatProfile();
  chooserAnswer_ = file;
  Click(window_->State().skin.MainLayout[ImportProfileItem]);
  EXPECT_EQ(FormatProfile(), before);
  EXPECT_EQ(Events(), std::vector<std::string>{"message " + std::string(NoProfileToImportMessage)});
}

// A save that does not reach its file is told once; where the save went through nothing is said.
struct FailedSave {
  const char* name;
  int item;
};

class SaveFailureTest : public WindowInteractionTest, public testing::WithParamInterface<FailedSave> {};

TEST_P(SaveFailureTest, IsToldOnce) {
  // config.ini in a folder that went away: every write to it fails, and the box says why.
  ConfigFilePath = dir_ / "gone" / "config.ini";
  // The folder does not exist, so the system's reason is ENOENT, and the expected text is built
  // from the same message and path the user would see.
  const std::string told = "message " + QString::fromUtf8(NotSavedMessage)
                                            .arg(QString::fromStdString(ConfigFilePath.string()),
                                                 QString::fromLocal8Bit(std::strerror(ENOENT)))
                                            .toStdString();
  timeline_.Clear();
  Click(window_->State().skin.MainLayout[static_cast<std::size_t>(GetParam().item)]);
  const std::vector<std::string> events = Events();
  // Counted instead of comparing the whole list, since a reset, for one, also asks its question. A
  // control that writes more than once must still tell the failure a single time.
  EXPECT_EQ(std::count(events.begin(), events.end(), told), 1) << testing::PrintToString(events);
  EXPECT_NE(told.find(QString::fromLocal8Bit(std::strerror(ENOENT)).toStdString()), std::string::npos) << told;
}

TEST_F(WindowInteractionTest, ASaveThatWentThroughSaysNothing) {
  Click(window_->State().skin.MainLayout[SaveItem]);
  Click(window_->State().skin.MainLayout[ApplyItem]);
  for (const std::string& e : Events()) EXPECT_NE(e.rfind("message", 0), 0u) << e;
}

// No message box to close, but a short sign at the button that the save or the apply went through.
TEST_F(WindowInteractionTest, SaveAndApplyShowASignAtTheirButton) {
  // The sign is made when first needed, so there is none before the first save.
  EXPECT_EQ(window_->Sign(), nullptr);
  for (auto [control, sign] : {std::pair{SaveItem, SavedSign}, std::pair{ApplyItem, AppliedSign}}) {
    // Hides the sign of the round before, so that a visible one must have been shown by this
    // click.
    if (window_->Sign()) window_->Sign()->hide();
    Click(window_->State().skin.MainLayout[static_cast<std::size_t>(control)]);
    ASSERT_NE(window_->Sign(), nullptr);
    EXPECT_TRUE(window_->Sign()->isVisible()) << control;
    // The argument is the number of the profile that was saved or applied, 1 here.
    EXPECT_EQ(window_->Sign()->text(), QString::fromUtf8(sign).arg(1)) << control;
  }
  // A save that failed shows no sign, only its message.
  window_->Sign()->hide();
  ConfigFilePath = dir_ / "gone" / "config.ini";
  Click(window_->State().skin.MainLayout[SaveItem]);
  EXPECT_FALSE(window_->Sign()->isVisible());
}

// The header's picture buttons say what they do.
TEST_F(WindowInteractionTest, TheHeadersPictureButtonsHaveToolTips) {
  QStringList texts;
  for (int item : {CloseItem, MinimiseItem, HideItem, RestoreDefaultsItem}) {
    const QPoint p = Centre(window_->State().skin.MainLayout[static_cast<std::size_t>(item)]);
    // The tooltip event is sent directly, which spares the test the delay of a real hover.
    QHelpEvent help(QEvent::ToolTip, p, window_->mapToGlobal(p));
    QApplication::sendEvent(window_.get(), &help);
    EXPECT_TRUE(QToolTip::isVisible()) << item;
    EXPECT_FALSE(QToolTip::text().isEmpty()) << item;
    // Each text must be new to the list, so that no two of the buttons are explained alike.
    EXPECT_FALSE(texts.contains(QToolTip::text())) << item;
    texts << QToolTip::text();
  }
  // Elsewhere the window has no tip to give.
  const QPoint empty = EmptyPoint(window_->State());
  QHelpEvent help(QEvent::ToolTip, empty, window_->mapToGlobal(empty));
  QApplication::sendEvent(window_.get(), &help);
  // Left unaccepted, the event says that the window has no tip for this place.
  EXPECT_FALSE(help.isAccepted());
  // Qt has one tooltip for the whole program, so it is hidden before the next test looks at it.
  QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Controls, SaveFailureTest,
                         testing::Values(FailedSave{"Save", SaveItem}, FailedSave{"Apply", ApplyItem},
                                         FailedSave{"RestoreDefaults", RestoreDefaultsItem}),
                         [](const testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.name); });

TEST_F(WindowInteractionTest, ExportThatCannotBeWrittenIsTold) {
  // Beside a file, not in a folder: the reason is the system's own.
  std::ofstream(dir_ / "a file") << "x";
  // The path leads through a plain file as if it were a folder, which the system reports as
  // ENOTDIR and not ENOENT. The message has to pass on that actual reason.
  chooserAnswer_ = dir_ / "a file" / "mine.ini";
  Click(window_->State().skin.MainLayout[ExportProfileItem]);
  const std::string told = "message " + QString::fromUtf8(NotSavedMessage)
                                            .arg(QString::fromStdString(chooserAnswer_->string()),
                                                 QString::fromLocal8Bit(std::strerror(ENOTDIR)))
                                            .toStdString();
  EXPECT_EQ(Events(), std::vector<std::string>{told});
  EXPECT_NE(told.find(QString::fromLocal8Bit(std::strerror(ENOTDIR)).toStdString()), std::string::npos) << told;
}

TEST_F(WindowInteractionTest, ImportAndExportAreMainPageItemsOnly) {
  GoToPage(ColorPage);
  Click(window_->State().skin.MainLayout[ImportProfileItem]);
  GoToPage(AdvancedPage);
  Click(window_->State().skin.MainLayout[ExportProfileItem]);
  // Off the main page these places belong to no item of the main layout, so neither click may open
  // a chooser.
  EXPECT_TRUE(choosers_.empty());
}

}  // namespace
}  // namespace korvane
