// The main window's message filter: every key and pointer event of the main window and of its
// child controls passes it before they see it (one filter on the application, taking the
// window's events at the window, before Qt hands them to a widget).
//
//   while recording      every key press and release goes to the recorder and to nothing else.
//                        X repeats a held key as a release and a press with one timestamp: a
//                        release waits (at most ReleaseWait, or until the next key or button
//                        event) for such a press, and the pair is dropped; a repeated press
//                        alone (detectable auto-repeat) is the recorder's duplicate. The wait
//                        changes no delay: the key's own timestamp is recorded
//   otherwise            Escape and Enter presses without Alt are dropped (but Escape still
//                        closes open function lists, and the event list's delay editor takes
//                        its own, ending on their release), and F10 always; Ctrl+A on the event list
//                        opens its delay editor on a delay line (KeyboardEditStep) and is dropped
//                        on any other line
//   the window hidden or minimised during a recording: the recording ends (MacroRecorder::End), as
//                        the desktop has ended the window's keyboard grab
//   right-button release on the macro page, not recording: the right-click step of the event
//                        list (an open delay edit is ended first, keeping its text), and the
//                        event menu's command after it; what the step saw stays in the
//                        filter's event-menu record for the commands and the delay edit
//
// A key's message kind is the system-key kind while Alt is held (or is the key), and its code
// comes from the key's X keysym and keycode (platform/virtual_keys.h); 0 ("不可录制") where the
// desktop gives neither (Wayland, the offscreen platform).
#pragma once

#include <cstdint>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "macro/event_editing.h"
#include "macro/recorder.h"
#include "ui/qov_menu.h"

class QKeyEvent;
class QMouseEvent;

namespace korvane {

class CQOV_GMouseDlg;

// How long a recorded release waits for the press that would make it an auto-repeat; X sends the
// two together.
constexpr int ReleaseWait = 25;  // ms

// The event list's context menu as a table, its texts as written (translated when loaded).
const MenuResource& EventMenuTable();

class MessagePreFilter : public QObject {
 public:
  explicit MessagePreFilter(CQOV_GMouseDlg& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

  // The event list's context menu: one entry "MENU_CN" whose sub-menu is what is shown.
  CQovMenu& EventMenu() { return eventMenu_; }
  // What the last right-click on the event list (or Ctrl+A on a delay line) saw.
  const EventMenuRecord& EventMenuRecorded() const { return menuRecord_; }

  // The window's destructor: its state goes before its native window, whose closing still sends
  // events through the filter; from then on the filter lets every event pass.
  void ForgetWindow() { page_ = nullptr; }

 private:
  bool FilterKey(const QKeyEvent& event);
  bool RecordKey(const QKeyEvent& event, KeyMessage kind);
  // The waiting release, recorded now (while the recording still runs).
  void FlushRelease();
  void RightClick(const QMouseEvent& event);

  struct Release {
    KeyMessage kind;
    std::uint32_t code;
    std::uint32_t time;
    std::uint32_t xKeycode;
  };
  std::optional<Release> release_;
  QTimer releaseTimer_;

  QPointer<CQOV_GMouseDlg> window_;
  // The window's macro page, whose recorder takes the keys; null once the window goes.
  MacroPageState* page_;
  // The same window seen as a widget: its destructor closes its native window, which sends events
  // through this filter when it is a CQOV_GMouseDlg no more.
  QPointer<QWidget> widget_;
  CQovMenu eventMenu_;
  // The command chosen in the menu the last right-click opened; 0 for none.
  int chosen_ = 0;
  EventMenuRecord menuRecord_;
};

// Start-up: the filter made (with the owner-drawn event menu), installed on the application for
// the window's life and handed to the window, and the page recorder's keyboard capture bound to an
// active keyboard grab of the window.
MessagePreFilter* InstallMessagePreFilter(CQOV_GMouseDlg& window);

}  // namespace korvane
