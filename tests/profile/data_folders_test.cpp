// Where the program keeps its data: beside itself in a folder that holds skins/, otherwise the
// installation's shared skin and the user's config folder.
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "profile/app_paths.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// What stands beside the program under the name skins: a folder, a plain file, or nothing.
enum class Program { BesideSkins, BesideASkinsFile, Installed };

struct FolderCase {
  std::string name;
  Program program;
  // An empty optional reaches the chooser as a null pointer, an unset variable, while "" reaches
  // it as a set but empty one; the cases cover both.
  std::optional<std::string> xdgConfigHome;  // "@" stands for the test's folder
  std::optional<std::string> home;
  std::string user;                          // relative to the test's folder; "@bin" the program's folder
  bool installed;
};

// GoogleTest finds this by the argument's type; without it a failing case would be printed as raw
// bytes.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ChooseDataFoldersTest : public testing::TestWithParam<FolderCase> {};

TEST_P(ChooseDataFoldersTest, PicksTheLayoutFromTheProgramsFolder) {
  const FolderCase& c = GetParam();
  const std::filesystem::path root = FreshTestFolder("data_folders");
  const std::filesystem::path bin = root / "usr" / "bin";
  std::filesystem::create_directories(bin);
  if (c.program == Program::BesideSkins) std::filesystem::create_directory(bin / "skins");
  // The temporary stream is destroyed at the end of the statement, so the file is closed and on
  // disk before the folders are chosen.
  if (c.program == Program::BesideASkinsFile) std::ofstream(bin / "skins") << "not a folder";
  // Turns "@xdg" into the path of xdg inside the test's folder. Text without the "@", such as ""
  // or "relative/config", passes unchanged, and so does an unset value.
  auto expand = [&](const std::optional<std::string>& text) -> std::optional<std::string> {
    if (!text || !text->starts_with("@")) return text;
    return (root / text->substr(1)).string();
  };
  // These strings have to outlive the call below, which gets pointers into them.
  const std::optional<std::string> xdg = expand(c.xdgConfigHome), home = expand(c.home);

  const DataFolders folders = ChooseDataFolders(bin, xdg ? xdg->c_str() : nullptr, home ? home->c_str() : nullptr);

  EXPECT_EQ(folders.installed, c.installed);
  EXPECT_EQ(folders.user, c.user == "@bin" ? bin : root / c.user);
  // lexically_normal folds ".." in the text alone, so the shared folder need not exist. Path
  // equality compares the spelling, so the expected path has to be in its folded form.
  const std::filesystem::path shared = (bin / KORVANE_DATA_FROM_BINDIR).lexically_normal();
  EXPECT_EQ(folders.skins, c.installed ? shared / "skins" : bin / "skins");
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ChooseDataFoldersTest,
    testing::Values(
        FolderCase{"PortableIgnoresTheEnvironment", Program::BesideSkins, "@xdg", "@home", "@bin", false},
        FolderCase{"InstalledUsesXdgConfigHome", Program::Installed, "@xdg", "@home", "xdg/korvane", true},
        FolderCase{"InstalledWithoutXdgConfigHome", Program::Installed, std::nullopt, "@home",
                   "home/.config/korvane", true},
        FolderCase{"AnEmptyXdgConfigHomeIsUnset", Program::Installed, "", "@home", "home/.config/korvane", true},
        FolderCase{"ARelativeXdgConfigHomeIsIgnored", Program::Installed, "relative/config", "@home",
                   "home/.config/korvane", true},
        FolderCase{"ASkinsFileIsNoSkinFolder", Program::BesideASkinsFile, "@xdg", "@home", "xdg/korvane", true}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The account's home from the password database, as the login shell would set HOME.
std::filesystem::path AccountHome() {
  // A user id without an entry gives null. The entry lies in storage that a later lookup may
  // overwrite, so the home is copied into a path at once.
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? std::filesystem::path(entry->pw_dir) : std::filesystem::path("/");
}

// With HOME unset or relative the folder was relative to wherever the program was started.
TEST(ChooseDataFoldersHome, AMissingOrRelativeHomeGivesWayToTheAccountsHome) {
  const std::filesystem::path bin = FreshTestFolder("data_folders_home") / "usr" / "bin";
  std::filesystem::create_directories(bin);
  // The cast gives the list one element type; a bare nullptr beside string literals would not let
  // the compiler deduce it.
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home", "."}) {
    // The null second argument leaves XDG_CONFIG_HOME unset, so the home alone decides the folder.
    const DataFolders folders = ChooseDataFolders(bin, nullptr, home);
    // The message needs a word for the null case, as a null char pointer must not be streamed.
    EXPECT_TRUE(folders.user.is_absolute()) << (home ? home : "unset");
    EXPECT_EQ(folders.user, AccountHome() / ".config" / "korvane") << (home ? home : "unset");
  }
}

// Reads in binary so that line ends arrive unchanged. A file that can't be opened gives an empty
// string.
std::string Text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// UseDataFolders reads the environment: each test sets it and puts it back.
class UseDataFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder("use_data_folders");
    bin_ = root_ / "usr" / "bin";
    shared_ = (bin_ / KORVANE_DATA_FROM_BINDIR).lexically_normal() / "skins";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(shared_);
    // Gives the shared skin a macro template, so the first-start test can show that no Macro.dat
    // is made from it yet.
    std::ofstream(shared_ / "defMacro.dat", std::ios::binary) << "[Macros]\r\nmacroNum=0\r\n";
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) savedXdg_ = xdg;
    // The last argument lets the call replace a value that is already set.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  // The variable and the application folder belong to the whole process, so what one test leaves
  // behind would reach the next. GoogleTest runs this after a failed assertion too.
  void TearDown() override {
    if (savedXdg_) setenv("XDG_CONFIG_HOME", savedXdg_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    SetAppDirectory({});
  }
  std::filesystem::path root_, bin_, shared_;
  // Empty when the variable was unset, which TearDown restores by removing it rather than by
  // setting it to "".
  std::optional<std::string> savedXdg_;
};

TEST_F(UseDataFoldersTest, FirstStartMakesTheFolderButNoFile) {
  UseDataFolders(bin_);

  EXPECT_EQ(AppDirectory, root_ / "config" / "korvane");
  EXPECT_EQ(SkinDirectory, shared_);
  EXPECT_EQ(ConfigFilePath, AppDirectory / "config.ini");
  EXPECT_EQ(MacroFilePath, AppDirectory / "Macro.dat");
  EXPECT_EQ(DeviceFilePath, AppDirectory / "device.ini");
  // config.ini and Macro.dat come from the templates of the skin of the language at start-up, once
  // the language has chosen the skin.
  EXPECT_FALSE(std::filesystem::exists(ConfigFilePath));
  EXPECT_FALSE(std::filesystem::exists(MacroFilePath));
  // Recorded keystrokes are the user's alone: the folders made are nobody else's.
  using std::filesystem::perms;
  // An exact comparison with mode 0700: one extra bit for group or others fails it. SetUp names
  // config in the variable without creating it, so both folders are made by the call.
  EXPECT_EQ(std::filesystem::status(AppDirectory).permissions(), perms::owner_all);
  EXPECT_EQ(std::filesystem::status(AppDirectory.parent_path()).permissions(), perms::owner_all);
}

TEST_F(UseDataFoldersTest, AnExistingFolderKeepsItsMode) {
  std::filesystem::create_directories(root_ / "config" / "korvane");
  // Replaces the whole mode with 0750, which differs from the 0700 of a new folder, so a call that
  // set the mode again would show.
  std::filesystem::permissions(root_ / "config" / "korvane", std::filesystem::perms::owner_all |
                                                                  std::filesystem::perms::group_read |
                                                                  std::filesystem::perms::group_exec);
  UseDataFolders(bin_);
  EXPECT_EQ(std::filesystem::status(AppDirectory).permissions(),
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
}

TEST_F(UseDataFoldersTest, LaterStartsLeaveTheUsersMacrosAlone) {
  // The first call sets MacroFilePath and makes its folder; the write below needs both.
  UseDataFolders(bin_);
  std::ofstream(MacroFilePath, std::ios::binary) << "the user's own";

  UseDataFolders(bin_);

  EXPECT_EQ(Text(MacroFilePath), "the user's own");
}

TEST_F(UseDataFoldersTest, PortableMakesNothing) {
  // The folder has to exist before the call, since its presence selects the portable layout.
  std::filesystem::create_directory(bin_ / "skins");

  UseDataFolders(bin_);

  EXPECT_EQ(AppDirectory, bin_);
  EXPECT_FALSE(std::filesystem::exists(bin_ / "Macro.dat"));
  // XDG_CONFIG_HOME still points here, so a missing folder shows that the portable layout did not
  // act on it.
  EXPECT_FALSE(std::filesystem::exists(root_ / "config"));
}

}  // namespace
}  // namespace korvane
