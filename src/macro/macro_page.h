// The macro page's actions on the macro table, written against the four controls of the page
// through a narrow interface, so the window binds its own widgets and tests bind plain ones.
//
//   control          kind       id
//   MacroNameEdit    edit box   10000   name of a new macro
//   RepeatCountEdit  edit box   10004   repeat count of the selected macro
//   MacroList        list box   10001   macro names, single selection
//   EventList        list box   10002   events of the selected macro
//
// Everything here runs on the window thread. Texts are UTF-8; names are cut to the 19 code units
// the record holds before they are compared, stored or listed, so the list shows what is saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "macro/macro_state.h"
#include "platform/translatable_text.h"

namespace korvane {

class Driver;

class EditControl {
 public:
  virtual ~EditControl() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class ListControl {
 public:
  virtual ~ListControl() = default;
  virtual int Count() const = 0;
  virtual std::string Line(int index) const = 0;
  virtual void Append(std::string_view text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // The selected line, -1 when none.
  virtual int Selection() const = 0;
  // Selects a line; an index outside the list clears the selection.
  virtual void Select(int index) = 0;
  virtual void Focus() = 0;
};

struct MacroPageControls {
  EditControl& MacroNameEdit;
  EditControl& RepeatCountEdit;
  ListControl& MacroList;
  ListControl& EventList;
};

// The page as the window shows it. Message boxes, the file choosers and repaints go through the
// window's hooks (device/window_hooks.h).
struct MacroPageBinding {
  // The controls while the macro page is shown; null while it is not.
  MacroPageControls* Controls = nullptr;
  // Opens EventList's in-place editor on its selected line (the event editing's modify delay).
  std::function<void()> BeginEventEdit;
};

// The macro page's state below the window, the window's own (held in ui/window_state.h's
// WindowState) and handed by reference to every action here, the lists, the event editing and the
// macro file's window-side loads; a test builds a fresh one. Window thread (W) only: debug builds
// stop any other thread that touches it (device/window_thread_only.h).
//
//   name                  type                 writers                 readers        starts as
//   MacroPage             MacroPageBinding     W (binds its controls)  W              unbound
//   CurrentMacro          int32                W                       W              0
//   EventListLine         int32                W                       W              0
//   MacroPageRecorder     MacroRecorder        W (item 4, the window's W              not recording,
//                         (recorder.h: the     key messages, its end)                 nothing held,
//                         recording, held and                                         capture unbound
//                         last keys, the
//                         keyboard taken)
//   MacroTextTranslation  function             W (the window binds)    W (messages)   unbound
//   DownLineCount         int32                W (the event list)      W (painting)   0
//   UpLineCount           int32                W (the event list)      W (painting)   0
struct MacroPageState {
  MacroPageState() = default;
  MacroPageState(const MacroPageState&) = delete;
  MacroPageState& operator=(const MacroPageState&) = delete;

  MacroPageBinding MacroPage;
  // The macro selected in the macro list.
  WindowThreadOnly<std::int32_t> CurrentMacro = 0;
  // The line EventList selects after every refill (and the line the event editing works on).
  WindowThreadOnly<std::int32_t> EventListLine = 0;
  // The macro page's recorder; while it records, deleting and the event editing are refused.
  MacroRecorder MacroPageRecorder{*this};
  // The user's language for the macro file's messages, which name files and so are translated
  // before the names go in: bound by the window, unbound (the text as written) in tests.
  WindowThreadOnly<MacroTextTranslator> MacroTextTranslation = MacroTextTranslator();
  // The event list's counts of key-down and key-up lines, kept by the list as it fills and shown
  // under it.
  WindowThreadOnly<std::int32_t> DownLineCount = 0;
  WindowThreadOnly<std::int32_t> UpLineCount = 0;
};

// Every action below that edits the macro table writes Macro.dat at once (MacroTableChanged).
// An import is the exception: the chosen file stays where it is, and a wrong choice must not
// replace Macro.dat; the imported macros reach it with the next change.

// Item 0: load a chosen macro file into the table and show it. Macro.dat is not written.
void ImportMacros(MacroPageState& page);
// Item 1: save the table to a chosen file.
void ExportMacros();
// Item 2: a new macro named by MacroNameEdit; or the selection of the macro already so named, and
// the user told (ExistingMacroMessage); with twelve macros nothing, and the user told
// (MacroTableFullMessage).
void AddMacro(MacroPageState& page);

// "A macro named “%1” already exists; no new macro was made." (%1 the name as stored)
inline constexpr char ExistingMacroMessage[] = KORVANE_TEXT("korvane", "已有名为“%1”的宏，未新建宏。");
// "There are %1 macros, as many as there can be; no new macro was made." (%1 is 12)
inline constexpr char MacroTableFullMessage[] = KORVANE_TEXT("korvane", "已有 %1 个宏，宏已满，未新建宏。");
// Item 3: delete the selected macro; the macros after it move down one slot, and the buttons
// bound to macros follow them in memory, in the driver's profile in the mouse and in config.ini
// (profile/macro_bindings.h).
void DeleteMacro(Driver& driver, MacroPageState& page);
// Item 5: apply RepeatCountEdit (clamped to 1..65535) to the selected macro.
void SetRepeatCount(MacroPageState& page);
// Item 6: switch the selected macro between playing once and playing repeatCount times.
void ToggleRepeatMode(MacroPageState& page);

}  // namespace korvane
