// The macro page's four standard controls: created with the page, destroyed when it is left.
//
//   control          widget             id      rectangle        look
//   RepeatCountEdit  QLineEdit          10004   ControlRects[0]  centred text, no frame
//   MacroNameEdit    QLineEdit          10000   ControlRects[1]  centred text, no frame
//   MacroList        QListWidget        10001   ControlRects[2]  list box: one selection, scroll bar
//   EventList        CEditableListBox   10002   ControlRects[3]  the same
//
// All four take the window's white-on-black colours and font (ui/control_colours.h). A fresh
// control is empty: what the page shows comes from RefreshMacroList. The event list's editor opens
// from the event menu's modify delay, and each end of it applies the edited delay.
#include "app/window/main_window.h"
#include "app/window/message_pre_filter.h"
#include "macro/event_editing.h"
#include "macro/event_list.h"
#include "skin/layout.h"
#include "ui/editable_list_box.h"

namespace korvane {
namespace {

QRect Placed(const SkinLayout& skin, ControlIndex c) {
  const ControlRect& r = skin.ControlRects[c];
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QLineEdit* MakeEdit(QWidget& window, const SkinLayout& skin, ControlIndex c) {
  auto* edit = new QLineEdit(&window);
  edit->setObjectName(QString::number(ControlIds[c]));
  edit->setAlignment(Qt::AlignCenter);
  edit->setFrame(false);
  edit->setGeometry(Placed(skin, c));
  edit->show();
  return edit;
}

template <typename List>
List* MakeList(QWidget& window, const SkinLayout& skin, ControlIndex c) {
  auto* list = new List(&window);
  list->setObjectName(QString::number(ControlIds[c]));
  MakeListBox(*list);
  list->setGeometry(Placed(skin, c));
  list->show();
  return list;
}

}  // namespace

void CQOV_GMouseDlg::SetMessageFilter(MessagePreFilter* filter) { messageFilter_ = filter; }

void CQOV_GMouseDlg::CreateMacroControls() {
  if (state_.macro.MacroPage.Controls == &controls_) return;
  repeatCountEdit_.Bind(MakeEdit(*this, state_.skin, RepeatCountEditIndex));
  macroNameEdit_.Bind(MakeEdit(*this, state_.skin, MacroNameEditIndex));
  QListWidget* macroList = MakeList<QListWidget>(*this, state_.skin, MacroListIndex);
  macroList_.Bind(macroList);
  CEditableListBox* eventList = MakeList<CEditableListBox>(*this, state_.skin, EventListIndex);
  eventList_.Bind(eventList);
  // Every end of a delay edit, kept or not, stores the line's number as the delay.
  connect(eventList, &CEditableListBox::EditFinished, this, [this] {
    if (messageFilter_) ApplyEditedDelay(state_.macro, messageFilter_->EventMenuRecorded());
  });
  state_.macro.MacroPage.BeginEventEdit = [list = QPointer<CEditableListBox>(eventList)] {
    if (list) list->BeginEdit();
  };
  // The user's own selection changes only: the macro page's code selects with signals blocked.
  connect(macroList, &QListWidget::itemSelectionChanged, this, [this] { SelectMacro(state_.macro); });
  state_.macro.MacroPage.Controls = &controls_;
}

void CQOV_GMouseDlg::DestroyMacroControls() {
  if (state_.macro.MacroPage.Controls == &controls_) state_.macro.MacroPage = {};
  delete repeatCountEdit_.Widget();
  delete macroNameEdit_.Widget();
  delete macroList_.Widget();
  delete eventList_.Widget();
}

}  // namespace korvane
