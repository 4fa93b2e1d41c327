/*
 * Edits one line of a list box in place, through a line edit laid over it. Enter, Escape, focus
 * loss, a resize and a scroll all lead to EndEdit, which writes a changed text back and removes
 * the editor. Moving the focus away can enter EndEdit again while it runs, so it works from the
 * editor and line index held by the list.
 */
#include "ui/editable_list_box.h"

#include <QKeyEvent>

namespace korvane {
namespace {

// What a typed Ctrl+A gives as a character: the code 1.
bool IsCharacterCode1(const QKeyEvent& event) {
  return event.text() == QStringLiteral("\x01") ||
         (event.key() == Qt::Key_A && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

bool IsEndKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

}  // namespace

CEditHelper::CEditHelper(CEditableListBox* list) : QLineEdit(list->viewport()), list_(list) {
  setFrame(true);
  setFont(list->font());
}

void CEditHelper::keyPressEvent(QKeyEvent* event) {
  if (!IsEndKey(event->key())) return QLineEdit::keyPressEvent(event);
  pressedEndKey_ = event->key();
  event->accept();
}

void CEditHelper::keyReleaseEvent(QKeyEvent* event) {
  const int key = event->key();
  // Auto-repeat releases arrive while the key is still held down, so they do not end the edit.
  if (!IsEndKey(key) || key != pressedEndKey_ || event->isAutoRepeat()) return QLineEdit::keyReleaseEvent(event);
  pressedEndKey_ = 0;
  // EndEdit emits signals, and a slot may destroy the list together with this editor; the guarded
  // pointer shows whether the base class can still be called.
  QPointer<CEditHelper> self(this);
  list_->EndEdit(key != Qt::Key_Escape);
  if (self) QLineEdit::keyReleaseEvent(event);
}

void CEditHelper::focusOutEvent(QFocusEvent* event) {
  QPointer<CEditHelper> self(this);
  list_->EndEdit(true);
  if (self) QLineEdit::focusOutEvent(event);
}

CEditableListBox::CEditableListBox(QWidget* parent) : QListWidget(parent) { MakeListBox(*this); }

CEditableListBox::~CEditableListBox() { delete editor_.data(); }

void CEditableListBox::BeginEdit() {
  const QList<QListWidgetItem*> selected = selectedItems();
  const int sel = selected.isEmpty() ? -1 : row(selected.first());
  QRect r = sel >= 0 ? visualItemRect(item(sel)) : QRect();
  r.adjust(0, -2, 0, 2);
  auto* editor = new CEditHelper(this);
  editor_ = editor;
  editor->setGeometry(r);
  editor->setText(sel >= 0 ? item(sel)->text() : QString());
  editor->selectAll();
  editor->show();
  editor->setFocus();
  editIndex_ = sel;
}

void CEditableListBox::EndEdit(bool keep) {
  CEditHelper* editor = editor_;
  if (!editor) return;
  // On the second call the index is already -1, so the focus loss after Escape writes nothing
  // back.
  if (keep && editIndex_ != -1 && editIndex_ < count()) {
    const QString old = item(editIndex_)->text();
    const QString edited = editor->text();
    if (edited != old) {
      // takeItem gives up ownership, so the old item is deleted here.
      delete takeItem(editIndex_);
      insertItem(editIndex_, edited);
      setCurrentRow(editIndex_);
      emit ItemChanged(editIndex_, old);
    }
  }
  editIndex_ = -1;
  // The editor loses the focus as it goes: its focus loss ends the edit a second time from here.
  if (editor->hasFocus()) setFocus();
  // False when the setFocus above has already run EndEdit to its end from within.
  if (editor_ == editor) {
    editor_ = nullptr;
    editor->hide();
    // Its own key or focus handler may be running: it goes once that has returned.
    editor->deleteLater();
  }
  emit EditFinished();
}

void CEditableListBox::keyPressEvent(QKeyEvent* event) {
  if (IsCharacterCode1(*event)) BeginEdit();
  QListWidget::keyPressEvent(event);
}

void CEditableListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  EndEdit(true);
}

void CEditableListBox::scrollContentsBy(int dx, int dy) {
  EndEdit(true);
  QListWidget::scrollContentsBy(dx, dy);
}

void MakeListBox(QListWidget& list) {
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  // Sorting would move a replaced line away from the index EndEdit inserts it at.
  list.setSortingEnabled(false);
  list.setFrameShape(QFrame::NoFrame);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Scrolled by whole lines, so that the scroll position counts lines.
  list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list.setUniformItemSizes(true);
}

}  // namespace korvane
