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

namespace {

// The largest value the record's 16-bit count can hold; without this limit 70000 would be cast to
// 4464.
constexpr int MaxRepeatCount = 65535;

}  // namespace

void ImportMacros(MacroPageState& page) {
  std::optional<std::filesystem::path> path = ChooseImportFile();
  if (!path || !ImportMacroFile(page, *path)) return;
  RefreshMacroList(page);
  RequestRepaint();
}

void ExportMacros() {
  if (std::optional<std::filesystem::path> path = ChooseExportFile()) SaveMacroFile(*path);
}

void AddMacro(MacroPageState& page) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c) return;
  std::string text = c->MacroNameEdit.Text();
  c->MacroList.Focus();
  const int count = MacroCount;
  if (text.empty()) return;

  const std::u16string name = CutMacroName(Utf16FromUtf8(text));
  if (const int existing = count > 0 ? FindMacroByName(name) : 0; existing != count) {
    page.CurrentMacro = existing;
    c->MacroList.Select(existing);
    return TellMacroUser(page, ExistingMacroMessage, Utf8FromUtf16(name));
  }
  if (count >= MacroSlotCount) return TellMacroUser(page, MacroTableFullMessage, std::to_string(MacroSlotCount));

  page.CurrentMacro = count;
  MacroTable[count].SetName(name);
  MacroTable[count].SetEventCount(0);
  c->EventList.Clear();
  // The counts under the list are the new macro's: none (the click on the item repaints).
  page.DownLineCount = 0;
  page.UpLineCount = 0;
  c->MacroList.Append(Utf8FromUtf16(name));
  MacroCount = static_cast<std::int16_t>(count + 1);
  MacroTableChanged(page);
  c->MacroList.Select(count);
}

void DeleteMacro(Driver& driver, MacroPageState& page) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c || c->MacroList.Count() == 0 || page.MacroPageRecorder.Recording()) return;
  int count = MacroCount;
  // Without a selection (or with a list that names more macros than the table holds) there is
  // no macro to delete.
  int j = c->MacroList.Selection();
  if (j < 0 || j >= count) return;

  for (int from = j + 1; from < count; ++from) CopyMacroRecord(MacroTable[from - 1], MacroTable[from]);

  c->MacroList.Delete(j);
  int s = j > 0 ? j - 1 : 0;
  c->MacroList.Select(s);
  page.CurrentMacro = s;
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
  MacroTableChanged(page);
  FollowMacroDelete(j, count, ConfigFilePath);
  driver.MouseProfile.FollowMacroDelete(j, count);
  ShowMacroEvents(page, s);
}

void SetRepeatCount(MacroPageState& page) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c) return;
  int n = WToI(c->RepeatCountEdit.Text());
  if (n < 1) {
    n = 1;
    c->RepeatCountEdit.SetText("1");
  } else if (n > MaxRepeatCount) {
    n = MaxRepeatCount;
    c->RepeatCountEdit.SetText("65535");
  }
  if (IsMacroSlot(page.CurrentMacro)) MacroTable[page.CurrentMacro].SetRepeatCount(static_cast<std::uint16_t>(n));
  MacroTableChanged(page);
}

void ToggleRepeatMode(MacroPageState& page) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c || !IsMacroSlot(page.CurrentMacro)) return;
  MacroRecord& macro = MacroTable[page.CurrentMacro];
  if (macro.RepeatMode() == 0) {
    macro.SetRepeatMode(1);
    c->RepeatCountEdit.SetText(std::to_string(macro.RepeatCount()));
    c->RepeatCountEdit.SetEnabled(true);
  } else {
    macro.SetRepeatMode(0);
    c->RepeatCountEdit.SetText("1");
    c->RepeatCountEdit.SetEnabled(false);
  }
  MacroTableChanged(page);
  RequestRepaint();
}

}  // namespace korvane
