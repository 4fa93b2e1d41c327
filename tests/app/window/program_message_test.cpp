// The program's message boxes and questions show their text as text: names in them come from other
// programs (a window's WM_CLASS in the rules dialog's refusal) and from the user's files, and a
// name that looks like markup must neither restyle the box nor put a live link in it.
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include <QApplication>
#include <gtest/gtest.h>

#include "app/window/platform_services.h"

namespace korvane {
namespace {

const QString Markup = QStringLiteral(
    "“<h1 style='color:red'>HTML</h1><a href='https://example.invalid/'>click me</a>” cannot be stored");

struct Seen {
  bool shown = false;
  Qt::TextFormat format = Qt::AutoText;
  QString labelText;
  Qt::TextFormat labelFormat = Qt::AutoText;
};

// Runs open, which shows a modal box, and reads the box once it is up; then closes it.
Seen WhatTheBoxShows(const std::function<void()>& open) {
  Seen seen;
  std::function<void()> look = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(10, look);
      return;
    }
    seen.shown = true;
    seen.format = box->textFormat();
    // The label the box draws its text with.
    for (QLabel* label : box->findChildren<QLabel*>())
      if (label->text().contains(QStringLiteral("click me"))) {
        seen.labelText = label->text();
        seen.labelFormat = label->textFormat();
      }
    box->reject();
  };
  QTimer::singleShot(0, look);
  open();
  return seen;
}

TEST(ProgramMessage, AMessageShowsMarkupAsText) {
  const Seen seen = WhatTheBoxShows([] { ShowProgramMessage(nullptr, Markup); });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.labelFormat, Qt::PlainText);
  EXPECT_EQ(seen.labelText, Markup);
}

TEST(ProgramMessage, AQuestionShowsMarkupAsText) {
  bool answer = true;
  const Seen seen = WhatTheBoxShows([&] { answer = AskProgramQuestion(nullptr, Markup, QStringLiteral("OK")); });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.labelFormat, Qt::PlainText);
  EXPECT_EQ(seen.labelText, Markup);
  EXPECT_FALSE(answer);  // closed without the confirming button
}

}  // namespace
}  // namespace korvane
