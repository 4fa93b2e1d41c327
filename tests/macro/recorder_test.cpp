/*
 * Feeds hand-made key messages to the macro page's recorder and checks what reaches the macro
 * table, the event list and Macro.dat. The fixture makes two macros and selects the second, so a
 * recording started by Toggle goes into slot 1. Messages carry their own times, so no real
 * keyboard or clock is involved. While a recording runs, its events show in the list but the slot
 * stays empty; the stop, by Toggle or End, fills the slot and saves the file. A stored delay is
 * the time from its event to the next recorded one, and a recording that ends with a release gets
 * 30 there.
 */
#include "macro/recorder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "support/fake_controls.h"
#include "support/macro_event.h"

namespace korvane {
namespace {

// One key message as the keyboard capture would hand it over; the tests choose the times, so the
// expected delays can be worked out by hand.
struct Key {
  KeyMessage kind;
  std::uint32_t code;
  // Milliseconds on a 32-bit clock that may wrap; only differences between two times matter.
  std::uint32_t time;
};

// Puts a recorder with a replaced keyboard capture on an open macro page. Both callbacks only
// write to captures_, so a test can check how often and in which order the keyboard was taken and
// given back.
class RecorderTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    OpenPage();
    // Two macros: "old" with events of its own, and "rec".
    for (const char* name : {"old", "rec"}) {
      nameEdit_.text = name;
      AddMacro(page_);
    }
    // Slot 1 gets values that differ from those of a fresh macro, so that a start which forgot to
    // clear one of them would show.
    MacroTable[1].SetEventCount(3);
    MacroTable[1].SetRepeatMode(1);
    MacroTable[1].SetRepeatCount(9);
    MacroTable[1].SetEvent(0, 'Q', KeyDownAction, 77);
    macroList_.Select(1);
    // The result of install tells the recorder whether it holds the keyboard; remove is expected
    // only after an install that returned true.
    page_.MacroPageRecorder.BindKeyboardCapture({.install =
                                                     [this] {
                                                       captures_.push_back("install");
                                                       return installs_;
                                                     },
                                                 .remove = [this] { captures_.push_back("remove"); }});
  }

  // Calls the recorder directly, past the capture, so messages arrive even when installs_ is
  // false.
  void Type(const std::vector<Key>& keys) {
    for (const Key& key : keys) page_.MacroPageRecorder.RecordKeyMessage(key.kind, key.code, key.time);
  }

  // Reads the slot in the macro table, not the recorder's own events, so during a recording it
  // gives an empty list for the slot being recorded.
  static std::vector<Event> Events(int slot) {
    std::vector<Event> events;
    for (int k = 0; k < MacroTable[slot].EventCount(); ++k)
      events.push_back({MacroTable[slot].EventCode(k), MacroTable[slot].EventAction(k), MacroTable[slot].Delay(k)});
    return events;
  }

  // A whole recording into the selected macro.
  std::vector<Event> Record(const std::vector<Key>& keys) {
    // The same call starts and stops, so the checks on Recording() make sure the two calls did not
    // swap roles. They are EXPECT and not ASSERT because a gtest ASSERT cannot be used in a
    // function that returns a value.
    page_.MacroPageRecorder.Toggle();
    EXPECT_TRUE(page_.MacroPageRecorder.Recording());
    Type(keys);
    page_.MacroPageRecorder.Toggle();
    EXPECT_FALSE(page_.MacroPageRecorder.Recording());
    return Events(1);
  }

  // What the install callback answers; set it before the start to play a keyboard that cannot be
  // taken.
  bool installs_ = true;
  std::vector<std::string> captures_;
};

TEST_F(RecorderTest, TypingAThenBGivesFourEventsAndSevenLinesWithTheMeasuredDelays) {
  page_.MacroPageRecorder.Toggle();
  Type({{KeyDownMessage, 'A', 5000}, {KeyUpMessage, 'A', 5120}, {KeyDownMessage, 'B', 5200}, {KeyUpMessage, 'B', 5290}});
  // The slot plays nothing until the stop.
  EXPECT_EQ(MacroTable[1].EventCount(), 0);
  // A delay line appears only once the next event is known, so four events give three delay lines
  // between them and none after the last.
  EXPECT_EQ(eventList_.lines,
            (std::vector<std::string>{"[↓]A", "    120ms", "[↑]A", "    80ms", "[↓]B", "    90ms", "[↑]B"}));
  // The selection follows the newest line: index 6 of seven.
  EXPECT_EQ(eventList_.selection, 6);
  EXPECT_EQ(page_.DownLineCount, 2);
  EXPECT_EQ(page_.UpLineCount, 2);
  page_.MacroPageRecorder.Toggle();
  // 5120 - 5000 = 120, 5200 - 5120 = 80 and 5290 - 5200 = 90; the last release has no successor
  // and gets 30.
  EXPECT_EQ(Events(1), (std::vector<Event>{{'A', 1, 120}, {'A', 2, 80}, {'B', 1, 90}, {'B', 2, 30}}));
}

TEST_F(RecorderTest, AStartClearsTheSelectedSlotAndTakesTheKeyboardUntilTheStop) {
  // Old contents in the controls, so that the reset of the count and the emptied list can be seen.
  countEdit_.text = "9";
  eventList_.lines = {"[↓]Q"};
  page_.MacroPageRecorder.Toggle();
  EXPECT_TRUE(page_.MacroPageRecorder.Recording());
  EXPECT_EQ(page_.MacroPageRecorder.Slot(), 1);
  EXPECT_EQ(page_.CurrentMacro, 1);
  // The name survives the start; repeat mode, repeat count and events do not.
  EXPECT_EQ(MacroTable[1].Name(), u"rec");
  EXPECT_EQ(MacroTable[1].RepeatMode(), 0);
  EXPECT_EQ(MacroTable[1].RepeatCount(), 1);
  EXPECT_EQ(MacroTable[1].EventCount(), 0);
  EXPECT_EQ(MacroTable[1].EventCode(0), 0);
  EXPECT_EQ(countEdit_.text, "1");
  EXPECT_FALSE(countEdit_.enabled);
  EXPECT_TRUE(eventList_.lines.empty());
  EXPECT_EQ(eventList_.focusCount, 1);
  EXPECT_EQ(captures_, std::vector<std::string>{"install"});
  page_.MacroPageRecorder.Toggle();
  EXPECT_EQ(captures_, (std::vector<std::string>{"install", "remove"}));
  EXPECT_FALSE(page_.MacroPageRecorder.KeyboardTaken());
}

TEST_F(RecorderTest, AKeyboardThatCouldNotBeTakenIsNotGivenBack) {
  installs_ = false;
  // The recording runs without the capture as well, but its stop must not call remove for
  // something that was never installed.
  EXPECT_EQ(Record({{KeyDownMessage, 'A', 0}}), (std::vector<Event>{{'A', 1, 0}}));
  EXPECT_EQ(captures_, std::vector<std::string>{"install"});
}

TEST_F(RecorderTest, WithoutMacrosItem4DoesNothing) {
  // SetUp left "rec" selected, so this removes the second macro; "old" is then selected and
  // removed too.
  DeleteMacro(driver_, page_);
  macroList_.Select(0);
  DeleteMacro(driver_, page_);
  ASSERT_EQ(macroList_.Count(), 0);
  page_.MacroPageRecorder.Toggle();
  EXPECT_FALSE(page_.MacroPageRecorder.Recording());
  EXPECT_TRUE(captures_.empty());
}

// The start changes nothing on disk (the old macro stays there until the stop); the stop, or the
// end of the recording when the window goes, writes the recording.
TEST_F(RecorderTest, TheEndOfARecordingWritesItAtOnce) {
  for (void (MacroRecorder::*stop)() : {&MacroRecorder::Toggle, &MacroRecorder::End}) {
    // The file as the last save left it: from adding the macros in the first round, from the first
    // recording in the second.
    const std::string saved = ReadFile(MacroFilePath);
    page_.MacroPageRecorder.Toggle();
    EXPECT_EQ(ReadFile(MacroFilePath), saved);
    Type({{KeyDownMessage, 'A', 0}, {KeyUpMessage, 'A', 50}});
    (page_.MacroPageRecorder.*stop)();
    EXPECT_FALSE(page_.MacroPageRecorder.Recording());
    EXPECT_FALSE(page_.MacroPageRecorder.KeyboardTaken());
    const std::vector<Event> recorded = Events(1);
    // Empties the table before loading, so the events compared next can come only from the file.
    // The list is then filled and selected again, because the next round's Toggle records into the
    // selected macro.
    ResetMacroState();
    LoadMacroFile(page_, MacroFilePath);
    EXPECT_EQ(Events(1), recorded);
    EXPECT_EQ(recorded, (std::vector<Event>{{'A', 1, 50}, {'A', 2, 30}}));
    RefreshMacroList(page_);
    macroList_.Select(1);
  }
  // Without a recording, ending one does nothing.
  std::filesystem::remove(MacroFilePath);
  // The file was removed just before, so even a save with unchanged contents would show as a new
  // file.
  page_.MacroPageRecorder.End();
  EXPECT_FALSE(std::filesystem::exists(MacroFilePath));
}

// One recording: the messages typed between start and stop, and the events the slot must hold
// afterwards. The name becomes part of the gtest name, so it may contain only letters, digits and
// underscores.
struct Recording_ {
  const char* name;
  std::vector<Key> keys;
  std::vector<Event> events;
};

class RecordedKeysTest : public RecorderTest, public testing::WithParamInterface<Recording_> {};

TEST_P(RecordedKeysTest, StoresTheseEvents) { EXPECT_EQ(Record(GetParam().keys), GetParam().events); }

// Auto-repeats are dropped without moving the time base: a press at 0, repeats up to 566 and a
// release at 600 give 600, not 34. Differences are unsigned, so 0x20 - 0xFFFFFFF0 wraps to 0x30,
// while 100000 is capped at 65535. Releases are matched against at most nine held keys: the tenth
// press is stored, but its release finds no entry. A recording that ends with a press keeps delay
// 0 there.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecordedKeysTest,
    testing::Values(
        Recording_{"OnePressHasDelay0", {{KeyDownMessage, 'A', 700}}, {{'A', 1, 0}}},
        Recording_{"AutoRepeatGivesOnePress",
                   {{KeyDownMessage, 'A', 0}, {KeyDownMessage, 'A', 500}, {KeyDownMessage, 'A', 533},
                    {KeyDownMessage, 'A', 566}, {KeyUpMessage, 'A', 600}},
                   {{'A', 1, 600}, {'A', 2, 30}}},
        Recording_{"SystemKindsWhileAltIsHeld",
                   {{SysKeyDownMessage, 164, 0}, {SysKeyDownMessage, 'X', 10}, {SysKeyUpMessage, 'X', 30},
                    {SysKeyUpMessage, 164, 60}},
                   {{164, 1, 10}, {'X', 1, 20}, {'X', 2, 30}, {164, 2, 30}}},
        Recording_{"AKeyHeldBeforeTheStartRecordsNoRelease",
                   {{KeyUpMessage, 'A', 0}, {KeyDownMessage, 'B', 40}, {KeyUpMessage, 'B', 90}},
                   {{'B', 1, 50}, {'B', 2, 30}}},
        Recording_{"TheSameKindAndCodeAfterAnotherKeyIsNoRepeat",
                   {{KeyDownMessage, 'A', 0}, {KeyUpMessage, 'A', 10}, {KeyDownMessage, 'A', 20}, {KeyUpMessage, 'A', 30}},
                   {{'A', 1, 10}, {'A', 2, 10}, {'A', 1, 10}, {'A', 2, 30}}},
        Recording_{"APauseAbove65535msIsStoredAs65535",
                   {{KeyDownMessage, 'A', 0}, {KeyUpMessage, 'A', 100000}},
                   {{'A', 1, 65535}, {'A', 2, 30}}},
        Recording_{"TheKeyClockWrappingStillGivesThePause",
                   {{KeyDownMessage, 'A', 0xFFFFFFF0u}, {KeyUpMessage, 'A', 0x20}},
                   {{'A', 1, 0x30}, {'A', 2, 30}}},
        Recording_{"TheTenthHeldKeysPressIsRecordedButNotItsRelease",
                   {{KeyDownMessage, '1', 0}, {KeyDownMessage, '2', 0}, {KeyDownMessage, '3', 0},
                    {KeyDownMessage, '4', 0}, {KeyDownMessage, '5', 0}, {KeyDownMessage, '6', 0},
                    {KeyDownMessage, '7', 0}, {KeyDownMessage, '8', 0}, {KeyDownMessage, '9', 0},
                    {KeyDownMessage, '0', 0}, {KeyUpMessage, '0', 0}, {KeyUpMessage, '1', 0}},
                   {{'1', 1, 0}, {'2', 1, 0}, {'3', 1, 0}, {'4', 1, 0}, {'5', 1, 0}, {'6', 1, 0}, {'7', 1, 0},
                    {'8', 1, 0}, {'9', 1, 0}, {'0', 1, 0}, {'1', 2, 30}}},
        // A key code without a name is recorded all the same.
        Recording_{"AnUnnamedCode",
                   {{KeyDownMessage, 150, 0}, {KeyUpMessage, 150, 5}},
                   {{150, 1, 5}, {150, 2, 30}}}),
    [](const testing::TestParamInfo<Recording_>& info) { return std::string(info.param.name); });

// 104 taps of alternating keys (208 events, 104 presses), then four keys held: 108 presses.
std::vector<Key> UpToThePressLimit() {
  // Each message has time 0, so the delays are 0 except the 30 after a final release.
  std::vector<Key> keys;
  for (int i = 0; i < 104; ++i) {
    const std::uint32_t code = i % 2 ? 'A' : 'B';
    keys.push_back({KeyDownMessage, code, 0});
    keys.push_back({KeyUpMessage, code, 0});
  }
  // These keys stay down so that events can still be added once presses are refused: four releases
  // take 212 to 216.
  for (std::uint32_t code : {'C', 'D', 'E', 'F'}) keys.push_back({KeyDownMessage, code, 0});
  return keys;
}

TEST_F(RecorderTest, The109thPressIsRefusedWhileReleasesOfHeldKeysStillRecordUpTo216Events) {
  page_.MacroPageRecorder.Toggle();
  Type(UpToThePressLimit());
  ASSERT_EQ(page_.MacroPageRecorder.EventCount(), 212);
  ASSERT_EQ(page_.DownLineCount, 108);
  // The 109th press and its release; then releases of the held keys.
  Type({{KeyDownMessage, 'G', 0}, {KeyUpMessage, 'G', 0}, {KeyUpMessage, 'C', 0}, {KeyUpMessage, 'D', 0}});
  // G's press was refused, so its release has no recorded press and is dropped as well; only C and
  // D count, 212 + 2.
  EXPECT_EQ(page_.MacroPageRecorder.EventCount(), 214);
  Type({{KeyDownMessage, 'H', 0}, {KeyUpMessage, 'E', 0}, {KeyUpMessage, 'F', 0}});
  EXPECT_EQ(page_.MacroPageRecorder.EventCount(), 216);
  page_.MacroPageRecorder.Toggle();
  const std::vector<Event> events = Events(1);
  ASSERT_EQ(events.size(), 216u);
  EXPECT_EQ(events[212], (Event{'C', 2, 0}));
  EXPECT_EQ(events[215], (Event{'F', 2, 30}));
  // 216 event lines with 215 delay lines between them.
  EXPECT_EQ(eventList_.lines.size(), 431u);
}

TEST_F(RecorderTest, AtMost216EventsEvenWhenMoreReleasesFollow) {
  page_.MacroPageRecorder.Toggle();
  Type(UpToThePressLimit());
  // Another macro chosen in the list meanwhile: the press counter now counts that macro's lines,
  // so three more presses pass and reach 215 events with seven keys held.
  macroList_.Select(0);
  // Changes the page's line counts but not the recorder's slot, which stays 1.
  SelectMacro(page_);
  Type({{KeyDownMessage, 'G', 0}, {KeyDownMessage, 'H', 0}, {KeyDownMessage, 'I', 0}});
  ASSERT_EQ(page_.MacroPageRecorder.EventCount(), 215);
  Type({{KeyUpMessage, 'C', 0}, {KeyUpMessage, 'D', 0}, {KeyUpMessage, 'E', 0}});
  page_.MacroPageRecorder.Toggle();
  // Only C's release still fits, 215 + 1; those of D and E are refused although both keys are
  // held.
  EXPECT_EQ(MacroTable[1].EventCount(), 216);
  EXPECT_EQ(MacroTable[1].EventCode(215), 'C');
  // The refused release still counts as the last message.
  EXPECT_EQ(page_.MacroPageRecorder.LastKind(), KeyUpMessage);
  EXPECT_EQ(page_.MacroPageRecorder.LastCode(), static_cast<std::uint32_t>('E'));
}

TEST_F(RecorderTest, TheLastKeyMessageCarriesIntoTheNextRecordingAsADuplicate) {
  // Ends with a press, so the last message the recorder remembers is A going down. Starting a
  // recording does not forget it.
  Record({{KeyDownMessage, 'A', 0}});
  // The same press again: skipped; its release: no recorded press in this recording.
  EXPECT_EQ(Record({{KeyDownMessage, 'A', 100}, {KeyUpMessage, 'A', 150}, {KeyDownMessage, 'B', 200}}),
            (std::vector<Event>{{'B', 1, 0}}));
}

TEST_F(RecorderTest, ARecordingOnAnotherPageCountsItsPressesAndStopsThere) {
  page_.MacroPageRecorder.Toggle();
  // Without controls there is no event list to fill, yet the press count in the page's state must
  // go on, since the press limit depends on it.
  page_.MacroPage.Controls = nullptr;
  Type({{KeyDownMessage, 'A', 0}, {KeyUpMessage, 'A', 10}});
  EXPECT_EQ(page_.DownLineCount, 1);
  OpenPage();
  page_.MacroPageRecorder.Toggle();
  EXPECT_EQ(Events(1), (std::vector<Event>{{'A', 1, 10}, {'A', 2, 30}}));
}

// Each recorder keeps its own keys, counts, last message and time: a second one recording beside
// the page's neither sees the page's key as its auto-repeat nor measures from the page's time.
TEST_F(RecorderTest, TwoRecordersShareNoState) {
  // This page's recorder gets no capture callbacks, so nothing it does may appear in captures_.
  MacroPageState otherPage;
  MacroRecorder other(otherPage);
  page_.MacroPageRecorder.Start(0);
  other.Start(1);
  page_.MacroPageRecorder.RecordKeyMessage(KeyDownMessage, 'A', 0);
  other.RecordKeyMessage(KeyDownMessage, 'A', 10);
  page_.MacroPageRecorder.RecordKeyMessage(KeyUpMessage, 'A', 40);
  other.RecordKeyMessage(KeyUpMessage, 'B', 50);  // B was never pressed for this one
  other.RecordKeyMessage(KeyUpMessage, 'A', 70);
  EXPECT_EQ(page_.MacroPageRecorder.EventCount(), 2);
  EXPECT_EQ(other.EventCount(), 2);
  EXPECT_EQ(page_.MacroPageRecorder.Slot(), 0);
  EXPECT_EQ(other.Slot(), 1);
  // Only the page's recorder has the window's capture.
  EXPECT_TRUE(other.KeyboardTaken());
  other.End();
  EXPECT_TRUE(page_.MacroPageRecorder.Recording());
  EXPECT_EQ(captures_, std::vector<std::string>{"install"});
  page_.MacroPageRecorder.End();
  EXPECT_EQ(captures_, (std::vector<std::string>{"install", "remove"}));
  EXPECT_EQ(Events(0), (std::vector<Event>{{'A', 1, 40}, {'A', 2, 30}}));
  // 70 - 10 = 60: the dropped release of B at 50 does not move the time base, otherwise the delay
  // would be 20.
  EXPECT_EQ(Events(1), (std::vector<Event>{{'A', 1, 60}, {'A', 2, 30}}));
}

TEST_F(RecorderTest, RemovingTheHookKeepsTheRecordingRunning) {
  page_.MacroPageRecorder.Toggle();
  page_.MacroPageRecorder.RemoveKeyboardHook();
  // A second removal must not call the callback again, and neither must the stop below.
  page_.MacroPageRecorder.RemoveKeyboardHook();
  EXPECT_TRUE(page_.MacroPageRecorder.Recording());
  EXPECT_EQ(captures_, (std::vector<std::string>{"install", "remove"}));
  page_.MacroPageRecorder.Toggle();
  EXPECT_EQ(captures_.size(), 2u);
}

}  // namespace
}  // namespace korvane
