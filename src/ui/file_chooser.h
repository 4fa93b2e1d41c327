// The open-file and save-file choosers of the import and export controls. Each is described by a
// FileChooser; RunFileChooser shows it as a dialog owned by the main window, starting in the
// folder of the last file chosen in any chooser, or in the user's home folder (the program's own
// folder may be a hidden one under ~/.config). The window reaches choosers only through a hook
// (PlatformServices::chooseFile), so tests answer them without a dialog.
//
//   chooser           kind   filters (the first shown)            default suffix   asks before overwriting
//   profile import    open   Profile files (*.ini), All files (*)  -                -
//   profile export    save   Profile files (*.ini), All files (*)  ini              yes
//   macro import      open   Macro files (*.dat), All files (*)    -                -
//   macro export      save   Macro files (*.dat), All files (*)    dat              yes
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QFileDialog>
#include <QString>
#include <QWidget>

#include "platform/translatable_text.h"

namespace korvane {

struct FileChooser {
  QFileDialog::AcceptMode mode;
  const char* filter;         // the kind's Qt name filter: a label and its pattern in parentheses
  const char* defaultSuffix;  // added to a name typed without one; "" for none
  bool confirmOverwrite;
};

inline constexpr char ProfileFilesFilter[] = KORVANE_TEXT("korvane", "配置文件 (*.ini)");
inline constexpr char MacroFilesFilter[] = KORVANE_TEXT("korvane", "宏文件 (*.dat)");
inline constexpr char AllFilesFilter[] = KORVANE_TEXT("korvane", "所有文件 (*)");

inline constexpr FileChooser ProfileImportChooser{QFileDialog::AcceptOpen, ProfileFilesFilter, "", false};
inline constexpr FileChooser ProfileExportChooser{QFileDialog::AcceptSave, ProfileFilesFilter, "ini", true};
inline constexpr FileChooser MacroImportChooser{QFileDialog::AcceptOpen, MacroFilesFilter, "", false};
inline constexpr FileChooser MacroExportChooser{QFileDialog::AcceptSave, MacroFilesFilter, "dat", true};

// How the window asks for a file: the chooser's kind, and the window's LastChooserFolder, which a
// chosen file moves. RunFileChooser is the real one; tests answer without a dialog.
using ChooseFileFunction = std::function<std::optional<std::filesystem::path>(
    QWidget* owner, const FileChooser& chooser, std::filesystem::path& lastFolder)>;

// Gives a dialog the chooser's mode, filters, suffix and overwrite prompt, and its starting
// folder: lastFolder (the window's LastChooserFolder) while it exists, else the home folder. An
// open chooser takes only an existing file.
void ConfigureFileDialog(QFileDialog& dialog, const FileChooser& chooser, const std::filesystem::path& lastFolder);

// Shows the chooser modally over owner; the chosen path (its folder becomes lastFolder), or
// nothing when it was cancelled.
std::optional<std::filesystem::path> RunFileChooser(QWidget* owner, const FileChooser& chooser,
                                                    std::filesystem::path& lastFolder);

}  // namespace korvane
