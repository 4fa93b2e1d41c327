/*
 * Rebuilds the macro page's lists from MacroTable instead of patching them. RefreshMacroList
 * selects a line and hands over to SelectMacro, which makes it CurrentMacro and calls
 * ShowMacroEvents, which calls AppendEventLines for each event in order. The key counters are
 * cleared by ShowMacroEvents and raised by AppendEventLines, so appending an event twice without a
 * refill would count it twice.
 */
#include "macro/event_list.h"

#include <algorithm>

#include "device/window_hooks.h"
#include "macro/key_names.h"
#include "macro/macro_page.h"
#include "macro/macro_record.h"
#include "macro/macro_table.h"

namespace korvane {

std::string DelayLineText(std::uint16_t delay) { return "    " + std::to_string(delay) + "ms"; }

void RefreshMacroList(MacroPageState& page) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c) return;
  c->MacroList.Clear();
  const int count = MacroCount;
  for (int i = 0; i < count; ++i) c->MacroList.Append(Utf8FromUtf16(MacroTable[i].Name()));
  if (count == 0) return;
  // A CurrentMacro below 0 would select nothing and show no macro: the first one is shown instead.
  const int s = std::clamp(page.CurrentMacro.get(), 0, std::max(c->MacroList.Count() - 1, 0));
  page.CurrentMacro = s;
  // SelectMacro reads the selection back from the list, so the line must be selected before the
  // call.
  c->MacroList.Select(s);
  SelectMacro(page);
}

void SelectMacro(MacroPageState& page) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c) return;
  const int s = c->MacroList.Selection();
  if (s < 0) return;
  page.CurrentMacro = s;
  c->MacroNameEdit.SetText(c->MacroList.Line(s));
  ShowMacroEvents(page, page.CurrentMacro);
}

void ShowMacroEvents(MacroPageState& page, int index) {
  MacroPageControls* c = page.MacroPage.Controls;
  // Returns before the counters are cleared, so those of a recording that goes on without the
  // controls survive.
  if (!c) return;
  page.DownLineCount = 0;
  page.UpLineCount = 0;
  c->EventList.Clear();
  // A list line beyond the 12 slots names no macro.
  if (!IsMacroSlot(index)) return;
  const MacroRecord& macro = MacroTable[index];
  const int count = macro.EventCount();
  if (count == 0) return;
  const bool recording = page.MacroPageRecorder.Recording();
  for (int k = 0; k < count; ++k) AppendEventLines(page, index, k, recording);
  if (macro.RepeatMode() == 1) {
    c->RepeatCountEdit.SetText(std::to_string(macro.RepeatCount()));
    c->RepeatCountEdit.SetEnabled(true);
  } else {
    c->RepeatCountEdit.SetText("1");
    c->RepeatCountEdit.SetEnabled(false);
  }
}

void AppendEventLines(MacroPageState& page, int index, int k, bool selectLast) {
  if (!IsMacroSlot(index) || k < 0 || k >= MacroEventSlots) return;
  const MacroRecord& macro = MacroTable[index];
  // Counted also while another page is shown: a recording goes on there, and its press limit
  // counts these.
  const std::uint8_t action = macro.EventAction(k);
  if (action == KeyDownAction) ++page.DownLineCount;
  if (action == KeyUpAction) ++page.UpLineCount;
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c) return;
  if (k > 0) c->EventList.Append(DelayLineText(macro.Delay(k - 1)));
  c->EventList.Append(EventLineText(macro.EventCode(k), action));
  RequestRepaint();
  // During a refill line EventListLine may not exist yet; the selection is repeated after each
  // event, so the last one settles it. With 3 events the list ends at 5 lines, 0 to 4.
  c->EventList.Select(selectLast ? c->EventList.Count() - 1 : page.EventListLine.get());
}

}  // namespace korvane
