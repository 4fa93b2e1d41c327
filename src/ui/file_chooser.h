// The open-file and save-file choosers of the import and export controls. Each is described by a
// FileChooser; RunFileChooser shows it as a dialog owned by the main window, starting in
// AppDirectory. The window reaches choosers only through a hook (PlatformServices::chooseFile),
// so tests answer them without a dialog.
//
//   chooser           kind   filter               default suffix   asks before overwriting
//   profile import    open   All Files(*.ini)     -                -
//   profile export    save   All Files(*.ini)     ini              yes
//   macro import      open   All Files(*.dat)     -                -
//   macro export      save   All Files(*.dat)     dat              yes
#pragma once

#include <filesystem>
#include <optional>

#include <QFileDialog>
#include <QString>
#include <QWidget>

namespace korvane {

struct FileChooser {
  QFileDialog::AcceptMode mode;
  const char* filter;         // one Qt name filter: a label and its pattern in parentheses
  const char* defaultSuffix;  // added to a name typed without one; "" for none
  bool confirmOverwrite;
};

inline constexpr FileChooser ProfileImportChooser{QFileDialog::AcceptOpen, "All Files(*.ini)", "", false};
inline constexpr FileChooser ProfileExportChooser{QFileDialog::AcceptSave, "All Files(*.ini)", "ini", true};
inline constexpr FileChooser MacroImportChooser{QFileDialog::AcceptOpen, "All Files(*.dat)", "", false};
inline constexpr FileChooser MacroExportChooser{QFileDialog::AcceptSave, "All Files(*.dat)", "dat", true};

// Gives a dialog the chooser's mode, filter, suffix and overwrite prompt, and AppDirectory as its
// starting folder. An open chooser takes only an existing file.
void ConfigureFileDialog(QFileDialog& dialog, const FileChooser& chooser);

// Shows the chooser modally over owner; the chosen path, or nothing when it was cancelled.
std::optional<std::filesystem::path> RunFileChooser(QWidget* owner, const FileChooser& chooser);

}  // namespace korvane
