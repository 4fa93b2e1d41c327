/*
 * Builds a file dialog from a chooser's description, runs it modally and remembers the chosen
 * file's folder, which the next dialog starts in.
 */
#include "ui/file_chooser.h"

#include <QCoreApplication>
#include <QDir>

namespace korvane {

WindowThreadOnly<std::filesystem::path> LastChooserFolder{std::filesystem::path()};

void ConfigureFileDialog(QFileDialog& dialog, const FileChooser& chooser) {
  dialog.setAcceptMode(chooser.mode);
  dialog.setFileMode(chooser.mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters({QCoreApplication::translate(TextContext, chooser.filter),
                         QCoreApplication::translate(TextContext, AllFilesFilter)});
  dialog.setDefaultSuffix(QString::fromUtf8(chooser.defaultSuffix));
  // Qt's option is the negative one, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !chooser.confirmOverwrite);
  const std::filesystem::path last = LastChooserFolder;
  // With an error code, is_directory returns false instead of throwing, so a folder that was
  // deleted or cannot be examined leads to the home folder.
  std::error_code ec;
  dialog.setDirectory(!last.empty() && std::filesystem::is_directory(last, ec) ? QString::fromStdString(last.string())
                                                                               : QDir::homePath());
}

std::optional<std::filesystem::path> RunFileChooser(QWidget* owner, const FileChooser& chooser) {
  QFileDialog dialog(owner);
  ConfigureFileDialog(dialog, chooser);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::filesystem::path chosen(dialog.selectedFiles().first().toStdString());
  // Reached only after a choice, so cancelling keeps the earlier folder; /a/b/c.ini stores /a/b.
  LastChooserFolder = chosen.parent_path();
  return chosen;
}

}  // namespace korvane
