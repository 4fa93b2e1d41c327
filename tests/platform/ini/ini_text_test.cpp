// The in-memory layer: what a write leaves in the text, and what it refuses.
#include "platform/ini/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

struct EditCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  const char* value;
  std::string expected;
};

// A last line without a line end gets one before anything is added after it; a lone CR there
// only lacks its LF, so the line's value keeps reading without a CR.
const EditCase EditCases[] = {
    {"LoneCrThenNewSection", "[s]\r\nk=abc\r", "t", "x", "1", "[s]\r\nk=abc\r\n[t]\r\nx=1\r\n"},
    {"LoneCrThenNewKey", "[s]\r\nk=abc\r", "s", "x", "1", "[s]\r\nk=abc\r\nx=1\r\n"},
    {"LoneCrHeaderThenNewKey", "[s]\r", "s", "x", "1", "[s]\r\nx=1\r\n"},
    {"LfFileLoneCrThenNewSection", "[s]\nk=abc\r", "t", "x", "1", "[s]\nk=abc\r\n[t]\nx=1\n"},
    {"NoLineEndThenNewSection", "[s]\r\nk=abc", "t", "x", "1", "[s]\r\nk=abc\r\n[t]\r\nx=1\r\n"},
    {"NoLineEndThenNewKey", "[s]\nk=abc", "s", "x", "1", "[s]\nk=abc\nx=1\n"},
    {"LoneCrValueReplaced", "[s]\r\nk=abc\r", "s", "k", "7", "[s]\r\nk=7\r"},
};

class IniTextEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniTextEdit, WritesTheExpectedBytesAndKeepsOtherValues) {
  const EditCase& c = GetParam();
  std::optional<std::string> out = WriteProfileString(c.text, c.section, c.key, c.value);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, c.expected);
  EXPECT_EQ(FindProfileValue(*out, c.section, c.key), std::optional<std::string_view>(c.value));
  if (std::string(c.key) != "k") {
    EXPECT_EQ(FindProfileValue(*out, "s", "k"), FindProfileValue(c.text, "s", "k"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniTextEdit, testing::ValuesIn(EditCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RemoveCase {
  const char* name;
  std::string text;
  std::string expected;
};

// Every line of the key in the first matching section goes, line end and all; nothing else moves.
const RemoveCase RemoveCases[] = {
    {"EveryLineOfTheKeyInAnyCase", "; c\r\n[s]\r\nk=1\r\nx=2\r\n K = 3\r\n[t]\r\nk=4\r\n",
     "; c\r\n[s]\r\nx=2\r\n[t]\r\nk=4\r\n"},
    {"LastLineWithoutLineEnd", "\xEF\xBB\xBF[S]\nx=2\nk=1", "\xEF\xBB\xBF[S]\nx=2\n"},
    {"KeyWithoutValue", "[s]\nk\nx=2\n", "[s]\nx=2\n"},
    {"OnlyTheFirstMatchingSection", "[s]\nx=1\n[s]\nk=1\n", "[s]\nx=1\n[s]\nk=1\n"},
    {"NoSuchKey", "[s]\nx=1\n; k=1\n", "[s]\nx=1\n; k=1\n"},
};

class IniTextRemove : public testing::TestWithParam<RemoveCase> {};

TEST_P(IniTextRemove, TakesOutOnlyTheKeysLines) {
  EXPECT_EQ(RemoveProfileKey(GetParam().text, "s", "k"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniTextRemove, testing::ValuesIn(RemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniText, ARespelledWriteGivesTheLineTheKeysSpelling) {
  EXPECT_EQ(WriteProfileString("[s]\r\nSteam = 2\r\n", "s", "STEAM", "3"), "[s]\r\nSteam=3\r\n");
  EXPECT_EQ(WriteRespelledProfileString("[s]\r\nSteam = 2\r\n", "s", "STEAM", "3"), "[s]\r\nSTEAM=3\r\n");
  EXPECT_EQ(WriteRespelledProfileString("[s]\n", "s", "a=b", "3"), std::nullopt);
}

struct RefusedCase {
  const char* name;
  const char* section;
  const char* key;
  const char* value;
};

// Each would write a line that no read finds under these names, or lines nobody asked for.
const RefusedCase RefusedCases[] = {
    {"EmptyKey", "s", "", "v"},
    {"LineBreakInValue", "s", "k", "one\ntwo"},
    {"CrInKey", "s", "k\r", "v"},
    {"LineBreakInSection", "s\nt", "k", "v"},
    {"EqualsInKey", "s", "a=b", "v"},
    {"CommentKey", "s", ";k", "v"},
    {"SectionHeaderKey", "s", "[t]", "v"},
    {"BracketKeyWithBracketInValue", "s", "[k", "v]"},
    {"BlankAroundKey", "s", " k", "v"},
    {"TabAfterKey", "s", "k\t", "v"},
    {"BlankAroundSection", " s", "k", "v"},
};

class IniTextRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(IniTextRefused, WritesNothing) {
  const RefusedCase& c = GetParam();
  EXPECT_FALSE(AcceptsProfileString(c.section, c.key, c.value));
  EXPECT_EQ(WriteProfileString("[s]\r\nk=1\r\n", c.section, c.key, c.value), std::nullopt);
  EXPECT_EQ(WriteProfileString("", c.section, c.key, c.value), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniTextRefused, testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniText, ReadsWithTheBufferSizeOfTheCall) {
  const std::string text = "\xEF\xBB\xBF[Sec]\r\nKey = \"12345\" \r\n";
  std::string buffer;
  EXPECT_EQ(GetProfileString(text, "sec", "KEY", "", buffer, 5), 4u);
  EXPECT_EQ(buffer, "1234");
  EXPECT_EQ(GetProfileString(text, "sec", "other", "dflt  ", buffer, 10), 4u);
  EXPECT_EQ(buffer, "dflt");
  EXPECT_EQ(GetProfileString(text, "sec", "KEY", "", buffer, 0), 0u);
  EXPECT_EQ(buffer, "");
}

// A section read in one pass finds, for every name, what a read of that name alone finds: the
// first line of the name wins (also one without '='), case is ignored, quotes are stripped, and a
// second section of the same name is not looked at.
TEST(IniText, SectionKeysFindWhatEachReadFinds) {
  const std::string text =
      "\xEF\xBB\xBF; c\r\n[Other]\r\nA=no\r\n[sec]\r\na = \"1\" \r\nB\r\nb=2\r\nA=3\r\n\r\n\r\n;d=4\r\nC=\r\n"
      "[SEC]\r\nD=5\r\n";
  const std::vector<ProfileKeyLine> lines = ProfileSectionKeys(text, "Sec");
  for (const char* key : {"A", "a", "B", "C", "D", ";d", "missing"}) {
    std::optional<std::string_view> first;
    for (const ProfileKeyLine& line : lines) {
      if (!ProfileNamesMatch(line.name, key)) continue;
      first = line.value;
      break;
    }
    EXPECT_EQ(first, FindProfileValue(text, "Sec", key)) << key;
  }
  EXPECT_EQ(FindProfileValue(text, "Sec", "a"), std::optional<std::string_view>("1"));
  EXPECT_TRUE(ProfileSectionKeys(text, "none").empty());
}

}  // namespace
}  // namespace korvane
