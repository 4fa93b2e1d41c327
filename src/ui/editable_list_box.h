// The event list of the macro page: a single-selection list box that keeps its lines in the order
// they were added, with a vertical scroll bar when they do not fit, no frame, and the window's
// white-on-black colours and font.
#pragma once

#include <QListWidget>

namespace korvane {

class CEditableListBox : public QListWidget {
 public:
  explicit CEditableListBox(QWidget* parent);
};

// The list-box look both lists of the macro page share (MacroList is a plain list box).
void MakeListBox(QListWidget& list);

}  // namespace korvane
