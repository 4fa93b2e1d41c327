// The event list of the macro page: a single-selection list box that keeps its lines in the order
// they were added, with a vertical scroll bar when they do not fit, no frame, and the window's
// white-on-black colours and font; and an in-place editor for one line.
//
//   BeginEdit     (Ctrl+A, the character code 1, or the event menu's modify delay) an editor over
//                 the selected line, 2 px taller at top and bottom, its text all selected, with
//                 the focus
//   Enter         ends the edit keeping the text: a changed text replaces the line, which stays
//                 selected
//   Escape        ends it discarding the text
//                 (both at the key's release, and only for a key whose press the editor received:
//                 the release of the Return that chose the menu's modify delay is not the editor's)
//   focus loss    ends it keeping the text; so do a resize and a scroll of the list
//
// Every end tells EditFinished. The editor goes with the focus: an edit ended by Enter or Escape
// ends a second time through that focus loss, which keeps nothing but tells EditFinished again.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

namespace korvane {

class CEditableListBox;

// The editor: Enter and Escape are acted on at their release, as the keys come up, when their
// press came to the editor. Their presses end here: they never reach the window behind.
class CEditHelper : public QLineEdit {
 public:
  explicit CEditHelper(CEditableListBox* list);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CEditableListBox* list_;
  // The Enter, Return or Escape whose press the editor received, until its release; 0 for none.
  int pressedEndKey_ = 0;
};

class CEditableListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CEditableListBox(QWidget* parent);
  ~CEditableListBox() override;

  // Opens the editor on the selected line (on no line without a selection), whether or not an
  // edit is open: an open editor is replaced by the new one.
  void BeginEdit();
  // Ends an open edit; keep: a changed text replaces the line. Nothing without an open editor.
  void EndEdit(bool keep);

  // The line being edited, -1 when none; the editor while an edit is open.
  int EditIndex() const { return editIndex_; }
  CEditHelper* Editor() const { return editor_; }

 signals:
  // After every end of an edit, also a discarded one.
  void EditFinished();
  // A kept edit changed line index, which held oldText.
  void ItemChanged(int index, const QString& oldText);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QPointer<CEditHelper> editor_;
  int editIndex_ = -1;
};

// The list-box look both lists of the macro page share (MacroList is a plain list box).
void MakeListBox(QListWidget& list);

}  // namespace korvane
