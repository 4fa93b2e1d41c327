#include "ui/file_chooser.h"

#include <QDir>
#include <gtest/gtest.h>

#include "profile/app_paths.h"

namespace korvane {
namespace {

struct ChooserRow {
  const char* name;
  const FileChooser* chooser;
  QFileDialog::AcceptMode mode;
  QFileDialog::FileMode fileMode;
  const char* filter;
  const char* suffix;
  bool confirmsOverwrite;
};

class FileChooserTest : public testing::TestWithParam<ChooserRow> {
 protected:
  void TearDown() override { SetAppDirectory({}); }
};

TEST_P(FileChooserTest, TheDialogStartsInTheProgramsFolderWithItsFilterAndSuffix) {
  const ChooserRow& row = GetParam();
  SetAppDirectory(testing::TempDir());
  QFileDialog dialog;
  ConfigureFileDialog(dialog, *row.chooser);
  EXPECT_EQ(dialog.acceptMode(), row.mode);
  EXPECT_EQ(dialog.fileMode(), row.fileMode);
  EXPECT_EQ(dialog.nameFilters(), QStringList{QString::fromUtf8(row.filter)});
  EXPECT_EQ(dialog.defaultSuffix(), QString::fromUtf8(row.suffix));
  EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), row.confirmsOverwrite);
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(QString::fromStdString(testing::TempDir())).canonicalPath());
}

INSTANTIATE_TEST_SUITE_P(
    Choosers, FileChooserTest,
    testing::Values(ChooserRow{"ProfileImport", &ProfileImportChooser, QFileDialog::AcceptOpen,
                               QFileDialog::ExistingFile, "All Files(*.ini)", "", false},
                    ChooserRow{"ProfileExport", &ProfileExportChooser, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                               "All Files(*.ini)", "ini", true},
                    ChooserRow{"MacroImport", &MacroImportChooser, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                               "All Files(*.dat)", "", false},
                    ChooserRow{"MacroExport", &MacroExportChooser, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                               "All Files(*.dat)", "dat", true}),
    [](const testing::TestParamInfo<ChooserRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
