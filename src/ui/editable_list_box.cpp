#include "ui/editable_list_box.h"

namespace korvane {

CEditableListBox::CEditableListBox(QWidget* parent) : QListWidget(parent) { MakeListBox(*this); }

void MakeListBox(QListWidget& list) {
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setSortingEnabled(false);
  list.setFrameShape(QFrame::NoFrame);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list.setUniformItemSizes(true);
}

}  // namespace korvane
