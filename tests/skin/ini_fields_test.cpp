/*
 * Checks how one value of a skin INI file becomes seven text fields, and what the user is told
 * when that goes wrong. SplitIniFields is tested on bare strings, ReadIniFields on small files
 * written into a fresh folder. The fixture binds the window hooks to one event list, so the tests
 * compare the messages, their number and their order with a shutdown. A missing key gives empty
 * fields, whereas a missing file gives no value at all.
 */
#include "skin/ini_fields.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/window_hooks.h"
#include "skin/layout.h"
#include "skin/skin_messages.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// Records the hooks' calls in order.
class SkinHookTest : public testing::Test {
 protected:
  void SetUp() override {
    BindWindowHooks({.showMessageBox = [this](std::string_view text) { events_.push_back("message " + std::string(text)); },
                     .shutdown = [this] { events_.push_back("shutdown"); }});
    dir_ = FreshTestFolder();
  }
  // The hooks point into this fixture and must not outlive it.
  void TearDown() override { BindWindowHooks({}); }

  std::filesystem::path WriteIni(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream closes
    // at the end of this statement, so the file is complete before it is read.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  std::vector<std::string> events_;
  std::filesystem::path dir_;
};

struct SplitCase {
  const char* value;
  IniFields fields;
  int messages;  // "加载ini错误！" shown this often
};

class SplitIniFieldsTest : public SkinHookTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(SplitIniFieldsTest, SplitsAtCommasWithoutTrimming) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitIniFields(c.value), c.fields);
  // Comparing the whole list also proves that nothing else happened: with 0 messages the expected
  // list is empty, so a shutdown would fail the test too.
  EXPECT_EQ(events_, std::vector<std::string>(c.messages, std::string("message ") + IniErrorMessage));
}

// Six commas fill the seven fields. Any further comma stays in the last one and raises a single
// message however many there are: eight commas leave ",," in the seventh field and show one
// message.
INSTANTIATE_TEST_SUITE_P(
    Values, SplitIniFieldsTest,
    testing::Values(
        SplitCase{"1,120,40,80,24,Apply,0", {"1", "120", "40", "80", "24", "Apply", "0"}, 0},
        SplitCase{"1,120,40,80,24,Apply,", {"1", "120", "40", "80", "24", "Apply", ""}, 0},
        SplitCase{"Apply", {"Apply", "", "", "", "", "", ""}, 0},
        SplitCase{"", {"", "", "", "", "", "", ""}, 0},
        SplitCase{"1,2,3,4,5, Apply ,0", {"1", "2", "3", "4", "5", " Apply ", "0"}, 0},
        SplitCase{"a,b,c,d,e,f,g,h", {"a", "b", "c", "d", "e", "f", "g,h"}, 1},
        SplitCase{",,,,,,,,", {"", "", "", "", "", "", ",,"}, 1},
        SplitCase{"a,b", {"a", "b", "", "", "", "", ""}, 0},
        SplitCase{"复制,Ctrl+C", {"复制", "Ctrl+C", "", "", "", "", ""}, 0}));

TEST_F(SkinHookTest, ReadsTheKeyByItsDecimalNumber) {
  // Key 07 stands first, yet 7 must find "seven": keys are compared as text, not as numbers. The
  // section name matches in any case.
  auto file = WriteIni("s.ini", "[ButtonPos]\r\n07=wrong\r\n7=seven,1\r\n10=ten\r\n");
  EXPECT_EQ((*ReadIniFields(file, "BUTTONPOS", 7))[0], "seven");
  EXPECT_EQ((*ReadIniFields(file, "buttonpos", 10))[0], "ten");
  EXPECT_TRUE(events_.empty());
}

// Both calls are dereferenced, so they must return a value: seven empty fields, without a message.
TEST_F(SkinHookTest, AMissingKeyOrSectionReadsEmpty) {
  auto file = WriteIni("s.ini", "[BUTTONPOS]\r\n0=a\r\n");
  EXPECT_EQ(*ReadIniFields(file, "BUTTONPOS", 1), IniFields{});
  EXPECT_EQ(*ReadIniFields(file, "EDIT", 0), IniFields{});
  EXPECT_TRUE(events_.empty());
}

TEST_F(SkinHookTest, AValueIsCutAfter259Characters) {
  auto file = WriteIni("s.ini", "[S]\n0=" + std::string(300, 'x') + "\n");
  EXPECT_EQ((*ReadIniFields(file, "S", 0))[0].size(), 259u);
}

TEST_F(SkinHookTest, TooManyCommasShowTheMessageOnceForTheKey) {
  auto file = WriteIni("s.ini", "[S]\n0=0,1,2,3,4,text,6,7\n");
  IniFields fields = *ReadIniFields(file, "S", 0);
  EXPECT_EQ(fields[5], "text");
  EXPECT_EQ(fields[6], "6,7");
  EXPECT_EQ(events_, std::vector<std::string>{std::string("message ") + IniErrorMessage});
}

// The message as the window's hook gets it, with the file put in.
std::string MissingMessage(const std::filesystem::path& file) {
  // Works on a copy of the text, in which the two characters "%1" give way to the file's path.
  std::string text = MissingSkinFileMessage;
  return "message " + text.replace(text.find("%1"), 2, file.string());
}

TEST_F(SkinHookTest, AMissingFileShowsTheMessageNamingItThenShutsDown) {
  EXPECT_FALSE(ReadIniFields(dir_ / "absent.ini", "S", 0).has_value());
  // The order matters: the message has to come before the shutdown.
  EXPECT_EQ(events_, (std::vector<std::string>{MissingMessage(dir_ / "absent.ini"), "shutdown"}));
}

// Without hooks the results stay the same: no value for the missing file, and the surplus comma
// kept in the last field.
TEST_F(SkinHookTest, UnboundHooksDoNothing) {
  BindWindowHooks({});
  EXPECT_FALSE(ReadIniFields(dir_ / "absent.ini", "S", 0).has_value());
  EXPECT_EQ(SplitIniFields("a,b,c,d,e,f,g,h")[6], "g,h");
}

}  // namespace
}  // namespace korvane
