#include "profile/app_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ini/ini_file.h"
#include "platform/log.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;



class AppRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("app_rules");
    file_ = dir_ / AppRulesFileName;
    // The sink captures this, and emplace_back copies each view into a std::string, so a line
    // stays readable after the logging call has returned.
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  // The sink must go before the fixture does: a line logged later would be appended to a destroyed
  // vector.
  void TearDown() override { SetLogSink({}); }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> log_;
};

TEST_F(AppRulesTest, AMissingFileHoldsNoRulesAndIsNoFault) {
  // Starts at -1 so that the 0 expected below must have been written by LoadAppRules.
  int error = -1;
  EXPECT_EQ(LoadAppRules(file_, error), AppRules{});
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(log_.empty());
}

// What a save writes: the default first, then the rules in their order, one line each.
TEST_F(AppRulesTest, SaveWritesTheDefaultAndOneLineARuleAsANewFileOfTheUsersAlone) {
  // The order tells a kept order from a sorted one: by bytes "Steam" comes before "firefox", so a
  // save that sorted names that way would fail the check of the file's end.
  const AppRules rules{3, {{"firefox", 2}, {"Steam", 5}}};
  ASSERT_TRUE(SaveAppRules(file_, rules));
  const std::string text = ReadFile(file_);
  EXPECT_NE(text.find("[Default]\nProfile=3\n"), std::string::npos) << text;
  // The default may have text before it, but the rules must be the last thing in the file.
  EXPECT_TRUE(text.ends_with("[Applications]\nfirefox=2\nSteam=5\n")) << text;
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // The mask drops the file type and keeps the set-id and sticky bits, so the mode must be exactly
  // 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Nothing beside it: the temporary file was renamed, the lock is the folder's.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_TRUE(log_.empty());
}

struct RoundTripCase {
  const char* name;
  AppRules rules;
};

// A profile of 0 in the first field means no default, and it has to survive the round trip like
// any other value.
const RoundTripCase RoundTripCases[] = {
    {"NoRulesNoDefault", {0, {}}},
    {"DefaultOnly", {5, {}}},
    {"NamesAsDesktopsGiveThem",
     {1, {{"firefox", 2}, {"org.kde.dolphin", 3}, {"Google-chrome", 4}, {"steam_app_570", 5}}}},
    // WM_CLASS classes may hold blanks, brackets and characters beyond ASCII.
    {"BlanksBracketsAndUtf8Inside", {0, {{"Visual Studio Code", 1}, {"a]b", 2}, {"x[1]", 3}, {"微信", 4}}}},
    {"QuotesInAName", {2, {{"\"quoted\"", 1}, {"it's", 5}}}},
};

// TestWithParam would bring in a second testing::Test base, so the parameter interface is added to
// the fixture instead. The other parameterised suites here do the same.
class AppRulesRoundTrip : public AppRulesTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(AppRulesRoundTrip, ReadsBackWhatWasSaved) {
  ASSERT_TRUE(SaveAppRules(file_, GetParam().rules));
  EXPECT_EQ(LoadAppRules(file_), GetParam().rules);
  // The streamed part runs only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, AppRulesRoundTrip, testing::ValuesIn(RoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
  const char* name;
  const char* text;
  AppRules rules;
  std::size_t logLines;  // one a skipped entry
};

const ReadCase ReadCases[] = {
    {"HandWrittenWithCrlfBomAndBlanks",
     "\xEF\xBB\xBF; mine\r\n[applications]\r\n  firefox = 2 \r\nGimp=\"4\"\r\n[DEFAULT]\r\nprofile=1\r\n",
     {1, {{"firefox", 2}, {"Gimp", 4}}},
     0},
    {"ProfilesOutsideOneToFive", "[Applications]\nzero=0\nsix=6\nbig=99999999999\nok=5\n", {0, {{"ok", 5}}}, 3},
    {"ValuesThatAreNoNumber",
     "[Applications]\nsigned=+2\nnegative=-1\nword=two\nempty=\nnovalue\nspaced=1 2\nok=1\n",
     {0, {{"ok", 1}}},
     6},
    {"NoName", "[Applications]\n=3\nok=2\n", {0, {{"ok", 2}}}, 1},
    // The first line of a name is the one every INI reading finds.
    {"ASecondLineForANameInAnotherCase", "[Applications]\nSteam=2\nsteam=3\nSTEAM=4\n", {0, {{"Steam", 2}}}, 2},
    {"DefaultOutOfRange", "[Default]\nProfile=6\n[Applications]\na=1\n", {0, {{"a", 1}}}, 1},
    {"DefaultNoNumber", "[Default]\nProfile=none\n", {0, {}}, 1},
    {"DefaultNone", "[Default]\nProfile=0\n", {0, {}}, 0},
    {"NoRulesFileAtAll", "[Init]\nCurConfig=2\n", {0, {}}, 0},
    // Names a write could not hold are not taken: a rule read must be a rule that can be saved.
    {"NamesTheFileCannotHold", "[Applications]\n[unclosed=3\nfire\rfox=2\nok=1\n", {0, {{"ok", 1}}}, 2},
};

class AppRulesRead : public AppRulesTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(AppRulesRead, TakesEveryGoodEntryAndLogsEachBadOne) {
  WriteFile(file_, GetParam().text);
  int error = -1;
  EXPECT_EQ(LoadAppRules(file_, error), GetParam().rules);
  // Skipped entries are no load error: the rest of the file still counts, so error is 0 even where
  // lines were logged.
  EXPECT_EQ(error, 0);
  ASSERT_EQ(log_.size(), GetParam().logLines);
  for (const std::string& line : log_) {
    EXPECT_TRUE(line.starts_with("ours: skipped ")) << line;
    EXPECT_TRUE(line.ends_with(file_.string())) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppRulesRead, testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LookUpCase {
  const char* application;
  std::int32_t profile;
};

TEST(AppRulesProfileFor, ComparesNamesWithoutRegardToCaseAndFallsBackToTheDefault) {
  // Whole names are compared: "Fire" and "firefox-esr" share a beginning with "Firefox" but get
  // the default 4.
  const AppRules rules{4, {{"Firefox", 2}, {"steam", 3}, {"org.kde.dolphin", 5}}};
  const LookUpCase cases[] = {
      {"Firefox", 2},     {"firefox", 2}, {"FIREFOX", 2}, {"Steam", 3}, {"ORG.KDE.Dolphin", 5},
      {"firefox-esr", 4}, {"Fire", 4},    {"", 4},        {"gimp", 4},
  };
  for (const LookUpCase& c : cases) EXPECT_EQ(rules.ProfileFor(c.application), c.profile) << c.application;
  // The same rules without a default: an unknown name now gives 0, while a known one keeps its own
  // profile.
  const AppRules noDefault{0, rules.rules};
  EXPECT_EQ(noDefault.ProfileFor("gimp"), 0);
  EXPECT_EQ(noDefault.ProfileFor("STEAM"), 3);
}

TEST(AppRulesProfileFor, AnyOfAnApplicationsNamesWithoutRegardToCaseTheFirstWithARuleDeciding) {
  const AppRules rules{4, {{"org.gnome.Calculator", 2}, {"Gnome-Calculator", 3}}};
  struct Case {
    std::vector<std::string> names;
    std::int32_t profile;
  };
  const Case cases[] = {
      {{"ORG.GNOME.CALCULATOR"}, 2},
      {{"gnome-calculator", "org.gnome.calculator"}, 3},  // the first name with a rule
      {{"calc", "", "org.gnome.Calculator"}, 2},          // a later name
      {{"calc", "org.gnome.Calculator.desktop"}, 4},      // no name matches whole
      {{}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(rules.ProfileFor(c.names), c.profile) << testing::PrintToString(c.names);
  EXPECT_EQ((AppRules{0, rules.rules}.ProfileFor(std::vector<std::string>{"calc"})), 0);
}

TEST(AppRulesEditing, SetChangesARuleInPlaceAndRemoveFindsItInAnyCase) {
  AppRules rules{0, {{"firefox", 2}, {"steam", 3}}};
  // Set finds "firefox" whatever its case, keeps its place in the list and takes over the new
  // spelling with the new profile. A name not found, such as gimp, goes to the end.
  rules.Set("Firefox", 5);
  rules.Set("gimp", 1);
  EXPECT_EQ(rules, (AppRules{0, {{"Firefox", 5}, {"steam", 3}, {"gimp", 1}}}));
  EXPECT_TRUE(rules.Remove("STEAM"));
  // The first call removed the only match, so the second finds nothing and returns false.
  EXPECT_FALSE(rules.Remove("steam"));
  EXPECT_EQ(rules, (AppRules{0, {{"Firefox", 5}, {"gimp", 1}}}));
}

TEST(AppRulesNames, TakesWhatTheFileCanHoldAndReadBack) {
  for (const char* name : {"firefox", "a b", "a]b", "x[1]", "a;b", "微信", "\"q\""})
    EXPECT_TRUE(AcceptsApplicationName(name)) << name;
  for (const char* name : {"", " firefox", "firefox ", "\tx", "a=b", "=", ";x", "[x]", "[x", "a\nb", "a\rb"})
    EXPECT_FALSE(AcceptsApplicationName(name)) << name;
  EXPECT_TRUE(AcceptsApplicationName(std::string(MaxApplicationNameBytes, 'a')));
  EXPECT_FALSE(AcceptsApplicationName(std::string(MaxApplicationNameBytes + 1, 'a')));
}

TEST(AppRuleNames, LongNamesAreCutToWhatARuleHoldsAtAWholeCharacter) {
  const std::string fits(MaxApplicationNameBytes, 'a');
  struct Case {
    std::string name, cut;
  };
  const Case cases[] = {
      {"firefox", "firefox"},
      {fits, fits},
      {fits + "b", fits},
      // "é" (two bytes) across the limit goes whole; the cut name is still a rule's name.
      {fits.substr(1) + "\xC3\xA9", fits.substr(1)},
      {fits.substr(2) + "\xC3\xA9", fits.substr(2) + "\xC3\xA9"},
      // "中" (three bytes) starting two bytes before the limit.
      {fits.substr(2) + "\xE4\xB8\xAD" + "x", fits.substr(2)},
  };
  for (const Case& c : cases) {
    const std::string cut = CutApplicationName(c.name);
    EXPECT_EQ(cut, c.cut) << c.name.size();
    EXPECT_TRUE(AcceptsApplicationName(cut));
  }
}

struct RefusedCase {
  const char* name;
  AppRules rules;
};

// Each row breaks one rule. A default may be 0 to 5 but a rule's profile only 1 to 5, and names
// that differ only in case count as the same, because a reader would keep just the first.
const RefusedCase RefusedCases[] = {
    {"ProfileZero", {0, {{"a", 0}}}},
    {"ProfileSix", {0, {{"a", 6}}}},
    {"DefaultSix", {6, {}}},
    {"DefaultNegative", {-1, {}}},
    {"NameWithEquals", {0, {{"a=b", 1}}}},
    {"NameWithBlankAtItsEnd", {0, {{"a ", 1}}}},
    {"NameOfAComment", {0, {{";a", 1}}}},
    {"NameOfASection", {0, {{"[a]", 1}}}},
    {"EmptyName", {0, {{"", 1}}}},
    {"TwoRulesForOneNameInTwoCases", {0, {{"Steam", 1}, {"steam", 2}}}},
};

class AppRulesRefused : public AppRulesTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(AppRulesRefused, WritesNothingAndSaysWhy) {
  // The file already holds a good rule, so a refusal that came after truncating or replacing it
  // would show.
  const std::string before = "[Applications]\nkept=2\n";
  WriteFile(file_, before);
  EXPECT_FALSE(SaveAppRules(file_, GetParam().rules));
  EXPECT_EQ(ReadFile(file_), before);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("ours: refused to write ")) << log_[0];
  EXPECT_TRUE(log_[0].ends_with(file_.string())) << log_[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, AppRulesRefused, testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be read whole reads as no rules, and is never replaced: the rules in it
// would be lost.
struct UnreadableCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  int error;
};

const UnreadableCase UnreadableCases[] = {
    {"OverTheSizeLimit",
     [](const fs::path& file) {
       // The rule is well formed and the filler is a comment, so size alone can make the load
       // fail: the x's fill the limit and the other text adds 27 bytes.
       WriteFile(file, "[Applications]\nfirefox=2\n;" + std::string(MaxIniFileSize, 'x') + "\n");
     },
     EFBIG},
    {"AFifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, EINVAL},
    {"AFolder", [](const fs::path& file) { fs::create_directory(file); }, EISDIR},
};

class AppRulesUnreadable : public AppRulesTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(AppRulesUnreadable, ReadsAsNoRulesAndIsNeverReplaced) {
  GetParam().make(file_);
  const fs::file_type type = fs::symlink_status(file_).type();
  // Only a regular file is read here; opening a FIFO that has no writer would block the test.
  const std::string before = type == fs::file_type::regular ? ReadFile(file_) : "";
  int error = 0;
  EXPECT_EQ(LoadAppRules(file_, error), AppRules{});
  EXPECT_EQ(error, GetParam().error);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find(file_.string()), std::string::npos) << log_[0];

  bool edited = false;
  // The callback sets the flag and returns it, so if it ran it would also ask for a write. It must
  // not run: it would start from empty rules and the save would drop the real ones.
  EXPECT_FALSE(EditAppRules(file_, [&](AppRules&) { return edited = true; }));
  EXPECT_FALSE(edited);
  // These rules are valid, so the refusal can only come from the state of the file.
  EXPECT_FALSE(SaveAppRules(file_, AppRules{1, {{"gimp", 2}}}));
  EXPECT_EQ(fs::symlink_status(file_).type(), type);
  if (type == fs::file_type::regular) {
    EXPECT_EQ(ReadFile(file_), before);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppRulesUnreadable, testing::ValuesIn(UnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that fails leaves the old file whole, and says so with the file and its errno.
struct FailedWriteCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  AppRules rules;
  int error;
};

AppRules ManyRules() {
  AppRules rules;
  // Each line about 250 bytes, near the longest name: more than the size limit in all.
  for (int i = 0; i < 5000; ++i) rules.rules.push_back({std::string(240, 'a') + std::to_string(i), 1});
  return rules;
}

// Renaming over a file needs write permission on its folder, not on the file, so EACCES for the
// 0444 file shows that the save heeds the file's own mode.
const FailedWriteCase FailedWriteCases[] = {
    {"ReadOnlyFile",
     [](const fs::path& file) { ASSERT_EQ(::chmod(file.c_str(), 0444), 0); },
     {2, {{"gimp", 3}}},
     EACCES},
    {"MoreThanTheSizeLimit", [](const fs::path&) {}, ManyRules(), EFBIG},
};

class AppRulesFailedWrite : public AppRulesTest, public testing::WithParamInterface<FailedWriteCase> {};

TEST_P(AppRulesFailedWrite, LeavesTheOldFileAsItWas) {
  const AppRules old{1, {{"firefox", 2}}};
  ASSERT_TRUE(SaveAppRules(file_, old));
  const std::string before = ReadFile(file_);
  // Has to follow the first save, because a row may change the mode of the file which that save
  // created.
  GetParam().prepare(file_);
  EXPECT_FALSE(SaveAppRules(file_, GetParam().rules));
  EXPECT_EQ(ReadFile(file_), before);
  EXPECT_EQ(LoadAppRules(file_), old);
  // The one line belongs to the failed save; the save before it and the load after it log nothing.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("system: cannot write " + file_.string())) << log_[0];
  EXPECT_TRUE(log_[0].ends_with("(errno " + std::to_string(GetParam().error) + ")")) << log_[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppRulesFailedWrite, testing::ValuesIn(FailedWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A write edits the file as config.ini's writes do: the user's comments, the lines a read
// skipped and other sections stay byte for byte, in the file's own line ends.
TEST_F(AppRulesTest, AWriteKeepsEveryLineItDoesNotChange) {
  const std::string hand =
      "; my rules\r\n[Default]\r\nProfile=1\r\n[Applications]\r\n; games\r\nsteam = 3\r\nsix=6\r\n"
      "[unclosed=3\r\nfirefox=2\r\nFirefox=4\r\ngimp=5\r\n\r\n[Notes]\r\nkept=yes\r\n";
  WriteFile(file_, hand);
  EXPECT_TRUE(EditAppRules(file_, [](AppRules& rules) {
    rules.Set("STEAM", 2);
    rules.Set("vlc", 1);
    rules.Remove("firefox");
    rules.defaultProfile = 0;
    return true;
  }));
  EXPECT_EQ(ReadFile(file_),
            "; my rules\r\n[Default]\r\nProfile=0\r\n[Applications]\r\n; games\r\nSTEAM=2\r\nsix=6\r\n"
            "[unclosed=3\r\ngimp=5\r\nvlc=1\r\n\r\n[Notes]\r\nkept=yes\r\n");
  EXPECT_EQ(LoadAppRules(file_), (AppRules{0, {{"STEAM", 2}, {"gimp", 5}, {"vlc", 1}}}));

  // The dialog's save of the rules it shows does the same.
  const std::string before = ReadFile(file_);
  ASSERT_TRUE(SaveAppRules(file_, AppRules{0, {{"STEAM", 2}, {"gimp", 5}}}));
  std::string expected = before;
  expected.erase(expected.find("vlc=1\r\n"), 7);
  EXPECT_EQ(ReadFile(file_), expected);
}

// A file holding a name the writer refuses is no dead end: the rule is skipped, every edit goes on.
TEST_F(AppRulesTest, ANameTheFileCannotHoldBlocksNoEdit) {
  WriteFile(file_, "[Applications]\n[unclosed=3\nfire\rfox=2\nok=1\n");
  EXPECT_TRUE(EditAppRules(file_, [](AppRules& rules) {
    rules.Set("gimp", 4);
    return true;
  }));
  EXPECT_TRUE(EditAppRules(file_, [](AppRules& rules) { return rules.Remove("ok"); }));
  EXPECT_EQ(ReadFile(file_), "[Applications]\n[unclosed=3\nfire\rfox=2\ngimp=4\n");
  EXPECT_TRUE(SaveAppRules(file_, AppRules{2, {{"gimp", 4}}}));
  EXPECT_EQ(LoadAppRules(file_), (AppRules{2, {{"gimp", 4}}}));
}

TEST_F(AppRulesTest, AnEditReadsTheFileAndWritesOnlyWhenItSaysSo) {
  ASSERT_TRUE(SaveAppRules(file_, AppRules{0, {{"firefox", 2}}}));
  EXPECT_TRUE(EditAppRules(file_, [](AppRules& rules) {
    rules.Set("gimp", 4);
    rules.defaultProfile = 1;
    return true;
  }));
  EXPECT_EQ(LoadAppRules(file_), (AppRules{1, {{"firefox", 2}, {"gimp", 4}}}));

  const std::string before = ReadFile(file_);
  // The cleared rules are only the callback's copy: returning false drops them, and EditAppRules
  // returns false as well.
  EXPECT_FALSE(EditAppRules(file_, [](AppRules& rules) {
    rules.rules.clear();
    return false;
  }));
  EXPECT_EQ(ReadFile(file_), before);

  // An edit of a missing file starts from no rules.
  const fs::path fresh = dir_ / "other" / AppRulesFileName;
  fs::create_directory(fresh.parent_path());
  EXPECT_TRUE(EditAppRules(fresh, [](AppRules& rules) {
    // EXPECT works in a lambda that returns bool; an ASSERT would not compile there, since it
    // returns void.
    EXPECT_EQ(rules, AppRules{});
    rules.Set("steam", 3);
    return true;
  }));
  EXPECT_EQ(LoadAppRules(fresh), (AppRules{0, {{"steam", 3}}}));
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace korvane
