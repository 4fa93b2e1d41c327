// The macro page's Qt widgets behind the control interface of macro/macro_page.h. A control object
// outlives its widget: the widget exists only while the macro page is shown, and without one the
// object reads as empty and ignores changes. Changes made through the interface raise no widget
// signals, so only the user's own selection changes reach the window.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include "macro/macro_page.h"

namespace korvane {

class LineEditControl : public EditControl {
 public:
  void Bind(QLineEdit* widget) { widget_ = widget; }
  QLineEdit* Widget() const { return widget_; }

  std::string Text() const override;
  void SetText(std::string_view text) override;
  void SetEnabled(bool enabled) override;

 private:
  QPointer<QLineEdit> widget_;
};

class ListWidgetControl : public ListControl {
 public:
  // An event list shows the key name of a key without a code in the program's language.
  enum class Lines { AsGiven, EventLines };
  explicit ListWidgetControl(Lines lines = Lines::AsGiven) : lines_(lines) {}

  void Bind(QListWidget* widget) { widget_ = widget; }
  QListWidget* Widget() const { return widget_; }

  int Count() const override;
  std::string Line(int index) const override;
  void Append(std::string_view text) override;
  void Delete(int index) override;
  void Clear() override;
  int Selection() const override;
  void Select(int index) override;
  void Focus() override;

 private:
  Lines lines_;
  QPointer<QListWidget> widget_;
};

}  // namespace korvane
