/*
 * Checks how profiles travel between the global CurrentProfile and an INI file: saving, loading
 * with unusable values replaced, resetting from presets, and export and import through the section
 * Config7. Tests write a file as text or through a save, load it, and compare FormatProfile's text
 * or single fields with what is expected. Problems found while reading collect as notices until
 * TakeSettingsNotices empties the list, so the order of loads and takes matters. The fixture
 * resets the process state and points ConfigFilePath into a fresh folder before each test.
 */
#include "profile/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "executor/process_state.h"
#include "platform/ini/ini_file.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/test_folder.h"

namespace korvane {
namespace {



// One section of the shipped layout, as SaveProfile writes it.
std::string Section(int n, const std::string& keys) { return "[Config" + std::to_string(n) + "]\r\n" + keys; }

class SettingsFileTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder();
    // Sets the paths the tests work on. ResetProfiles takes no path, so it reaches the test's
    // config.ini through this alone.
    SetAppDirectory(dir_);
  }
  std::filesystem::path dir_;
};

// The twenty keys in the order they are saved, with the bare line feeds FormatProfile uses; the
// file itself has CRLF. K4 and K5 hold 5 and 4, in that order.
const char* const FactoryProfileText =
    "K1=1\nK2=2\nK3=3\nK4=5\nK5=4\nK6=6\nK7=19\nDPI_LEVEL=0\nWHEEL_STATUS=0\nMACRO_MODE2=0\n"
    "DPI_SET1=1\nDPI_SET_EN1=1\nDPI_SET2=2\nDPI_SET_EN2=1\nDPI_SET3=4\nDPI_SET_EN3=1\n"
    "DPI_SET4=0\nDPI_SET_EN4=1\nLED_STATUS=0\nDPI_SPEED=10\n";

TEST_F(SettingsFileTest, SaveWritesTheTwentyKeysInOrderWithCrlf) {
  ResetToDefaults();
  CurrentProfile.PointerSpeed = 10;
  SaveProfile(ConfigFilePath, 1);
  std::string expected = "[Config1]\r\n";
  std::string keys = FactoryProfileText;
  for (char c : keys) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Comparing the whole file pins the key order and line ends, and shows that nothing else is
  // written.
  EXPECT_EQ(ReadFile(ConfigFilePath), expected);
  EXPECT_EQ(FormatProfile(), FactoryProfileText);
}

TEST_F(SettingsFileTest, SaveThenLoadReproducesEveryField) {
  // Entry 0 is a filler, as buttons count from 1. The codes differ from the factory ones, so a key
  // that was not read would show. Button 2 has the left click; without one the load would put it
  // back and the texts would differ.
  const FunctionCode buttons[] = {0, 41, 1, 26, 40, 17, 18, 52};
  for (int b = 1; b <= 7; ++b) CurrentProfile.ButtonFunction[b] = buttons[b];
  CurrentProfile.DpiLevel = 3;
  CurrentProfile.WheelMode = 1;
  CurrentProfile.MacroMode = 1;
  const std::uint8_t steps[] = {4, 0, 3, 2}, enabled[] = {1, 0, 1, 1};
  for (int l = 0; l < 4; ++l) {
    SetDpiStep(l, steps[l]);
    CurrentProfile.DpiEnabled[l] = enabled[l];
    // A marker that is no valid step, so a load that overwrote the sent steps would be noticed.
    driver_.DownloadedDpiStep[l] = 99;
  }
  CurrentProfile.LedMode = 2;
  CurrentProfile.PointerSpeed = 8;
  SaveProfile(ConfigFilePath, 3);
  const std::string saved = FormatProfile();

  // Clears the profile, so that matching text has to come from the file.
  ResetProfileState();
  for (int l = 0; l < 4; ++l) driver_.DownloadedDpiStep[l] = 99;
  LoadProfile(ConfigFilePath, 3, false);
  EXPECT_EQ(FormatProfile(), saved);
  for (int l = 0; l < 4; ++l) {
    // For level 2 with step 3 this is 45 + 10 + 3 = 58: the item is not stored in the file but
    // derived on loading.
    EXPECT_EQ(CurrentProfile.DpiStepItem[l], 45 + 5 * l + steps[l]);
    // A load is no download: what the mouse was sent stays.
    EXPECT_EQ(driver_.DownloadedDpiStep[l], 99);
  }
}

// The keys of the factory profile as a section body, CRLF.
std::string FactoryKeys() {
  std::string keys;
  for (const char* c = FactoryProfileText; *c; ++c) keys += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  return keys;
}

// Taking the notices empties the list, so a second call returns just what was added since. Tests
// rely on this to show that a repeated load stays silent.
std::vector<std::string> NoticeKeys() {
  std::vector<std::string> keys;
  for (const SettingsNotice& notice : TakeSettingsNotices()) keys.push_back(notice.keys);
  return keys;
}

// One line under test and what a load makes of it.
struct LoadCase {
  const char* name;
  const char* line;          // put before the factory keys: the first key of a name wins
  const char* expectedLine;  // how the loaded profile saves the same key
  const char* mended;        // the notice's keys, "" for none
};

// Ranges are checked on the whole number, before it is narrowed: cut to eight bits, 257 would pass
// as step 1 and 266 as speed 10. For 266 the notice is the sole sign of the difference, since 10
// is also the factory speed. Button codes have gaps: 52 is accepted and 7 is not. Reading stops at
// the first character after the digits, so "7 ; fine" is the number 7, which is then refused as a
// level.
const LoadCase LoadCases[] = {
    {"ButtonCodeTooLong", "K3=12345", "K3=3", "[Config2] K3"},
    {"NegativeButton", "K1=-1", "K1=1", "[Config2] K1"},
    {"ButtonThatIsNoNumber", "K1=banana", "K1=1", "[Config2] K1"},
    {"ButtonCodeWithoutReport", "K4=7", "K4=5", "[Config2] K4"},
    {"StepOverItsRange", "DPI_SET2=257", "DPI_SET2=2", "[Config2] DPI_SET2"},
    {"StepOverflowing", "DPI_SET3=1234567890123", "DPI_SET3=4", "[Config2] DPI_SET3"},
    {"EnabledFlagOverOne", "DPI_SET_EN2=7", "DPI_SET_EN2=1", "[Config2] DPI_SET_EN2"},
    {"LedMinusOne", "LED_STATUS=-1", "LED_STATUS=0", "[Config2] LED_STATUS"},
    {"SpeedOverTwenty", "DPI_SPEED=266", "DPI_SPEED=10", "[Config2] DPI_SPEED"},
    {"SpeedZero", "DPI_SPEED=0", "DPI_SPEED=10", "[Config2] DPI_SPEED"},
    {"LevelOverThree", "DPI_LEVEL=99999", "DPI_LEVEL=0", "[Config2] DPI_LEVEL"},
    // A number is what the Windows reader takes: blanks, a sign, digits; what follows is ignored.
    {"TrailingText", "WHEEL_STATUS=1x", "WHEEL_STATUS=1", ""},
    {"PlusSign", "K3=+5", "K3=5", ""},
    {"CommentAfterTheNumber", "K2=5 ; middle", "K2=5", ""},
    {"TabsBeforeTheNumber", "DPI_SPEED=\t 7", "DPI_SPEED=7", ""},
    {"SignWithoutDigits", "K5=+", "K5=4", "[Config2] K5"},
    {"SignThenBlank", "K5=- 5", "K5=4", "[Config2] K5"},
    {"TextBeforeTheNumber", "LED_STATUS=x2", "LED_STATUS=0", "[Config2] LED_STATUS"},
    {"OutOfRangeAfterTheDigits", "DPI_LEVEL=7 ; fine", "DPI_LEVEL=0", "[Config2] DPI_LEVEL"},
    {"EmptyValue", "MACRO_MODE2=", "MACRO_MODE2=0", "[Config2] MACRO_MODE2"},
    {"QuotedValue", "MACRO_MODE2=\"1\"", "MACRO_MODE2=1", ""},
    {"BlanksAroundTheValue", "LED_STATUS = 3 ", "LED_STATUS=3", ""},
    {"LeadingZero", "DPI_SET4=04", "DPI_SET4=4", ""},
    {"HighestSpeed", "DPI_SPEED=20", "DPI_SPEED=20", ""},
    {"LastMacro", "K6=52", "K6=52", ""},
    {"NoFunction", "K7=0", "K7=0", ""},
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.line; }

class LoadCheck : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCheck, AValueOutsideItsRangeReadsAsTheFactoryValueAndIsToldOnce) {
  // The factory keys after the tested line supply the other values, so a notice can name the
  // tested key alone. The second copy of that key is ignored.
  WriteFile(ConfigFilePath, "[Config2]\r\n" + std::string(GetParam().line) + "\r\n" + FactoryKeys());
  // A mended value is no failure; the result is false when the file can't be read.
  EXPECT_TRUE(LoadProfile(ConfigFilePath, 2, false));
  // The line feed closes the match: without it, "K3=5" would also be found in "K3=52".
  EXPECT_NE(FormatProfile().find(std::string(GetParam().expectedLine) + "\n"), std::string::npos) << FormatProfile();
  // An empty string means that no notice is expected, so its first character decides between one
  // entry and none.
  const std::vector<std::string> expected =
      *GetParam().mended ? std::vector<std::string>{GetParam().mended} : std::vector<std::string>{};
  EXPECT_EQ(NoticeKeys(), expected);
  // Told once: the next load of the same file finds the same keys and says nothing more.
  LoadProfile(ConfigFilePath, 2, false);
  EXPECT_TRUE(NoticeKeys().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadCheck, testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The mouse is never sent a profile without a left click or without any DPI level.
TEST_F(SettingsFileTest, ProfileWithoutLeftClickOrLevelGetsThemBack) {
  // The zeros come first and win over the factory keys after them, which fill in what is left,
  // such as the steps and the speed.
  WriteFile(ConfigFilePath,
            "[Config3]\r\nK1=2\r\nK2=0\r\nK3=0\r\nK4=0\r\nK5=0\r\nK6=0\r\nK7=0\r\nDPI_LEVEL=2\r\n"
            "DPI_SET_EN1=0\r\nDPI_SET_EN2=0\r\nDPI_SET_EN3=0\r\nDPI_SET_EN4=0\r\n" + FactoryKeys());
  LoadProfile(ConfigFilePath, 3, false);
  // Button 1 gets the left click back, replacing the 2 it had in the file.
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], LeftClickFunction);
  // The flag of the current level is the one switched on: DPI_LEVEL=2 counts from 0, so its key is
  // DPI_SET_EN3.
  for (int l = 0; l < 4; ++l) EXPECT_EQ(CurrentProfile.DpiEnabled[l], l == 2 ? 1 : 0) << l;
  EXPECT_EQ(NoticeKeys(), std::vector<std::string>{"[Config3] K1, DPI_SET_EN3"});
}

// A missing section (CurConfig naming no profile) is the factory profile, not an empty one that
// would turn every button off.
TEST_F(SettingsFileTest, MissingKeysReadAsFactoryValues) {
  WriteFile(ConfigFilePath, "[Config1]\r\nK2=3\r\n");
  LoadProfile(ConfigFilePath, 1, false);
  std::string expected = FactoryProfileText;
  // Replaces the four characters of K2=2, leaving the factory text with the one key the file sets.
  expected.replace(expected.find("K2=2"), 4, "K2=3");
  EXPECT_EQ(FormatProfile(), expected);
  const std::vector<std::string> told = NoticeKeys();
  ASSERT_EQ(told.size(), 1u);
  // The missing keys are listed together in one notice, in file order; K2 is present and so is not
  // among them.
  EXPECT_TRUE(told[0].starts_with("[Config1] K1, K3, K4")) << told[0];

  // The file has no section for profile 4, so the notice names the section instead of listing
  // twenty keys.
  LoadProfile(ConfigFilePath, 4, false);
  EXPECT_EQ(FormatProfile(), FactoryProfileText);
  EXPECT_EQ(NoticeKeys(), std::vector<std::string>{"[Config4]"});
}

struct NumberCase {
  const char* name;
  const char* text;
  std::int32_t number;
  bool told;
};

// Numbers 1 to 5 are accepted; others give profile 1 and a notice. "9x" is read as 9 and then
// refused, while "+3 ; work" is read as 3. Section and key names match whatever their case.
const NumberCase NumberCases[] = {
    {"Nine", "[Init]\r\nCurConfig=9\r\n", 1, true},      {"FortyTwo", "[Init]\r\nCurConfig=42\r\n", 1, true},
    {"Zero", "[Init]\r\nCurConfig=0\r\n", 1, true},      {"Text", "[Init]\r\nCurConfig=abc\r\n", 1, true},
    {"MissingKey", "[Config1]\r\nK1=1\r\n", 1, true},   {"Five", "[Init]\r\nCurConfig=5\r\n", 5, false},
    {"Two", "[init]\r\ncurconfig = 2\r\n", 2, false},  {"PlusThree", "[Init]\r\nCurConfig=+3 ; work\r\n", 3, false},
    {"NineAfterText", "[Init]\r\nCurConfig=9x\r\n", 1, true},
};

class CurrentNumber : public SettingsFileTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(CurrentNumber, IsAUserProfileOrTheFactoryOne) {
  WriteFile(ConfigFilePath, GetParam().text);
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), GetParam().number);
  EXPECT_EQ(NoticeKeys(), GetParam().told ? std::vector<std::string>{"[Init] CurConfig"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentNumber, testing::ValuesIn(NumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Read once and refused whole, so a huge config.ini costs nothing; the profile is the factory one
// and the user is told why.
TEST_F(SettingsFileTest, UnreadableFileGivesTheFactoryProfileAndItsError) {
  WriteFile(ConfigFilePath, "[Init]\r\nCurConfig=3\r\n");
  // Grows the file to 64 MiB, filled with zeros, behind a valid beginning. The CurConfig=3 at its
  // start must not be used.
  std::filesystem::resize_file(ConfigFilePath, 64u << 20);
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), 1);
  EXPECT_FALSE(LoadProfile(ConfigFilePath, 1, false));
  EXPECT_EQ(FormatProfile(), FactoryProfileText);
  const std::vector<SettingsNotice> notices = TakeSettingsNotices();
  // Two reads failed but the user is told once. The assertion also guards the access to the first
  // entry below.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].file, ConfigFilePath);
  EXPECT_EQ(notices[0].error, EFBIG);
  // The size is unchanged, so a failed read has not led to the file being rewritten.
  EXPECT_EQ(std::filesystem::file_size(ConfigFilePath), 64u << 20);
}

TEST_F(SettingsFileTest, MissingFileGivesTheFactoryProfileAndCreatesNothing) {
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), 1);
  // A missing file is the normal state before a first save: the load succeeds and gives no notice,
  // unlike a file that exists but can't be read.
  EXPECT_TRUE(LoadProfile(ConfigFilePath, 1, false));
  EXPECT_EQ(FormatProfile(), FactoryProfileText);
  EXPECT_TRUE(TakeSettingsNotices().empty());
  EXPECT_FALSE(std::filesystem::exists(ConfigFilePath));
}

TEST_F(SettingsFileTest, CurrentNumberAndSingleKeysWriteOnlyTheirKey) {
  WriteFile(ConfigFilePath, "[Init]\r\nCurConfig=1\r\n[Config2]\r\nDPI_LEVEL=0\r\nLED_STATUS=0\r\n");
  SaveCurrentProfileNumber(ConfigFilePath, 4);
  EXPECT_EQ(ReadFile(ConfigFilePath), "[Init]\r\nCurConfig=4\r\n[Config2]\r\nDPI_LEVEL=0\r\nLED_STATUS=0\r\n");
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), 4);
  // The values a press had, whatever the profile holds by the time they are written.
  CurrentProfile.DpiLevel = 3;
  CurrentProfile.LedMode = 2;
  SaveDpiLevel(ConfigFilePath, 2, 1);
  SaveLedMode(ConfigFilePath, 2, 0);
  EXPECT_EQ(ReadFile(ConfigFilePath), "[Init]\r\nCurConfig=4\r\n[Config2]\r\nDPI_LEVEL=1\r\nLED_STATUS=0\r\n");
}

// The call is kept as a function because ConfigFilePath gets its test value in SetUp, after this
// table is built; the path has to be looked up when the save runs.
struct SaveCase {
  const char* name;
  std::function<bool()> save;
};

const SaveCase SaveCases[] = {
    {"CurrentProfileNumber", [] { return SaveCurrentProfileNumber(ConfigFilePath, 2); }},
    {"Profile", [] { return SaveProfile(ConfigFilePath, 2); }},
    {"DpiLevel", [] { return SaveDpiLevel(ConfigFilePath, 2, 1); }},
    {"LedMode", [] { return SaveLedMode(ConfigFilePath, 2, 0); }},
    {"ResetProfiles", [] { return ResetProfiles(); }},
    {"ExportProfile", [] { return ExportProfile(ConfigFilePath); }},
};

class SaveResult : public SettingsFileTest, public testing::WithParamInterface<SaveCase> {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    // The sink captures this fixture, and each line is copied since the view need not outlast the
    // call.
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  // Removes the sink before the fixture is destroyed; a later log line would otherwise write into
  // a dead object.
  void TearDown() override { SetLogSink({}); }
  std::vector<std::string> log_;
};

TEST_P(SaveResult, TellsWhetherEveryWriteSucceeded) {
  std::string before = "[Init]\r\nCurConfig=1\r\n[Config2]\r\nK1=1\r\n";
  // Presets for profiles 2 to 5, which the ResetProfiles case copies from; the other saves leave
  // them unused.
  for (int n = 2; n <= 5; ++n) before += "[CfgReset" + std::to_string(n) + "]\r\n" + FactoryKeys();
  WriteFile(ConfigFilePath, before);
  CurrentProfileNumber = 2;
  CurrentProfile.DpiLevel = 2;
  EXPECT_TRUE(GetParam().save());
  // The starting text lacks keys or holds values that each save changes, so a save that did
  // nothing would fail here.
  EXPECT_NE(ReadFile(ConfigFilePath), before);
  EXPECT_TRUE(log_.empty());

  // A read-only config.ini is left as it is, and the save says so.
  WriteFile(ConfigFilePath, before);
  // The mode is changed after the text is restored, as the restoring write needs a writable file.
  std::filesystem::permissions(ConfigFilePath, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
  EXPECT_FALSE(GetParam().save());
  EXPECT_EQ(ReadFile(ConfigFilePath), before);
  EXPECT_FALSE(log_.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveResult, testing::ValuesIn(SaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, ResetCopiesPresetsAndGivesProfileOneTheFactoryProfileWithLoopWhileHeldOff) {
  // Presets for 2, 4 and 5 only: profile 3 comes out as the factory profile.
  std::string presets;
  // K6 is 42, 44 or 45, so each preset can be told from the others, and speed 9 differs from the
  // factory 10.
  for (int n : {2, 4, 5})
    presets += "[CfgReset" + std::to_string(n) + "]\r\nK1=1\r\nK6=" + std::to_string(40 + n) +
               "\r\nMACRO_MODE2=0\r\nDPI_SPEED=9\r\nDPI_SET_EN1=1\r\n";
  WriteFile(ConfigFilePath, "[Init]\r\nCurConfig=3\r\n" + Section(3, "K1=1\r\nMACRO_MODE2=1\r\nDPI_SPEED=8\r\n") + presets);
  // Makes profile 3 the current one, with its changed speed and macro mode in memory, before the
  // reset.
  CurrentProfileNumber = LoadCurrentProfileNumber(ConfigFilePath);
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);

  ResetProfiles();

  LoadProfile(ConfigFilePath, 1, false);
  EXPECT_EQ(FormatProfile(),
            "K1=1\nK2=2\nK3=3\nK4=5\nK5=4\nK6=6\nK7=19\nDPI_LEVEL=0\nWHEEL_STATUS=0\nMACRO_MODE2=0\n"
            "DPI_SET1=1\nDPI_SET_EN1=1\nDPI_SET2=2\nDPI_SET_EN2=1\nDPI_SET3=4\nDPI_SET_EN3=1\n"
            "DPI_SET4=0\nDPI_SET_EN4=1\nLED_STATUS=0\nDPI_SPEED=10\n");
  for (int n : {2, 4, 5}) {
    LoadProfile(ConfigFilePath, n, false);
    // 40 + n proves that the section was filled from the preset with the same number.
    EXPECT_EQ(CurrentProfile.ButtonFunction[6], 40 + n) << n;
    EXPECT_EQ(CurrentProfile.PointerSpeed, 9) << n;
  }
  // The current profile (3) is reloaded from its fresh section, made of factory values.
  ResetProfileState();
  CurrentProfileNumber = 3;
  // Puts a value in memory that is not in the file, so the reset has to reload the current profile
  // to pass the check below.
  CurrentProfile.ButtonFunction[1] = 5;
  ResetProfiles();
  EXPECT_EQ(FormatProfile(), FactoryProfileText);
}

TEST_F(SettingsFileTest, ExportIntoExistingFileReplacesOnlyConfig7) {
  // Config7 holds one key the export replaces and one it does not know, with other sections on
  // both sides to show what is kept.
  const std::string before = "; mine\r\n[Init]\r\nCurConfig=2\r\n[Config7]\r\nK1=9\r\nExtra=kept\r\n[Config2]\r\nK1=1\r\n";
  WriteFile(ConfigFilePath, before);
  ResetToDefaults();
  ExportProfile(ConfigFilePath);
  std::string after = ReadFile(ConfigFilePath);
  // The part before Config7, with its comment line, must stay the same byte for byte.
  EXPECT_EQ(after.substr(0, after.find("[Config7]")), "; mine\r\n[Init]\r\nCurConfig=2\r\n");
  EXPECT_NE(after.find("\r\nExtra=kept\r\n"), std::string::npos);
  EXPECT_NE(after.find("[Config2]\r\nK1=1\r\n"), std::string::npos);
  // Clears memory first, so the values below have to come from the exported section.
  ResetProfileState();
  EXPECT_EQ(ImportProfile(ConfigFilePath), ImportResult::Imported);
  EXPECT_EQ(CurrentProfile.ButtonFunction[7], 19);
  EXPECT_EQ(CurrentProfile.DpiEnabled[3], 1);
}

// The folder is the user's: an export leaves the chosen file and nothing beside it.
TEST_F(SettingsFileTest, ExportLeavesNothingBesideTheChosenFile) {
  // A folder of its own keeps the listing free of other files the test may have.
  const std::filesystem::path chosen = dir_ / "exports" / "mine.ini";
  std::filesystem::create_directory(chosen.parent_path());
  ResetToDefaults();
  EXPECT_TRUE(ExportProfile(chosen));
  // The first export creates the file and the second replaces an existing one; neither may leave a
  // temporary file behind.
  EXPECT_TRUE(ExportProfile(chosen));
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(chosen.parent_path())) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<std::filesystem::path>{chosen});
}

TEST_F(SettingsFileTest, ImportsAProfileExportedByTheWindowsProgram) {
  // The expected text differs from the factory profile in several keys, so an import that fell
  // back to defaults would not match.
  ImportProfile(std::filesystem::path(FIXTURE_DIR) / "windows_export.ini");
  EXPECT_EQ(FormatProfile(),
            "K1=1\nK2=2\nK3=3\nK4=31\nK5=32\nK6=41\nK7=19\nDPI_LEVEL=2\nWHEEL_STATUS=1\nMACRO_MODE2=1\n"
            "DPI_SET1=0\nDPI_SET_EN1=1\nDPI_SET2=1\nDPI_SET_EN2=0\nDPI_SET3=3\nDPI_SET_EN3=1\n"
            "DPI_SET4=4\nDPI_SET_EN4=1\nLED_STATUS=2\nDPI_SPEED=8\n");
}

// A file without an exported profile would give every button "no function", the left click
// included: it changes nothing.
TEST_F(SettingsFileTest, ImportWithoutAProfileInConfig7ChangesNothing) {
  // No Config7 at all, a Config7 without a single profile key, and an empty file are treated
  // alike.
  for (const char* text : {"[Config1]\r\nK1=1\r\n", "[Config7]\r\nNote=1\r\n", ""}) {
    WriteFile(dir_ / "other.ini", text);
    ResetToDefaults();
    const std::string before = FormatProfile();
    EXPECT_EQ(ImportProfile(dir_ / "other.ini"), ImportResult::NoProfile) << text;
    EXPECT_EQ(FormatProfile(), before) << text;
  }
  EXPECT_EQ(ImportProfile(dir_ / "missing.ini"), ImportResult::NoProfile);
  // Covers the imports above as well: a file without a profile is reported through the result and
  // not by a notice.
  EXPECT_TRUE(TakeSettingsNotices().empty());
}

TEST_F(SettingsFileTest, ImportOfOneKeyLoadsTheRestAsFactoryValues) {
  // One known key is enough to count as a profile, and the section name matches in lower case.
  WriteFile(dir_ / "other.ini", "[config7]\r\nK2=3\r\n");
  ResetProfileState();
  EXPECT_EQ(ImportProfile(dir_ / "other.ini"), ImportResult::Imported);
  EXPECT_EQ(CurrentProfile.ButtonFunction[2], 3);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 1);
}

// A FIFO would block the window for ever, a huge file would take seconds: both are refused at
// once, change nothing, and the user is told why.
TEST_F(SettingsFileTest, ImportOfAFileThatCannotBeReadChangesNothing) {
  // A plain open for reading on a FIFO waits for a writer, and this test never provides one.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.ini").c_str(), 0600), 0);
  WriteFile(dir_ / "huge.ini", "[Config7]\r\nK1=1\r\n");
  std::filesystem::resize_file(dir_ / "huge.ini", 64u << 20);
  for (const char* name : {"fifo.ini", "huge.ini"}) {
    ResetToDefaults();
    const std::string before = FormatProfile();
    EXPECT_EQ(ImportProfile(dir_ / name), ImportResult::Unreadable) << name;
    EXPECT_EQ(FormatProfile(), before) << name;
    const std::vector<SettingsNotice> notices = TakeSettingsNotices();
    // Taking the notices in each round keeps the two files apart; a leftover would make the second
    // count 2.
    ASSERT_EQ(notices.size(), 1u) << name;
    EXPECT_EQ(notices[0].file, dir_ / name);
    EXPECT_NE(notices[0].error, 0);
  }
}

TEST_F(SettingsFileTest, ShippedConfigHasFiveProfilesAndFourFullPresets) {
  const std::filesystem::path shipped = SHIPPED_CONFIG;
  EXPECT_EQ(LoadCurrentProfileNumber(shipped), 1);
  std::string value;
  for (int n = 2; n <= 5; ++n) {
    for (const char* key : {"K1", "K7", "DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET4", "DPI_SET_EN4",
                            "LED_STATUS", "DPI_SPEED"}) {
      // The call returns the number of characters it copied. With an empty default, 0 means that
      // the key is missing or has no value.
      EXPECT_GT(GetPrivateProfileString("CfgReset" + std::to_string(n), key, "", value, 10, shipped), 0u)
          << "CfgReset" << n << " " << key;
    }
    // A fresh install starts each user profile as its preset.
    LoadProfile(shipped, n, true);
    std::string preset = FormatProfile();
    LoadProfile(shipped, n, false);
    EXPECT_EQ(FormatProfile(), preset) << n;
    // Every preset keeps the left click and its current level enabled.
    EXPECT_EQ(CurrentProfile.DpiEnabled[CurrentProfile.DpiLevel], 1) << n;
    EXPECT_EQ(CurrentProfile.ButtonFunction[1], 1) << n;
  }
}

}  // namespace
}  // namespace korvane
