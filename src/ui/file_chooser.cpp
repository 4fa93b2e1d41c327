#include "ui/file_chooser.h"

#include "profile/app_paths.h"

namespace korvane {

void ConfigureFileDialog(QFileDialog& dialog, const FileChooser& chooser) {
  dialog.setAcceptMode(chooser.mode);
  dialog.setFileMode(chooser.mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromUtf8(chooser.filter));
  dialog.setDefaultSuffix(QString::fromUtf8(chooser.defaultSuffix));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !chooser.confirmOverwrite);
  dialog.setDirectory(QString::fromStdString(AppDirectory.string()));
}

std::optional<std::filesystem::path> RunFileChooser(QWidget* owner, const FileChooser& chooser) {
  QFileDialog dialog(owner);
  ConfigureFileDialog(dialog, chooser);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

}  // namespace korvane
