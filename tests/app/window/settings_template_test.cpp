// config.ini made from the factory settings before start-up reads it: a missing file, a file with
// no profile (kept aside, nothing lost), a good file left alone, no factory file to copy.
#include "app/window/settings_template.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/log.h"
#include "app/start_up_fixture.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// Gives the entries directly inside dir whose names start with "config.ini.damaged-"; rfind with
// position 0 matches only at the start of the name. The directory iterator promises no order, so
// the tests compare the count, or the path when there is just one.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind("config.ini.damaged-", 0) == 0) found.push_back(entry.path());
  return found;
}

// Binary mode keeps \r\n and odd bytes exactly as given, which the later whole-file comparisons
// need. An existing file is emptied first, and the temporary stream closes at the end of the
// statement, so the text is written out before the next call reads the file.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Calls PrepareSettingsFile directly, without a window. SetUp only names config_ and does not
// create it, so a test that needs an existing file writes it first.
class SettingsTemplateTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("settings_template");
    config_ = dir_ / "config.ini";
    // The sink gets a view, so the line is copied into log_ to outlast the call.
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink holds this fixture's this pointer, so it is taken out before the fixture object
    // goes away.
    SetLogSink({});
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::filesystem::path config_;
  const std::filesystem::path factory_ = SHIPPED_CONFIG;
  std::vector<std::string> log_;
};

TEST_F(SettingsTemplateTest, AMissingFileBecomesTheFactoryFile) {
  const SettingsFileSetup setup = PrepareSettingsFile(config_, factory_);
  EXPECT_TRUE(setup.created);
  EXPECT_TRUE(setup.keptAside.empty());
  EXPECT_EQ(FileText(config_), FileText(factory_));
  // The call must not leave a second file behind beside the finished config.ini.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.ini.new"));
  // The user's settings are the user's alone, whatever the template's mode.
  EXPECT_EQ(std::filesystem::status(config_).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Only a file read whole and holding no profile is damaged. One that cannot be read is left as it
// is: nothing is put aside or replaced, and the error is handed on.
struct Unreadable {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and get the path as
  // their argument.
  void (*prepare)(const std::filesystem::path& config);
  // The errno value expected back in readError.
  int error;
};

// Three ways for a read to fail: too large, not a regular file, and a folder. The fifo has no
// writer, so an ordinary blocking open for reading would hang the test instead of failing it.
const Unreadable UnreadableCases[] = {
    {"SixtyFourMegabytes",
     [](const std::filesystem::path& config) {
       // This text has no profile and on its own would count as damaged, like the OnlyInit case
       // below. Grown to 64u << 20 = 67108864 bytes, the file must be refused for its size and not
       // be judged by its first lines.
       WriteText(config, "[Init]\r\nCurConfig=1\r\n");
       std::filesystem::resize_file(config, 64u << 20);
     },
     EFBIG},
    {"Fifo", [](const std::filesystem::path& config) { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }, EINVAL},
    {"Folder", [](const std::filesystem::path& config) { std::filesystem::create_directory(config); }, EISDIR},
};

class UnreadableSettingsTest : public SettingsTemplateTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSettingsTest, IsLeftAsItIs) {
  GetParam().prepare(config_);
  // symlink_status looks at the entry itself without opening it, so it is harmless on the fifo.
  // Taken before the call, it shows afterwards that the entry was not swapped for a regular file.
  const std::filesystem::file_type type = std::filesystem::symlink_status(config_).type();
  const SettingsFileSetup setup = PrepareSettingsFile(config_, factory_);
  EXPECT_FALSE(setup.created);
  EXPECT_TRUE(setup.keptAside.empty());
  EXPECT_EQ(setup.readError, GetParam().error);
  EXPECT_TRUE(AsideFiles(dir_).empty());
  EXPECT_EQ(std::filesystem::symlink_status(config_).type(), type);
  // Only the large file has a size worth comparing; file_size is not meant for a folder or a fifo.
  if (type == std::filesystem::file_type::regular) {
    EXPECT_EQ(std::filesystem::file_size(config_), 64u << 20);
  }
}

// GoogleTest builds the test names from these strings, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSettingsTest, testing::ValuesIn(UnreadableCases),
                         [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

struct Damaged {
  const char* name;
  const char* text;
};

class DamagedSettingsTest : public SettingsTemplateTest, public testing::WithParamInterface<Damaged> {};

TEST_P(DamagedSettingsTest, IsKeptAsideAndReplaced) {
  WriteText(config_, GetParam().text);
  const SettingsFileSetup setup = PrepareSettingsFile(config_, factory_);
  EXPECT_TRUE(setup.created);
  // Comparing whole vectors checks two things at once: exactly one file was put aside, and it is
  // the one the result names.
  ASSERT_EQ(AsideFiles(dir_), std::vector<std::filesystem::path>{setup.keptAside});
  EXPECT_EQ(FileText(setup.keptAside), GetParam().text);
  EXPECT_EQ(FileText(config_), FileText(factory_));
  // Stops here when nothing was logged, because front() on an empty vector is undefined.
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.front().find(setup.keptAside.string()), std::string::npos) << log_.front();
}

// What does not count as a profile: [Config6], [Config7] and [CfgReset2] even with a K1 in them,
// and [Config1] when its only key is Colour.
INSTANTIATE_TEST_SUITE_P(
    NoProfileSection, DamagedSettingsTest,
    testing::Values(Damaged{"Empty", ""}, Damaged{"OnlyInit", "[Init]\r\nCurConfig=1\r\n"},
                    Damaged{"SnapshotAndPresetsOnly", "[Config6]\r\nK1=1\r\n[CfgReset2]\r\nK1=1\r\n[Config7]\r\nK1=1\r\n"},
                    Damaged{"ProfileSectionWithoutItsKeys", "[Config1]\r\nColour=red\r\n"},
                    Damaged{"Garbage", "\x01\x02garbage\n\xff\xfe"}),
    [](const testing::TestParamInfo<Damaged>& info) { return std::string(info.param.name); });

struct Kept {
  const char* name;
  const char* text;
};

class GoodSettingsTest : public SettingsTemplateTest, public testing::WithParamInterface<Kept> {};

TEST_P(GoodSettingsTest, IsLeftAlone) {
  WriteText(config_, GetParam().text);
  const SettingsFileSetup setup = PrepareSettingsFile(config_, factory_);
  EXPECT_FALSE(setup.created);
  EXPECT_TRUE(setup.keptAside.empty());
  EXPECT_EQ(FileText(config_), GetParam().text);
  EXPECT_TRUE(AsideFiles(dir_).empty());
}

// The other side of the rule: one known key in one profile section is enough. The section name may
// be in lower case, as in [config5], and the value may be empty, as in K7=.
INSTANTIATE_TEST_SUITE_P(
    SomeProfile, GoodSettingsTest,
    testing::Values(Kept{"OneKeyOfProfile5", "[config5]\nDPI_SPEED=3\n"}, Kept{"EmptyValue", "[Config2]\r\nK7=\r\n"},
                    Kept{"Profile1AmongOthers", "[Init]\r\nCurConfig=1\r\n[Config1]\r\nK1=1\r\n"}),
    [](const testing::TestParamInfo<Kept>& info) { return std::string(info.param.name); });

// The two calls follow each other at once, so they usually fall within one second. The first has
// already put the factory file in place; "second" overwrites it and is damaged again, and its
// aside copy must not replace that of "first".
TEST_F(SettingsTemplateTest, SecondDamageInTheSameSecondIsKeptUnderItsOwnName) {
  WriteText(config_, "first");
  const SettingsFileSetup first = PrepareSettingsFile(config_, factory_);
  WriteText(config_, "second");
  const SettingsFileSetup second = PrepareSettingsFile(config_, factory_);
  ASSERT_EQ(AsideFiles(dir_).size(), 2u);
  EXPECT_NE(first.keptAside, second.keptAside);
  EXPECT_EQ(FileText(first.keptAside), "first");
  EXPECT_EQ(FileText(second.keptAside), "second");
}

TEST_F(SettingsTemplateTest, WithoutAFactoryFileNothingChangesAndTheFailureIsLogged) {
  WriteText(config_, "[Init]\r\n");
  // The skins folder is never made, so there is nothing to copy. The file has no profile and would
  // otherwise be put aside; it must stay where it is when no replacement can be had.
  const SettingsFileSetup setup = PrepareSettingsFile(config_, dir_ / "skins" / "config.ini");
  EXPECT_FALSE(setup.created);
  EXPECT_EQ(FileText(config_), "[Init]\r\n");
  EXPECT_TRUE(AsideFiles(dir_).empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find((dir_ / "skins" / "config.ini").string()), std::string::npos) << log_[0];
}

// ---------------------------------------------------------------------------------------------
// At start-up

// The factory profile 1's map as the start-up download sends it.
const std::vector<std::string> FactoryMap = {"report 07 10 01 01", "report 07 10 02 02", "report 07 10 03 03",
                                             "report 07 10 05 05", "report 07 10 04 04", "report 07 10 06 1F",
                                             "report 07 10 08 1F"};

// Keeps the button reports in the order they were sent, so a comparison with FactoryMap also
// checks their order.
std::vector<std::string> ButtonMap(const std::vector<std::string>& events) {
  std::vector<std::string> map;
  for (const std::string& e : events)
    if (e.rfind("report 07 10", 0) == 0) map.push_back(e);
  return map;
}

TEST_F(StartUpTest, WithoutSettingsFileTheFactoryProfileIsSentAndNothingIsSaid) {
  // Must come before InitMainWindow, which reads the settings.
  std::filesystem::remove(ConfigFilePath);
  InitMainWindow(*window_, services_);
  EXPECT_EQ(ButtonMap(Events()), FactoryMap);
  EXPECT_EQ(CurrentProfileNumber, 1);
  for (const std::string& e : Events()) EXPECT_EQ(e.rfind("message", 0), std::string::npos) << e;
}

// A bad CurConfig once sent an empty profile (every button "no function", the left click
// included) and wrote it over [Config6]; a bad button value was sent as "no function".
TEST_F(StartUpTest, BadValuesAreReadAsFactoryValuesAndToldOnce) {
  // Two bad values go into one file: profile number 42 here and banana for K1 below. Each must
  // bring its own message.
  WriteText(ConfigFilePath, "[Init]\r\nCurConfig=42\r\n" + FileText(SHIPPED_CONFIG));
  std::string text = FileText(ConfigFilePath);
  text.replace(text.find("[Config1]\r\nK1=1"), 16, "[Config1]\r\nK1=banana");
  WriteText(ConfigFilePath, text);
  InitMainWindow(*window_, services_);
  EXPECT_EQ(CurrentProfileNumber, 1);
  EXPECT_EQ(ButtonMap(Events()), FactoryMap);
  std::string snapshot;
  // The snapshot must hold the mended value, not banana. A missing key would give the empty
  // default and fail as well.
  GetPrivateProfileString("Config6", "K1", "", snapshot, 8, ConfigFilePath);
  EXPECT_EQ(snapshot, "1");
  std::vector<std::string> told;
  for (const std::string& e : Events())
    if (e.rfind("message", 0) == 0) told.push_back(e);
  const QString file = QString::fromStdString(ConfigFilePath.string());
  // The whole list is compared, so a repeated message, an additional one or a changed order fails:
  // CurConfig is told first, then K1.
  const std::vector<std::string> expected = {
      "message " + QString::fromUtf8(MendedSettingsMessage).arg(file, "[Init] CurConfig").toStdString(),
      "message " + QString::fromUtf8(MendedSettingsMessage).arg(file, "[Config1] K1").toStdString()};
  EXPECT_EQ(told, expected);
}

TEST_F(StartUpTest, AnUnreadableSettingsFileIsToldAndLeftAlone) {
  // CurConfig=2 must have no effect: the file is too large to be read, and the factory map of
  // profile 1 is sent instead.
  WriteText(ConfigFilePath, "[Init]\r\nCurConfig=2\r\n");
  std::filesystem::resize_file(ConfigFilePath, 64u << 20);
  InitMainWindow(*window_, services_);
  EXPECT_FALSE(window_->IsDestroyed());
  EXPECT_EQ(ButtonMap(Events()), FactoryMap);
  const std::string told = "message " + QString::fromUtf8(UnreadableSettingsMessage)
                                            .arg(QString::fromStdString(ConfigFilePath.string()),
                                                 QString::fromLocal8Bit(std::strerror(EFBIG)))
                                            .toStdString();
  const std::vector<std::string> events = Events();
  // Counts only this message, so other events may stand around it.
  EXPECT_EQ(std::count(events.begin(), events.end(), told), 1) << testing::PrintToString(events);
  EXPECT_TRUE(AsideFiles(dir_).empty());
  // The unchanged size shows that start-up did not save over the file it could not read.
  EXPECT_EQ(std::filesystem::file_size(ConfigFilePath), 64u << 20);
}

// Every save would fail: the user is told once at start, with the folder and the system's reason.
TEST_F(StartUpTest, AFolderThatCannotBeWrittenIsToldOnceAtStart) {
  // A regular file stands where the folder should be, so writing fails with ENOTDIR even for root,
  // whom permission bits would not stop.
  WriteText(dir_ / "a file", "not a folder");
  ConfigFilePath = dir_ / "a file" / "config.ini";
  InitMainWindow(*window_, services_);
  // The message names the parent of config.ini, here "a file", and not config.ini itself.
  const std::string told = "message " + QString::fromUtf8(UnwritableFolderMessage)
                                            .arg(QString::fromStdString((dir_ / "a file").string()),
                                                 QString::fromLocal8Bit(std::strerror(ENOTDIR)))
                                            .toStdString();
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), told), 1) << testing::PrintToString(events);
}

TEST_F(StartUpTest, DamagedSettingsFileIsKeptAsideReplacedAndToldOnce) {
  // Readable, but without a profile section, so it counts as damaged and its CurConfig=3 is not
  // used.
  const std::string damaged = "[Init]\r\nCurConfig=3\r\n";
  WriteText(ConfigFilePath, damaged);
  InitMainWindow(*window_, services_);
  EXPECT_EQ(ButtonMap(Events()), FactoryMap);
  const std::vector<std::filesystem::path> aside = AsideFiles(dir_);
  // Guards aside[0] below, whose path also goes into the expected message.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(FileText(aside[0]), damaged);
  const std::string told = "message " + QString::fromUtf8(DamagedSettingsMessage)
                                            .arg(QString::fromStdString(aside[0].string()))
                                            .toStdString();
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), told), 1) << testing::PrintToString(events);
}

}  // namespace
}  // namespace korvane
