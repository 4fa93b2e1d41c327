/*
 * Checks how ConfigureFileDialog sets up a QFileDialog, without showing one. Each ChooserRow pairs
 * a chooser with the settings expected of it and runs through both tests: one compares the
 * dialog's properties, the other its starting folder. The app directory outlives a single test, so
 * the fixture resets it after each.
 */
#include "ui/file_chooser.h"

#include <QDir>
#include <gtest/gtest.h>

#include "profile/app_paths.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

struct ChooserRow {
  const char* name;
  const FileChooser* chooser;
  QFileDialog::AcceptMode mode;
  QFileDialog::FileMode fileMode;
  const char* filter;
  // Without the dot. Empty for the import rows, which also matches a null QString, as Qt compares
  // the two as equal.
  const char* suffix;
  bool confirmsOverwrite;
};

class FileChooserTest : public testing::TestWithParam<ChooserRow> {
 protected:
  void TearDown() override { SetAppDirectory({}); }
};

TEST_P(FileChooserTest, TheDialogHasItsKindsFilterThenAllFilesAndItsSuffix) {
  const ChooserRow& row = GetParam();
  QFileDialog dialog;
  ConfigureFileDialog(dialog, *row.chooser, {});
  EXPECT_EQ(dialog.acceptMode(), row.mode);
  EXPECT_EQ(dialog.fileMode(), row.fileMode);
  EXPECT_EQ(dialog.nameFilters(), (QStringList{QString::fromUtf8(row.filter), "所有文件 (*)"}));
  EXPECT_EQ(dialog.defaultSuffix(), QString::fromUtf8(row.suffix));
  // The option is a negative one, hence the negation: an import row's false expects
  // DontConfirmOverwrite to be set.
  EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), row.confirmsOverwrite);
}

// The program's folder may be hidden (~/.config/korvane): a first chooser opens in the home
// folder, later ones where the last file was chosen, and the home folder again once that folder
// is gone.
TEST_P(FileChooserTest, TheDialogStartsAtHomeThenInTheLastFolderUsed) {
  const std::filesystem::path folder = FreshTestFolder("chooser");
  const std::filesystem::path program = folder / "program";
  const std::filesystem::path last = folder / "last";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(last);
  SetAppDirectory(program);
  std::filesystem::path lastChooserFolder;
  // Captures by reference, so each call builds a new dialog from the current value of
  // lastChooserFolder.
  auto start = [&] {
    QFileDialog dialog;
    ConfigureFileDialog(dialog, *GetParam().chooser, lastChooserFolder);
    // Both sides of the comparisons are canonical, so a symbolic link in the path makes no
    // difference.
    return QDir(dialog.directory()).canonicalPath();
  };
  EXPECT_EQ(start(), QDir(QDir::homePath()).canonicalPath());
  lastChooserFolder = last;
  EXPECT_EQ(start(), QDir(QString::fromStdString(last.string())).canonicalPath());
  // lastChooserFolder still names the deleted folder here.
  std::filesystem::remove_all(last);
  EXPECT_EQ(start(), QDir(QDir::homePath()).canonicalPath());
  std::filesystem::remove_all(program);
}

// The name becomes the test's suffix, as in Choosers/FileChooserTest.<test>/MacroExport, so it
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Choosers, FileChooserTest,
    testing::Values(ChooserRow{"ProfileImport", &ProfileImportChooser, QFileDialog::AcceptOpen,
                               QFileDialog::ExistingFile, "配置文件 (*.ini)", "", false},
                    ChooserRow{"ProfileExport", &ProfileExportChooser, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                               "配置文件 (*.ini)", "ini", true},
                    ChooserRow{"MacroImport", &MacroImportChooser, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                               "宏文件 (*.dat)", "", false},
                    ChooserRow{"MacroExport", &MacroExportChooser, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                               "宏文件 (*.dat)", "dat", true}),
    [](const testing::TestParamInfo<ChooserRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
