#include "macro/macro_page.h"

#include <algorithm>

#include "device/driver.h"
#include "device/window_hooks.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_table.h"
#include "platform/ini/decimal_text.h"
#include "profile/app_paths.h"
#include "profile/macro_bindings.h"

namespace korvane {

MacroPageBinding MacroPage;

namespace {

constexpr int MaxRepeatCount = 65535;

}  // namespace

void ImportMacros() {
  std::optional<std::filesystem::path> path = ChooseImportFile();
  if (!path || !ImportMacroFile(*path)) return;
  RefreshMacroList();
  RequestRepaint();
}

void ExportMacros() {
  if (std::optional<std::filesystem::path> path = ChooseExportFile()) SaveMacroFile(*path);
}

void AddMacro() {
  MacroPageControls* c = MacroPage.Controls;
  if (!c) return;
  std::string text = c->MacroNameEdit.Text();
  c->MacroList.Focus();
  const int count = MacroCount;
  if (text.empty()) return;

  const std::u16string name = CutMacroName(Utf16FromUtf8(text));
  if (const int existing = count > 0 ? FindMacroByName(name) : 0; existing != count) {
    CurrentMacro = existing;
    c->MacroList.Select(existing);
    return TellMacroUser(ExistingMacroMessage, Utf8FromUtf16(name));
  }
  if (count >= MacroSlotCount) return TellMacroUser(MacroTableFullMessage, std::to_string(MacroSlotCount));

  CurrentMacro = count;
  MacroTable[count].SetName(name);
  MacroTable[count].SetEventCount(0);
  c->EventList.Clear();
  // The counts under the list are the new macro's: none (the click on the item repaints).
  DownLineCount = 0;
  UpLineCount = 0;
  c->MacroList.Append(Utf8FromUtf16(name));
  MacroCount = static_cast<std::int16_t>(count + 1);
  MacroTableChanged();
  c->MacroList.Select(count);
}

void DeleteMacro(Driver& driver) {
  MacroPageControls* c = MacroPage.Controls;
  if (!c || c->MacroList.Count() == 0 || MacroPageRecorder.Recording()) return;
  int count = MacroCount;
  // Without a selection (or with a list that names more macros than the table holds) there is
  // no macro to delete.
  int j = c->MacroList.Selection();
  if (j < 0 || j >= count) return;

  for (int from = j + 1; from < count; ++from) CopyMacroRecord(MacroTable[from - 1], MacroTable[from]);

  c->MacroList.Delete(j);
  int s = j > 0 ? j - 1 : 0;
  c->MacroList.Select(s);
  CurrentMacro = s;
  if (c->MacroList.Count() == 0) {
    c->MacroNameEdit.SetText("");
    c->RepeatCountEdit.SetText("1");
    c->RepeatCountEdit.SetEnabled(false);
  } else {
    c->MacroNameEdit.SetText(c->MacroList.Line(s));
  }

  MacroRecord& last = MacroTable[count - 1];
  last.SetRepeatMode(0);
  last.SetRepeatCount(1);
  last.SetEventCount(0);
  MacroCount = static_cast<std::int16_t>(std::max(count - 1, 0));
  MacroTableChanged();
  FollowMacroDelete(j, count, ConfigFilePath);
  driver.MouseProfile.FollowMacroDelete(j, count);
  ShowMacroEvents(s);
}

void SetRepeatCount() {
  MacroPageControls* c = MacroPage.Controls;
  if (!c) return;
  int n = WToI(c->RepeatCountEdit.Text());
  if (n < 1) {
    n = 1;
    c->RepeatCountEdit.SetText("1");
  } else if (n > MaxRepeatCount) {
    n = MaxRepeatCount;
    c->RepeatCountEdit.SetText("65535");
  }
  if (IsMacroSlot(CurrentMacro)) MacroTable[CurrentMacro].SetRepeatCount(static_cast<std::uint16_t>(n));
  MacroTableChanged();
}

void ToggleRepeatMode() {
  MacroPageControls* c = MacroPage.Controls;
  if (!c || !IsMacroSlot(CurrentMacro)) return;
  MacroRecord& macro = MacroTable[CurrentMacro];
  if (macro.RepeatMode() == 0) {
    macro.SetRepeatMode(1);
    c->RepeatCountEdit.SetText(std::to_string(macro.RepeatCount()));
    c->RepeatCountEdit.SetEnabled(true);
  } else {
    macro.SetRepeatMode(0);
    c->RepeatCountEdit.SetText("1");
    c->RepeatCountEdit.SetEnabled(false);
  }
  MacroTableChanged();
  RequestRepaint();
}

}  // namespace korvane
