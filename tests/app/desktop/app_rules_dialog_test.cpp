// The application rules dialog, worked through its controls on the offscreen platform: rules added
// by name and from the application that was in front, changed, removed, the default chosen, and
// what OK, Cancel and a failed write leave in apps.ini.
#include "app/desktop/app_rules_dialog.h"

#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "support/test_folder.h"
#include "ui/control_colours.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;


// Holds one open dialog per test together with what it told the user and what was logged. Tests
// act through the dialog's named controls and then compare the list, the messages and the file.
class AppRulesDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = FreshTestFolder("app_rules_dialog") / AppRulesFileName;
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    // The dialog goes first, while the messages_ its callback writes to still exists; the log sink
    // is taken away next because it too holds this fixture's address.
    dialog_.reset();
    SetLogSink({});
  }

  // The list is filled from the rules passed in, so a test that starts from an existing file saves
  // one first and passes LoadAppRules(file_).
  AppRulesDialog& Open(const AppRules& rules, const std::string& last = {}, const QString& limitation = {}) {
    dialog_ = std::make_unique<AppRulesDialog>(nullptr, file_, rules, last, limitation,
                                               [this](QWidget*, const QString& text) { messages_.push_back(text); });
    // show() returns at once, where exec() would keep the test waiting in the dialog's own loop;
    // the outcome is read from result() later.
    dialog_->show();
    return *dialog_;
  }
  template <typename T>
  T* Control(const char* name) {
    // Found by type and object name, so these names are shared with the dialog and have to change
    // in both places.
    T* control = dialog_->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // The list as it shows: "application|profile" a row.
  std::vector<QString> Rows() {
    std::vector<QString> rows;
    auto* list = Control<QTreeWidget>("rules");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows.push_back(list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1));
    return rows;
  }
  // Adds a rule the way a user does: name, profile, button. It leaves the profile chosen, and the
  // next add without a choice of its own takes that one.
  void Type(const QString& name, int profile) {
    auto* field = Control<QLineEdit>("application");
    // Choosing a row puts its name in this field and keyClicks adds to what is there, so the field
    // is emptied first.
    field->clear();
    QTest::keyClicks(field, name);
    auto* choice = Control<QComboBox>("profile");
    choice->setCurrentIndex(choice->findData(profile));
    Control<QPushButton>("add")->click();
  }
  void Choose(int row) {
    auto* list = Control<QTreeWidget>("rules");
    list->setCurrentItem(list->topLevelItem(row));
  }

  fs::path file_;
  std::unique_ptr<AppRulesDialog> dialog_;
  std::vector<QString> messages_;
  std::vector<std::string> log_;
};

TEST_F(AppRulesDialogTest, AddsRemovesSetsTheDefaultAndSavesOnOk) {
  Open(AppRules{0, {{"firefox", 2}, {"Steam", 3}}}, "org.kde.dolphin");
  EXPECT_EQ(Rows(), (std::vector<QString>{"firefox|配置 2", "Steam|配置 3"}));

  Type("gimp", 4);
  Control<QPushButton>("addLast")->click();  // with the profile still chosen: 4
  // The same name in another case changes its rule in place.
  Type("FIREFOX", 5);
  // Row 1 is still Steam: FIREFOX took over row 0, and gimp and org.kde.dolphin were put at the
  // end.
  Choose(1);
  EXPECT_EQ(Control<QLineEdit>("application")->text(), "Steam");
  EXPECT_EQ(Control<QComboBox>("profile")->currentData().toInt(), 3);
  Control<QPushButton>("remove")->click();
  auto* other = Control<QComboBox>("defaultProfile");
  other->setCurrentIndex(other->findData(1));

  EXPECT_EQ(Rows(), (std::vector<QString>{"FIREFOX|配置 5", "gimp|配置 4", "org.kde.dolphin|配置 4"}));
  EXPECT_FALSE(fs::exists(file_)) << "written before OK";
  Control<QPushButton>("ok")->click();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(LoadAppRules(file_), (AppRules{1, {{"FIREFOX", 5}, {"gimp", 4}, {"org.kde.dolphin", 4}}}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(log_.empty());
}

TEST_F(AppRulesDialogTest, RemoveAndAddWaitForSomethingToWorkOn) {
  Open(AppRules{0, {{"firefox", 2}}});
  EXPECT_FALSE(Control<QPushButton>("remove")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("add")->isEnabled());
  Choose(0);
  EXPECT_TRUE(Control<QPushButton>("remove")->isEnabled());
  Control<QPushButton>("remove")->click();
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(Control<QPushButton>("remove")->isEnabled());
  // Enter in the name field adds the rule and leaves the dialog open.
  QTest::keyClicks(Control<QLineEdit>("application"), "krita");
  EXPECT_TRUE(Control<QPushButton>("add")->isEnabled());
  QTest::keyClick(Control<QLineEdit>("application"), Qt::Key_Return);
  // With the profile of the rule chosen last.
  EXPECT_EQ(Rows(), std::vector<QString>{"krita|配置 2"});
  EXPECT_TRUE(dialog_->isVisible());
  // Return in a QDialog would normally press its default button. Had it reached OK here, the
  // dialog would be closed and the file written.
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(AppRulesDialogTest, ANameTheFileCannotHoldIsToldAndNotAdded) {
  Open(AppRules{});
  // In ini syntax = ends the name, [ opens a section and ; starts a comment, and a leading blank
  // is easily lost, so none of these can be relied on to read back as typed.
  for (const QString& name : {QString("a=b"), QString(" firefox"), QString("[x]"), QString(";x")}) {
    messages_.clear();
    Type(name, 2);
    ASSERT_EQ(messages_.size(), 1u) << name.toStdString();
    EXPECT_TRUE(messages_[0].contains(name)) << messages_[0].toStdString();
  }
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(dialog_->Rules(), AppRules{});
}

TEST_F(AppRulesDialogTest, AFailedSaveIsToldAndKeepsTheDialogAndItsRules) {
  ASSERT_TRUE(SaveAppRules(file_, AppRules{0, {{"firefox", 2}}}));
  const std::string before = ReadFile(file_);
  // Without write permission the save fails with EACCES, the error the message must name.
  // Permission bits do not hold root back, so this needs an ordinary user.
  ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
  Open(LoadAppRules(file_));
  Type("gimp", 3);
  Control<QPushButton>("ok")->click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QString::fromStdString(file_.string()))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << messages_[0].toStdString();
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_NE(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(ReadFile(file_), before);
  // The edit that could not be saved is still in the list: firefox from the file and gimp typed
  // since.
  EXPECT_EQ(Rows(), (std::vector<QString>{"firefox|配置 2", "gimp|配置 3"}));

  // Once the file can be written, the same OK saves what was edited.
  ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
  Control<QPushButton>("ok")->click();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(LoadAppRules(file_), (AppRules{0, {{"firefox", 2}, {"gimp", 3}}}));
}

TEST_F(AppRulesDialogTest, CancelKeepsTheFile) {
  ASSERT_TRUE(SaveAppRules(file_, AppRules{3, {{"firefox", 2}}}));
  const std::string before = ReadFile(file_);
  Open(LoadAppRules(file_));
  EXPECT_EQ(Control<QComboBox>("defaultProfile")->currentData().toInt(), 3);
  Choose(0);
  // An edit is made first, so that an unchanged file shows that Cancel dropped it.
  Control<QPushButton>("remove")->click();
  Control<QPushButton>("cancel")->click();
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(ReadFile(file_), before);
}

struct SessionCase {
  const char* name;
  std::string last;
  QString limitation;
  bool addLastEnabled;
  QString addLastText;
};

const SessionCase SessionCases[] = {
    {"FollowedAndKnown", "firefox", {}, true, "添加之前在前台的应用程序：firefox"},
    // A name is shown as it is: an '&' stays an '&', not a shortcut.
    {"AmpersandInTheName", "R&D Tool", {}, true, "添加之前在前台的应用程序：R&&D Tool"},
    {"NothingInFrontYet", {}, {}, false, "添加之前在前台的应用程序（未知）"},
    {"GnomeOnWayland", {}, "GNOME 不告诉其他程序哪个应用程序在前台", false, "添加之前在前台的应用程序（未知）"},
};

class AppRulesDialogSession : public AppRulesDialogTest, public testing::WithParamInterface<SessionCase> {};

TEST_P(AppRulesDialogSession, OffersTheApplicationInFrontAndSaysWhyNoneCanBeFollowed) {
  const SessionCase& c = GetParam();
  Open(AppRules{}, c.last, c.limitation);
  auto* addLast = Control<QPushButton>("addLast");
  EXPECT_EQ(addLast->isEnabled(), c.addLastEnabled);
  EXPECT_EQ(addLast->text(), c.addLastText);
  auto* why = dialog_->findChild<QLabel*>("limitation");
  // The label may be missing or hidden when there is no limitation; both pass. isVisible() can
  // only be true because Open has shown the dialog.
  EXPECT_EQ(why != nullptr && why->isVisible(), !c.limitation.isEmpty());
  if (why) {
    EXPECT_EQ(why->text(), c.limitation);
  }
}

// gtest takes only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, AppRulesDialogSession, testing::ValuesIn(SessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRulesDialogTest, WearsTheWindowsColours) {
  Open(AppRules{0, {{"firefox", 2}}});
  auto* list = Control<QTreeWidget>("rules");
  EXPECT_EQ(list->palette().color(QPalette::Base), ControlBackground);
  EXPECT_EQ(list->palette().color(QPalette::Text), ControlText);
  // What is drawn: the list's background is the window's black.
  const QImage picture = list->viewport()->grab().toImage();
  // A pixel close to the bottom right corner, away from the text of the only row at the top.
  EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), ControlBackground);
}

}  // namespace
}  // namespace korvane
