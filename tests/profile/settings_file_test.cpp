#include "profile/settings_file.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "executor/process_state.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// One section of the shipped layout, as SaveProfile writes it.
std::string Section(int n, const std::string& keys) { return "[Config" + std::to_string(n) + "]\r\n" + keys; }

class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder();
    SetAppDirectory(dir_);
  }
  std::filesystem::path dir_;
};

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
  EXPECT_EQ(ReadFile(ConfigFilePath), expected);
  EXPECT_EQ(FormatProfile(), FactoryProfileText);
}

TEST_F(SettingsFileTest, SaveThenLoadReproducesEveryField) {
  const FunctionCode buttons[] = {0, 41, 1, 26, 40, 17, 18, 52};
  for (int b = 1; b <= 7; ++b) CurrentProfile.ButtonFunction[b] = buttons[b];
  CurrentProfile.DpiLevel = 3;
  CurrentProfile.WheelMode = 1;
  CurrentProfile.MacroMode = 1;
  const std::uint8_t steps[] = {4, 0, 3, 2}, enabled[] = {1, 0, 1, 1};
  for (int l = 0; l < 4; ++l) {
    SetDpiStep(l, steps[l]);
    CurrentProfile.DpiEnabled[l] = enabled[l];
    DownloadedDpiStep[l] = 99;
  }
  CurrentProfile.LedMode = 2;
  CurrentProfile.PointerSpeed = 8;
  SaveProfile(ConfigFilePath, 3);
  const std::string saved = FormatProfile();

  ResetProfileState();
  LoadProfile(ConfigFilePath, 3, false);
  EXPECT_EQ(FormatProfile(), saved);
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(CurrentProfile.DpiStepItem[l], 45 + 5 * l + steps[l]);
    EXPECT_EQ(DownloadedDpiStep[l], steps[l]);
  }
}

struct LoadCase {
  const char* name;
  const char* line;
  const char* expectedLine;  // how the loaded profile saves the same key
};

const LoadCase LoadCases[] = {
    {"ButtonKeepsFourCharacters", "K3=12345", "K3=1234"},
    {"NegativeButton", "K1=-1", "K1=-1"},
    {"StepTakesLowByte", "DPI_SET1=257", "DPI_SET1=1"},
    {"StepKeepsNineCharacters", "DPI_SET2=1234567890", "DPI_SET2=21"},  // 123456789 & 0xFF
    {"EnabledFlagBecomesOne", "DPI_SET_EN2=7", "DPI_SET_EN2=1"},
    {"LedMinusOneIs255", "LED_STATUS=-1", "LED_STATUS=255"},
    {"SpeedTakesLowByte", "DPI_SPEED=266", "DPI_SPEED=10"},
    {"LevelKeepsFourCharacters", "DPI_LEVEL=99999", "DPI_LEVEL=9999"},
    {"TextReadsZero", "K2=abc", "K2=0"},
    {"LeadingDigitsCount", "WHEEL_STATUS=1x", "WHEEL_STATUS=1"},
    {"QuotedValue", "MACRO_MODE2=\"1\"", "MACRO_MODE2=1"},
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.line; }

class LoadConversion : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadConversion, ConvertsAsTheWindowsProgramDoes) {
  WriteFile(ConfigFilePath, std::string("[Config2]\r\n") + GetParam().line + "\r\n");
  LoadProfile(ConfigFilePath, 2, false);
  EXPECT_NE(FormatProfile().find(std::string(GetParam().expectedLine) + "\n"), std::string::npos)
      << FormatProfile();
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadConversion, testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, SectionWithOnlyK1LoadsZeroElsewhere) {
  WriteFile(ConfigFilePath, "[Config1]\r\nK1=3\r\n");
  CurrentProfile.PointerSpeed = 10;
  CurrentProfile.DpiEnabled[0] = 1;
  LoadProfile(ConfigFilePath, 1, false);
  EXPECT_EQ(FormatProfile(),
            "K1=3\nK2=0\nK3=0\nK4=0\nK5=0\nK6=0\nK7=0\nDPI_LEVEL=0\nWHEEL_STATUS=0\nMACRO_MODE2=0\n"
            "DPI_SET1=0\nDPI_SET_EN1=0\nDPI_SET2=0\nDPI_SET_EN2=0\nDPI_SET3=0\nDPI_SET_EN3=0\n"
            "DPI_SET4=0\nDPI_SET_EN4=0\nLED_STATUS=0\nDPI_SPEED=0\n");
  EXPECT_EQ(CurrentProfile.DpiStepItem[3], 60);  // step 0 of level 3
}

TEST_F(SettingsFileTest, CurConfigIsReadWithoutRangeCheck) {
  WriteFile(ConfigFilePath, "[Init]\r\nCurConfig=9\r\n[Config9]\r\nK1=40\r\n");
  CurrentProfileNumber = LoadCurrentProfileNumber(ConfigFilePath);
  EXPECT_EQ(CurrentProfileNumber, 9);
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 40);
  SaveProfile(ConfigFilePath, CurrentProfileNumber);
  std::string k1;
  GetPrivateProfileString("Config9", "DPI_SPEED", "missing", k1, 10, ConfigFilePath);
  EXPECT_EQ(k1, "0");
  EXPECT_EQ(NextProfileNumber(CurrentProfileNumber), 1);
}

TEST_F(SettingsFileTest, MissingFileGivesProfileZeroAndCreatesNothing) {
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), 0);
  LoadProfile(ConfigFilePath, 0, false);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 0);
  EXPECT_FALSE(std::filesystem::exists(ConfigFilePath));
}

TEST_F(SettingsFileTest, CurrentNumberAndSingleKeysWriteOnlyTheirKey) {
  WriteFile(ConfigFilePath, "[Init]\r\nCurConfig=1\r\n[Config2]\r\nDPI_LEVEL=0\r\nLED_STATUS=0\r\n");
  SaveCurrentProfileNumber(ConfigFilePath, -4);
  CurrentProfile.DpiLevel = 3;
  CurrentProfile.LedMode = 2;
  DownloadedLedMode = 3;
  SaveDpiLevel(ConfigFilePath, 2);
  SaveLedMode(ConfigFilePath, 2);
  EXPECT_EQ(ReadFile(ConfigFilePath), "[Init]\r\nCurConfig=-4\r\n[Config2]\r\nDPI_LEVEL=3\r\nLED_STATUS=3\r\n");
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), -4);
}

struct SaveCase {
  const char* name;
  std::function<bool()> save;
};

const SaveCase SaveCases[] = {
    {"CurrentProfileNumber", [] { return SaveCurrentProfileNumber(ConfigFilePath, 2); }},
    {"Profile", [] { return SaveProfile(ConfigFilePath, 2); }},
    {"DpiLevel", [] { return SaveDpiLevel(ConfigFilePath, 2); }},
    {"LedMode", [] { return SaveLedMode(ConfigFilePath, 2); }},
    {"ResetProfiles", [] { return ResetProfiles(); }},
    {"ExportProfile", [] { return ExportProfile(ConfigFilePath); }},
};

class SaveResult : public SettingsFileTest, public testing::WithParamInterface<SaveCase> {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }
  std::vector<std::string> log_;
};

TEST_P(SaveResult, TellsWhetherEveryWriteSucceeded) {
  const std::string before = "[Init]\r\nCurConfig=1\r\n[Config2]\r\nK1=1\r\n[CfgReset2]\r\nK1=2\r\n";
  WriteFile(ConfigFilePath, before);
  CurrentProfile.DpiLevel = 2;
  EXPECT_TRUE(GetParam().save());
  EXPECT_NE(ReadFile(ConfigFilePath), before);
  EXPECT_TRUE(log_.empty());

  // A read-only config.ini is left as it is, and the save says so.
  WriteFile(ConfigFilePath, before);
  std::filesystem::permissions(ConfigFilePath, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
  EXPECT_FALSE(GetParam().save());
  EXPECT_EQ(ReadFile(ConfigFilePath), before);
  EXPECT_FALSE(log_.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveResult, testing::ValuesIn(SaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, ResetCopiesPresetsAndKeepsTheModeOfCurrentWithTheFactorySpeed) {
  // Presets for 2, 4 and 5 only: profile 3 comes out all zero.
  std::string presets;
  for (int n : {2, 4, 5})
    presets += "[CfgReset" + std::to_string(n) + "]\r\nK1=1\r\nK6=" + std::to_string(40 + n) +
               "\r\nMACRO_MODE2=0\r\nDPI_SPEED=9\r\nDPI_SET_EN1=1\r\n";
  WriteFile(ConfigFilePath, "[Init]\r\nCurConfig=3\r\n" + Section(3, "K1=1\r\nMACRO_MODE2=1\r\nDPI_SPEED=8\r\n") + presets);
  CurrentProfileNumber = LoadCurrentProfileNumber(ConfigFilePath);
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);

  ResetProfiles();

  LoadProfile(ConfigFilePath, 1, false);
  EXPECT_EQ(FormatProfile(),
            "K1=1\nK2=2\nK3=3\nK4=5\nK5=4\nK6=6\nK7=19\nDPI_LEVEL=0\nWHEEL_STATUS=0\nMACRO_MODE2=1\n"
            "DPI_SET1=1\nDPI_SET_EN1=1\nDPI_SET2=2\nDPI_SET_EN2=1\nDPI_SET3=4\nDPI_SET_EN3=1\n"
            "DPI_SET4=0\nDPI_SET_EN4=1\nLED_STATUS=0\nDPI_SPEED=10\n");
  for (int n : {2, 4, 5}) {
    LoadProfile(ConfigFilePath, n, false);
    EXPECT_EQ(CurrentProfile.ButtonFunction[6], 40 + n) << n;
    EXPECT_EQ(CurrentProfile.PointerSpeed, 9) << n;
  }
  // The current profile (3) is reloaded from its fresh, all-zero section.
  ResetProfileState();
  CurrentProfileNumber = 3;
  CurrentProfile.ButtonFunction[1] = 5;
  ResetProfiles();
  for (int b = 1; b <= 7; ++b) EXPECT_EQ(CurrentProfile.ButtonFunction[b], 0) << b;
  EXPECT_EQ(CurrentProfile.PointerSpeed, 0);
}

TEST_F(SettingsFileTest, ExportIntoExistingFileReplacesOnlyConfig7) {
  const std::string before = "; mine\r\n[Init]\r\nCurConfig=2\r\n[Config7]\r\nK1=9\r\nExtra=kept\r\n[Config2]\r\nK1=1\r\n";
  WriteFile(ConfigFilePath, before);
  ResetToDefaults();
  ExportProfile(ConfigFilePath);
  std::string after = ReadFile(ConfigFilePath);
  EXPECT_EQ(after.substr(0, after.find("[Config7]")), "; mine\r\n[Init]\r\nCurConfig=2\r\n");
  EXPECT_NE(after.find("\r\nExtra=kept\r\n"), std::string::npos);
  EXPECT_NE(after.find("[Config2]\r\nK1=1\r\n"), std::string::npos);
  ResetProfileState();
  ImportProfile(ConfigFilePath);
  EXPECT_EQ(CurrentProfile.ButtonFunction[7], 19);
  EXPECT_EQ(CurrentProfile.DpiEnabled[3], 1);
}

TEST_F(SettingsFileTest, ImportsAProfileExportedByTheWindowsProgram) {
  ImportProfile(std::filesystem::path(FIXTURE_DIR) / "windows_export.ini");
  EXPECT_EQ(FormatProfile(),
            "K1=1\nK2=2\nK3=3\nK4=31\nK5=32\nK6=41\nK7=19\nDPI_LEVEL=2\nWHEEL_STATUS=1\nMACRO_MODE2=1\n"
            "DPI_SET1=0\nDPI_SET_EN1=1\nDPI_SET2=1\nDPI_SET_EN2=0\nDPI_SET3=3\nDPI_SET_EN3=1\n"
            "DPI_SET4=4\nDPI_SET_EN4=1\nLED_STATUS=2\nDPI_SPEED=8\n");
}

// A file without an exported profile would give every button "no function", the left click
// included: it changes nothing.
TEST_F(SettingsFileTest, ImportWithoutAProfileInConfig7ChangesNothing) {
  for (const char* text : {"[Config1]\r\nK1=1\r\n", "[Config7]\r\nNote=1\r\n", ""}) {
    WriteFile(dir_ / "other.ini", text);
    ResetToDefaults();
    const std::string before = FormatProfile();
    EXPECT_FALSE(ImportProfile(dir_ / "other.ini")) << text;
    EXPECT_EQ(FormatProfile(), before) << text;
  }
  EXPECT_FALSE(ImportProfile(dir_ / "missing.ini"));
}

TEST_F(SettingsFileTest, ImportOfOneKeyLoadsTheRestAsZero) {
  WriteFile(dir_ / "other.ini", "[config7]\r\nK2=3\r\n");
  ResetToDefaults();
  EXPECT_TRUE(ImportProfile(dir_ / "other.ini"));
  EXPECT_EQ(CurrentProfile.ButtonFunction[2], 3);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 0);
}

TEST_F(SettingsFileTest, ShippedConfigHasFiveProfilesAndFourFullPresets) {
  const std::filesystem::path shipped = SHIPPED_CONFIG;
  EXPECT_EQ(LoadCurrentProfileNumber(shipped), 1);
  std::string value;
  for (int n = 2; n <= 5; ++n) {
    for (const char* key : {"K1", "K7", "DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET4", "DPI_SET_EN4",
                            "LED_STATUS", "DPI_SPEED"}) {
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
