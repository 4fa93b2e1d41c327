/*
 * Sets up a Qt file dialog from a chooser's description and runs it modally. The caller gets a
 * path or nothing, and its folder variable moves only with an accepted choice.
 */
#include "ui/file_chooser.h"

#include <QCoreApplication>
#include <QDir>

namespace korvane {

void ConfigureFileDialog(QFileDialog& dialog, const FileChooser& chooser, const std::filesystem::path& lastFolder) {
  dialog.setAcceptMode(chooser.mode);
  dialog.setFileMode(chooser.mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters({QCoreApplication::translate(TextContext, chooser.filter),
                         QCoreApplication::translate(TextContext, AllFilesFilter)});
  dialog.setDefaultSuffix(QString::fromUtf8(chooser.defaultSuffix));
  // Qt states this option in the negative, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !chooser.confirmOverwrite);
  // With an error code is_directory does not throw: a folder that cannot be examined counts as
  // missing, and the dialog starts in the home folder.
  std::error_code ec;
  dialog.setDirectory(!lastFolder.empty() && std::filesystem::is_directory(lastFolder, ec)
                          ? QString::fromStdString(lastFolder.string())
                          : QDir::homePath());
}

std::optional<std::filesystem::path> RunFileChooser(QWidget* owner, const FileChooser& chooser,
                                                    std::filesystem::path& lastFolder) {
  QFileDialog dialog(owner);
  ConfigureFileDialog(dialog, chooser, lastFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::filesystem::path chosen(dialog.selectedFiles().first().toStdString());
  lastFolder = chosen.parent_path();
  return chosen;
}

}  // namespace korvane
