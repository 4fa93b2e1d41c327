// Start-up, shutdown, the removal path and the resume signal, observed through the doubles.
#include "app/life/start_up.h"

#include <mutex>

#include <QPointer>
#include <QThread>
#include <QTimer>

#include "ui/ui_state.h"
#include "macro/event_list.h"
#include "platform/log.h"
#include "skin/layout_items.h"
#include "skin/skin_messages.h"
#include "app/start_up_fixture.h"

namespace korvane {
namespace {

// The ten timeline entries of one full download, in order. The tests compare the whole list, so a
// changed order, a repeated report or an extra one fails them.
const std::vector<std::string> StartUpDownload = {
    "report 07 10 01 01", "report 07 10 02 02", "report 07 10 03 03", "report 07 10 05 05",
    "report 07 10 04 04", "report 07 10 06 1F", "report 07 10 08 1F", "report 07 11 00 00",
    "report 07 09 00 90", "speed 10",
};

// Counts the paints a widget receives and notes one that ran off the window thread.
struct PaintWatch : QObject {
  int paints = 0;
  bool elsewhere = false;
  // Returning false passes the event on, so watching does not change what the widget does. The
  // flag is or-ed in, so one paint on a wrong thread stays noted whatever follows.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      elsewhere |= QThread::currentThread() != QCoreApplication::instance()->thread();
    }
    return false;
  }
};

// Joins the parts in the order given: {"search"} and StartUpDownload make 1 + 10 = 11 entries.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(StartUpTest, LoadsEverythingBeforeTheSearchThenDownloads) {
  const std::string config = FileText(ConfigFilePath);
  // The hook runs in the middle of InitMainWindow, so it only records what it finds and the checks
  // follow afterwards. All fields start as false, so a hook that never ran fails every one of
  // them.
  struct AtSearch {
    bool skin, eventLine, profile, shaped, macros, configUntouched;
  } atSearch{};
  bus_.onSearch = [&] {
    // Two separate parts of the skin are asked for, the main layout and the warning texts, because
    // the latter are read only after the settings.
    atSearch.skin =
        window_->State().skin.MainLayout[ApplyItem].width > 0 && !window_->State().skin.WarningLayout[0].text.empty();
    // For a current macro of 3 events the expected line is 2 * 3 - 2 = 4.
    atSearch.eventLine =
        window_->State().macro.EventListLine == 2 * MacroTable[window_->State().macro.CurrentMacro].EventCount() - 2;
    atSearch.profile = CurrentProfileNumber == 1 && CurrentProfile.ButtonFunction[7] == 19;
    atSearch.shaped = !window_->mask().isEmpty();
    atSearch.macros = MacroCount > 0;
    atSearch.configUntouched = FileText(ConfigFilePath) == config;
  };

  InitMainWindow(*window_, services_);

  // The whole timeline is compared, which also shows that no message came up on the way.
  EXPECT_EQ(Events(), Concat({{"search"}, StartUpDownload}));
  EXPECT_TRUE(atSearch.skin);
  EXPECT_TRUE(atSearch.eventLine);
  EXPECT_TRUE(atSearch.profile);
  EXPECT_TRUE(atSearch.shaped);
  EXPECT_TRUE(atSearch.macros);
  EXPECT_TRUE(atSearch.configUntouched) << "a file was written before the mouse was found";
  EXPECT_FALSE(window_->IsDestroyed());
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 1);
  // The download saved CurConfig and the snapshot.
  EXPECT_NE(FileText(ConfigFilePath).find("[Config6]"), std::string::npos);
  // The first host-side button of the profile (6, the DPI cycle) is the one to press.
  EXPECT_EQ(driver_.DriverRunning, 0);
  EXPECT_EQ(driver_.PromptButtonNumber, 6);
}

TEST_F(StartUpTest, TheWindowIsKorvaneFramelessShapedAndAsLargeAsTheSkin) {
  InitMainWindow(*window_, services_);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Korvane"));
  EXPECT_TRUE(window_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window_->size(), QSize(800, 520));
  EXPECT_EQ(window_->mask(), window_->State().shape.WindowRegion);
  EXPECT_FALSE(window_->mask().contains(QPoint(0, 0)));  // the rounded corner is cut away
  EXPECT_TRUE(window_->mask().contains(QPoint(400, 260)));
  EXPECT_FALSE(window_->windowIcon().isNull());
  EXPECT_EQ(FindMainWindow(), window_.get());
}

TEST_F(StartUpTest, WorkersRunFromStartUp) {
  InitMainWindow(*window_, services_);
  // The first press of button 6 confirms the wait; the second runs its DPI cycle on the
  // executor, which sends the new level.
  for (int press = 0; press < 2; ++press) {
    mouse_.Press(SupportedMouse.buttonHardwareIndex[6]);
    mouse_.Release(SupportedMouse.buttonHardwareIndex[6]);
    // Waiting within the loop keeps the presses apart: the second is sent only after the first has
    // set DriverRunning to 1, otherwise it could not be told which of them ran the function.
    ASSERT_TRUE(
        Eventually([&] { return press == 0 ? driver_.DriverRunning == 1 : Events().back() == "report 07 09 01 A0"; }));
  }
}

// The message of a missing skin file, naming it.
std::string MissingSkinFile(const std::filesystem::path& file) {
  std::string text = MissingSkinFileMessage;
  // The 2 is the length of "%1". The text must contain that mark, since replace throws when find
  // returns npos. The prefix "message " is how a shown message appears on the timeline.
  return "message " + text.replace(text.find("%1"), 2, file.string());
}

TEST_F(StartUpTest, MissingSkinShowsOneMessageNamingTheFileAndShutsDownWithoutWritingOrSending) {
  // remove() takes away a link or an empty folder and throws on a filled one, so where the skin is
  // linked in, the files behind the link stay.
  std::filesystem::remove(SkinDirectory);
  const std::string config = FileText(ConfigFilePath);

  InitMainWindow(*window_, services_);

  // There is no "search" in the list: start-up stops at the first file it misses, before it looks
  // for the mouse, and still goes through the shutdown steps.
  EXPECT_EQ(Events(), Concat({{MissingSkinFile(SkinDirectory / "skin_main.ini")},
                              AltReleases(),
                              {"tray removed", "speed 10", "window destroyed"}}));
  EXPECT_TRUE(window_->IsDestroyed());
  EXPECT_EQ(FileText(ConfigFilePath), config);
}

TEST_F(StartUpTest, MissingSkinCreatesNoSettingsFile) {
  std::filesystem::remove(SkinDirectory);
  // With the settings file gone too, this would otherwise be a first start, which makes the file
  // from the skin's template.
  std::filesystem::remove(ConfigFilePath);
  InitMainWindow(*window_, services_);
  EXPECT_FALSE(std::filesystem::exists(ConfigFilePath));
}

TEST_F(StartUpTest, MissingWarningLayoutStopsAfterTheProfileLoad) {
  // LBWarning.ini is read after the settings: a skin without it still ends start-up.
  std::filesystem::remove(SkinDirectory);
  std::filesystem::create_directories(SkinDirectory);
  // With just these three files in place, start-up gets past the layouts that the previous cases
  // stop at, and LBWarning.ini is the first one missing.
  for (const char* file : {"skin_main.ini", "skin_color.ini", "skin_advance.ini"})
    std::filesystem::copy_file(std::filesystem::path(KORVANE_SKIN_DIR) / file, SkinDirectory / file);
  const std::string config = FileText(ConfigFilePath);

  InitMainWindow(*window_, services_);

  EXPECT_EQ(Events(), Concat({{MissingSkinFile(SkinDirectory / "LBWarning.ini")},
                              AltReleases(),
                              {"tray removed", "speed 10", "window destroyed"}}));
  // Profile 1 is current, so the settings were loaded before the stop; the file itself must still
  // be as it was.
  EXPECT_EQ(CurrentProfileNumber, 1);
  EXPECT_EQ(FileText(ConfigFilePath), config);
}

TEST_F(StartUpTest, NoMouseShowsTheInsertMessageAndShutsDownWithoutWritingOrSending) {
  mouse_.Unplug();
  mouse_.TakeChanges();
  const std::string config = FileText(ConfigFilePath);

  InitMainWindow(*window_, services_);

  // Here "search" comes first: the skin and the settings are fine, and only the search finds that
  // there is no mouse.
  EXPECT_EQ(Events(), Concat({{"search", "message 请插入【Korva】USB鼠标"}, AltReleases(),
                              {"tray removed", "speed 10", "window destroyed"}}));
  EXPECT_EQ(FileText(ConfigFilePath), config);
  EXPECT_TRUE(mouse_.FeatureReports().empty());
}

// A portable folder without Macro.dat: made from the default macros, as an installation makes its
// first one, and the message names the file.
TEST_F(StartUpTest, MissingMacroFileIsMadeFromTheDefaultMacrosToldAndStartUpGoesOn) {
  std::filesystem::remove(MacroFilePath);
  InitMainWindow(*window_, services_);
  // The message precedes the search, and the complete download after it shows that start-up was
  // not cut short.
  EXPECT_EQ(Events(), Concat({{"message 找不到宏文件 " + MacroFilePath.string() + "，已用默认宏新建。", "search"},
                              StartUpDownload}));
  EXPECT_EQ(FileText(MacroFilePath), FileText(SkinDirectory / "defMacro.dat"));
  // The new file was also loaded, not just written: the five default macros are in the table.
  EXPECT_EQ(MacroCount, 5);
}

// A first start in an empty folder makes both files from the skin of its language, as it was
// chosen before start-up (English: skins/en/), without a word.
TEST_F(StartUpTest, AFirstStartMakesConfigIniAndMacroDatFromTheSkinOfItsLanguageWithoutAWord) {
  for (const char* skin : {"en", ""}) {
    // Each round starts from a fresh state. The skin folder is extended only after
    // SetAppDirectory, so the second round does not build on the folder of the first.
    ResetProcessState();
    SetAppDirectory(dir_);
    SkinDirectory /= skin;
    std::filesystem::remove(ConfigFilePath);
    std::filesystem::remove(MacroFilePath);
    timeline_.Clear();
    window_ = std::make_unique<CQOV_GMouseDlg>(driver_);
    InitMainWindow(*window_, services_);
    EXPECT_EQ(Events(), Concat({{"search"}, StartUpDownload})) << skin;
    EXPECT_EQ(FileText(MacroFilePath), FileText(SkinDirectory / "defMacro.dat")) << skin;
    // The template, and after it the profile the start-up sent to the mouse.
    EXPECT_EQ(FileText(ConfigFilePath).rfind(FileText(SkinDirectory / "config.ini"), 0), 0u) << skin;
    // The workers are stopped before the window is deleted and resumed because the next round uses
    // the same driver_. Running the events clears what this round left queued before another
    // window is made.
    driver_.workers.Stop();
    driver_.workers.Resume();
    window_.reset();
    QApplication::processEvents();
  }
}

TEST_F(StartUpTest, SkinValueWithTooManyFieldsIsToldAndStartUpGoesOn) {
  // A real copy takes the place of the skin folder, so the edit below changes files of this test
  // and not the shared skin.
  std::filesystem::remove(SkinDirectory);
  std::filesystem::copy(KORVANE_SKIN_DIR, SkinDirectory);
  std::string main = FileText(SkinDirectory / "skin_main.ini");
  main.replace(main.find("\n24="), 4, "\n24=24,262,114,60,22,按键,功能,x\n24_old=");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // start-up reads it.
  std::ofstream(SkinDirectory / "skin_main.ini", std::ios::binary) << main;

  InitMainWindow(*window_, services_);

  EXPECT_EQ(Events(), Concat({{"message 加载ini错误！", "search"}, StartUpDownload}));
  // The value is used in spite of the message: its text is the sixth field, and the fields after
  // it are left out.
  EXPECT_EQ(window_->State().skin.MainLayout[24].text, "按键");
}

TEST_F(StartUpTest, ShutdownReleasesAltRemovesTheIconClosesTheSessionAndDestroysTheWindow) {
  InitMainWindow(*window_, services_);
  timeline_.Clear();

  window_->close();

  // Compared right after close(), without waiting, so the whole shutdown has to run within that
  // call. With a mouse open it has one report more than the shutdown after a failed start-up, sent
  // before the speed is set.
  EXPECT_EQ(Events(), Concat({AltReleases(), {"tray removed", "report 07 20 00 00", "speed 10", "window destroyed"}}));
  EXPECT_TRUE(window_->IsDestroyed());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(mouse_.Firmware().closed);
  EXPECT_EQ(FindMainWindow(), nullptr);
}

TEST_F(StartUpTest, UnpluggingEndsTheProgramWithoutSendingOrResettingTheSpeed) {
  InitMainWindow(*window_, services_);
  window_->show();
  timeline_.Clear();

  mouse_.Unplug();

  // The unplugging is not handled within Unplug(), so the end of the window has to be awaited.
  ASSERT_TRUE(Eventually([&] { return window_->IsDestroyed(); }));
  // Beside the speed, the Alt releases of an ordinary shutdown are absent too.
  EXPECT_EQ(Events(), (std::vector<std::string>{"tray removed", "window destroyed"}));
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 0);
}

TEST_F(StartUpTest, ResumeFromSleepDownloadsAgain) {
  InitMainWindow(*window_, services_);
  timeline_.Clear();

  window_->OnPowerBroadcast(true);
  EXPECT_TRUE(Events().empty()) << "going to sleep sends nothing";
  window_->OnPowerBroadcast(false);
  // The download may still be under way when the broadcast returns; the timeline is complete only
  // once the profile is idle.
  driver_.MouseProfile.WaitIdle();
  // No "search" comes before it: resuming sends the profile again without looking for the mouse
  // anew.
  EXPECT_EQ(Events(), std::vector<std::string>(StartUpDownload.begin(), StartUpDownload.end()));
}

TEST_F(StartUpTest, WorkerRepaintRequestsPaintOnTheWindowThread) {
  InitMainWindow(*window_, services_);
  window_->show();
  ASSERT_TRUE(Eventually([&] { return window_->isVisible(); }));
  // Runs the paints that showing the window left queued; they would otherwise be counted by the
  // watch as if the worker had caused them.
  QApplication::processEvents();

  PaintWatch watch;
  window_->installEventFilter(&watch);
  std::thread worker([] { RequestRepaint(); });
  worker.join();
  // The worker has ended, but this thread has run no events since, so a count other than 0 would
  // mean a paint made directly by the request.
  EXPECT_EQ(watch.paints, 0) << "painted before the window thread looked at its events";
  ASSERT_TRUE(Eventually([&] { return watch.paints > 0; }));
  EXPECT_FALSE(watch.elsewhere);
  window_->removeEventFilter(&watch);
}

TEST_F(StartUpTest, RepaintRequestAfterTheWindowIsGoneDoesNothing) {
  InitMainWindow(*window_, services_);
  window_.reset();
  std::thread worker([] { RequestRepaint(); });
  worker.join();
  // There is no check to make: the test passes if neither the request nor an event left over from
  // it touches the deleted window.
  QApplication::processEvents();
}

TEST_F(StartUpTest, HoverRepaintsOfTheWindowDecodeNothing) {
  InitMainWindow(*window_, services_);
  window_->show();
  // The first paint is the one that decodes, so the count to compare with is taken only after it.
  ASSERT_TRUE(Eventually([&] { return window_->Pictures().Decodes() > 0; })) << "the first paint";
  const std::size_t decoded = window_->Pictures().Decodes();
  PaintWatch watch;
  window_->installEventFilter(&watch);
  // repaint() paints at once instead of queueing, so the four values give exactly four paints.
  // NoItem covers the pointer leaving the items.
  for (std::int32_t item : {17, 18, 3, NoItem}) {
    window_->State().ui.MainHotItem = item;
    window_->repaint();
  }
  window_->removeEventFilter(&watch);
  EXPECT_EQ(watch.paints, 4);
  EXPECT_EQ(window_->Pictures().Decodes(), decoded);
}

TEST_F(StartUpTest, ModalRunReturnsWhenTheWindowIsDestroyed) {
  int shown = 0;
  // Queued beforehand because RunMainWindow blocks until the window is gone; the timer fires once
  // events are being run and ends that wait.
  QTimer::singleShot(0, [] { Shutdown(); });
  const int status = RunMainWindow(driver_, services_, [&](CQOV_GMouseDlg& window) {
    ++shown;
    EXPECT_TRUE(window.isVisible());
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(FindMainWindow(), nullptr);
  EXPECT_EQ(Events().back(), "speed 10");
  // The hooks went with the window.
  ShowMessageBox("nobody listens");
  EXPECT_EQ(Events().back(), "speed 10");
}

// One cause for each case, so that a failure points to it. The name also becomes part of the
// test's name, where only letters, digits and underscores may stand.
struct EarlyEnd {
  const char* what;
  bool skinMissing;
  bool mouseMissing;
};

// GoogleTest finds this function by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.what; }

class EarlyEndTest : public StartUpTest, public testing::WithParamInterface<EarlyEnd> {};

// A start-up that cannot go on ends the run at once, and the program with status 1.
TEST_P(EarlyEndTest, ModalRunEndsAtOnceWithStatusOne) {
  if (GetParam().skinMissing) std::filesystem::remove(SkinDirectory);
  if (GetParam().mouseMissing) {
    mouse_.Unplug();
    mouse_.TakeChanges();
  }
  bool shown = false;
  EXPECT_EQ(RunMainWindow(driver_, services_, [&](CQOV_GMouseDlg&) { shown = true; }), 1);
  // The callback runs only for a window that is shown, so an early end must not reach it.
  EXPECT_FALSE(shown);
  EXPECT_EQ(StartUpExitStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, EarlyEndTest,
                         testing::Values(EarlyEnd{"skin_missing", true, false}, EarlyEnd{"no_mouse", false, true}),
                         [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.what); });

// Started by the login's autostart without the mouse: no message and no end; a log line, and the
// mouse is taken when it is plugged in.
TEST_F(StartUpTest, AutostartWithoutTheMouseWaitsForItAndTakesItWhenPluggedIn) {
  // Lines may be logged from worker threads while the test reads the list, so both sides take the
  // mutex.
  std::mutex logMutex;
  std::vector<std::string> log;
  SetLogSink([&](std::string_view line) {
    std::lock_guard lock(logMutex);
    // Only lines about the mouse are kept, so other log output does not upset the count of one
    // below.
    if (line.find("mouse") != std::string_view::npos) log.emplace_back(line);
  });
  mouse_.Unplug();
  mouse_.TakeChanges();
  services_.waitForMouse = true;

  InitMainWindow(*window_, services_);
  EXPECT_EQ(Events(), std::vector<std::string>{"search"});
  EXPECT_FALSE(window_->IsDestroyed());
  {
    std::lock_guard lock(logMutex);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("waiting in the tray"), std::string::npos) << log[0];
  }

  mouse_.Plug();
  // Two searches and ten download entries make 12. Waiting for at least that many leaves a surplus
  // entry to the exact comparison that follows, instead of to a timeout.
  EXPECT_TRUE(Eventually([&] { return Events().size() >= 2 + StartUpDownload.size(); }));
  EXPECT_EQ(Events(), Concat({{"search", "search"}, StartUpDownload}));
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 1);
  EXPECT_EQ(StartUpExitStatus(), 0);
  // The sink refers to the local list and mutex, so it is taken out before they go.
  SetLogSink({});
}

}  // namespace
}  // namespace korvane
