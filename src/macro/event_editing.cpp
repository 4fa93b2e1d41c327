/*
 * Turns a click or key on the event list into a change of MacroTable. RightClickStep or
 * KeyboardEditStep first fills the EventMenuRecord; EventMenuCommand then inserts, deletes or
 * opens the editor, and ApplyEditedDelay stores the edited text using that record. The macro
 * changes first, then ShowMacroEvents rebuilds the list from it, then MacroTableChanged is called.
 * page.EventListLine is shared by these steps: it picks the line selected after a rebuild and the
 * line whose text an edit reads.
 */
#include "macro/event_editing.h"

#include <algorithm>
#include <string>

#include "device/window_hooks.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "platform/ini/decimal_text.h"

namespace korvane {
namespace {

// The last slot a menu command may name: a macro list line beyond it counts as it.
constexpr int LastMenuMacro = MacroSlotCount - 1;

// A delay is two bytes of milliseconds.
constexpr std::int32_t MaxDelay = 65535;

bool CommandsAllowed(MacroPageState& page, const EventMenuRecord& menu) {
  return !page.MacroPageRecorder.Recording() && IsMacroSlot(menu.macro);
}

// The delay moves along with the code and action, so a shifted event keeps its own pause.
void CopyEvent(MacroRecord& macro, int to, int from) {
  macro.SetEvent(to, macro.EventCode(from), macro.EventAction(from), macro.Delay(from));
}

void InsertAt(MacroPageState& page, const EventMenuRecord& menu, const InsertCommand& command) {
  MacroPageControls* c = page.MacroPage.Controls;
  const int before = MacroTable[menu.macro].EventCount();
  if (command.after && c && c->EventList.Count() > 0) {
    InsertMouseEvent(page, menu.macro, menu.event + 1, command.code, command.action);
  } else if (command.after) {
    InsertMouseEvent(page, menu.macro, 0, command.code, command.action);
    page.EventListLine = 0;
  } else {
    InsertMouseEvent(page, menu.macro, menu.event, command.code, command.action);
  }
  ShowMacroEvents(page, menu.macro);
  // A full macro refused the event.
  if (MacroTable[menu.macro].EventCount() != before) MacroTableChanged(page);
}

}  // namespace

int ClickedLine(const EventListClick& click) {
  if (click.lineHeight == 0) return 0;
  return (click.lineHeight * click.scroll - click.top + click.y) / click.lineHeight;
}

void RightClickStep(MacroPageState& page, EventMenuRecord& menu, const EventListClick& click,
                    const std::function<void()>& showMenu) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c) return;
  const int line = ClickedLine(click);
  page.EventListLine = line;
  c->EventList.Select(line);
  menu.lineCount = c->EventList.Count();
  if (click.inside && (line < menu.lineCount || menu.lineCount == 0) && showMenu) showMenu();
  menu.listLine = c->EventList.Selection();
  menu.macro = std::min(c->MacroList.Selection(), LastMenuMacro);
  // Without a selection this is -1 / 2, which truncates to 0, the position an empty list needs.
  menu.event = menu.listLine / 2;
}

void EventMenuCommand(MacroPageState& page, const EventMenuRecord& menu, int id) {
  if (id == ModifyDelayCommand) return ModifyDelay(page, menu);
  if (id == DeleteEventCommand) return DeleteEvent(page, menu);
  auto it = std::find_if(InsertCommands.begin(), InsertCommands.end(),
                         [id](const InsertCommand& command) { return command.id == id; });
  if (it == InsertCommands.end() || !CommandsAllowed(page, menu)) return;
  InsertAt(page, menu, *it);
}

void InsertMouseEvent(MacroPageState& page, int i, int pos, std::uint8_t code, std::uint8_t action) {
  if (!IsMacroSlot(i)) return;
  MacroRecord& macro = MacroTable[i];
  const int n = macro.EventCount();
  if (n >= MaxInsertedEvents) {
    ShowMessageBox(OverflowMessage);
    return;
  }
  macro.SetEventCount(static_cast<std::uint8_t>(n + 1));
  // A position past the events (the list showed another macro) appends instead of leaving a gap.
  pos = std::clamp(pos, 0, n);
  // Runs from the end down so that no event is overwritten before it is copied: with n = 3 and pos
  // = 1, event 2 goes to 3, then 1 to 2.
  for (int k = n; k > pos; --k) CopyEvent(macro, k, k - 1);
  page.EventListLine += 2;
  macro.SetEvent(pos, code, action, InsertedEventDelay);
}

void DeleteEvent(MacroPageState& page, const EventMenuRecord& menu) {
  if (!CommandsAllowed(page, menu)) return;
  MacroRecord& macro = MacroTable[menu.macro];
  const int n = macro.EventCount();
  const int m = n > 0 ? n - 1 : 0;
  macro.SetEventCount(static_cast<std::uint8_t>(m));
  // Runs upwards: with 4 events and event 1 deleted, 2 goes to 1, then 3 to 2. For an event at or
  // past the new count nothing is copied, and the lower count alone drops the last one.
  for (int k = std::max(menu.event, 0); k < m; ++k) CopyEvent(macro, k, k + 1);
  page.EventListLine = page.EventListLine > 2 ? page.EventListLine - 2 : 0;
  ShowMacroEvents(page, menu.macro);
  MacroTableChanged(page);
}

void ModifyDelay(MacroPageState& page, const EventMenuRecord& menu) {
  if (!CommandsAllowed(page, menu) || menu.lineCount == 0) return;
  if (page.EventListLine > 0 && page.EventListLine % 2 == 1 && page.MacroPage.BeginEventEdit)
    page.MacroPage.BeginEventEdit();
}

std::optional<std::uint16_t> EditedDelayValue(std::string_view text) {
  if (const std::size_t ms = text.find("ms"); ms != std::string_view::npos) text = text.substr(0, ms);
  const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view number = text.substr(start);
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  // Text without a digit here is refused before WToI sees it, so it cannot be stored as a delay.
  // "-5" passes this test and is refused by its value below.
  if (number.empty() || number.front() < '0' || number.front() > '9') return std::nullopt;
  // WToI saturates: a number of any length is read as at least 65535.
  const std::int32_t v = WToI(text);
  if (v < 0) return std::nullopt;
  return static_cast<std::uint16_t>(std::min<std::int32_t>(v, MaxDelay));
}

void ApplyEditedDelay(MacroPageState& page, const EventMenuRecord& menu) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c || !IsMacroSlot(menu.macro)) return;
  // The text is taken before ShowMacroEvents clears the list. A line outside the list gives empty
  // text, which EditedDelayValue refuses.
  const std::string t = page.EventListLine >= 0 && page.EventListLine < c->EventList.Count()
                            ? c->EventList.Line(page.EventListLine)
                            : std::string();
  bool changed = false;
  if (menu.event >= 0 && menu.event < MacroEventSlots) {
    MacroRecord& macro = MacroTable[menu.macro];
    if (const std::optional<std::uint16_t> delay = EditedDelayValue(t)) {
      changed = macro.Delay(menu.event) != *delay;
      macro.SetDelay(menu.event, *delay);
    }
  }
  ShowMacroEvents(page, menu.macro);
  // A discarded edit, and the second end of a kept one, store the same delay again: no write.
  if (changed) MacroTableChanged(page);
}

bool KeyboardEditStep(MacroPageState& page, EventMenuRecord& menu) {
  MacroPageControls* c = page.MacroPage.Controls;
  if (!c || page.MacroPageRecorder.Recording()) return false;
  const int line = c->EventList.Selection();
  if (line < 0 || line % 2 == 0) return false;
  page.EventListLine = line;
  menu.lineCount = c->EventList.Count();
  menu.listLine = line;
  menu.macro = std::min(c->MacroList.Selection(), LastMenuMacro);
  menu.event = line / 2;
  return IsMacroSlot(menu.macro);
}

}  // namespace korvane
