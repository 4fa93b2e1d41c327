/*
 * Puts a line edit and a list widget behind calls that take UTF-8 text and row numbers. Each call
 * checks the widget pointer first, so a null one reads as empty and ignores changes. Changes to
 * text, rows and selection block the widget's signals, so its slots don't take them for user
 * input.
 */
#include "ui/qt_controls.h"

#include <QCoreApplication>
#include <QSignalBlocker>

#include "platform/translatable_text.h"
#include "platform/virtual_keys.h"

namespace korvane {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

std::string LineEditControl::Text() const { return widget_ ? widget_->text().toStdString() : std::string(); }

void LineEditControl::SetText(std::string_view text) {
  if (!widget_) return;
  const QSignalBlocker quiet(widget_);
  widget_->setText(FromUtf8(text));
}

void LineEditControl::SetEnabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}

int ListWidgetControl::Count() const { return widget_ ? widget_->count() : 0; }

std::string ListWidgetControl::Line(int index) const {
  if (!widget_ || index < 0 || index >= widget_->count()) return {};
  return widget_->item(index)->text().toStdString();
}

void ListWidgetControl::Append(std::string_view text) {
  if (!widget_) return;
  const QSignalBlocker quiet(widget_);
  QString line = FromUtf8(text);
  if (lines_ == Lines::EventLines) {
    // Replaces the name wherever it occurs in the line, so Line can return other text than was
    // appended.
    line.replace(FromUtf8(UnrecordableKeyName),
                 QCoreApplication::translate(TextContext, std::string(UnrecordableKeyName).c_str()));
  }
  widget_->addItem(line);
}

void ListWidgetControl::Delete(int index) {
  if (!widget_ || index < 0 || index >= widget_->count()) return;
  const QSignalBlocker quiet(widget_);
  // takeItem hands the item's ownership to the caller, so without the delete it would leak.
  delete widget_->takeItem(index);
}

void ListWidgetControl::Clear() {
  if (!widget_) return;
  const QSignalBlocker quiet(widget_);
  widget_->clear();
}

int ListWidgetControl::Selection() const {
  if (!widget_) return -1;
  // The current row can outlast its selection, so the selected items are asked instead.
  const QList<QListWidgetItem*> selected = widget_->selectedItems();
  return selected.isEmpty() ? -1 : widget_->row(selected.first());
}

void ListWidgetControl::Select(int index) {
  if (!widget_) return;
  const QSignalBlocker quiet(widget_);
  if (index >= 0 && index < widget_->count()) {
    widget_->setCurrentRow(index);
    widget_->scrollToItem(widget_->item(index));
  } else {
    // Any index outside the rows, such as -1, deselects; clearSelection alone would leave the
    // current row set.
    widget_->clearSelection();
    widget_->setCurrentRow(-1);
  }
}

void ListWidgetControl::Focus() {
  if (widget_) widget_->setFocus();
}

}  // namespace korvane
