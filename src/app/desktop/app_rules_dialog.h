// The application rules dialog, opened from the window's menu: which profile the mouse takes while
// an application is in front (apps.ini, profile/app_rules.h), in the window's colours.
//
//   a line on why applications cannot be followed here   (only when the caller gives one)
//   the rules: application | profile                     a row chosen fills the fields below
//   [Remove Rule]
//   application name  [Profile N v]  [Add]                 the same name in any case changes its rule
//   [Add the application that was in front: firefox]      disabled when that is unknown
//   Other applications: [Keep the current profile v | Profile 1..5]
//   [OK] [Cancel]
//
// OK writes the rules (SaveAppRules); a failed write is told and the dialog stays open with the
// rules as they were edited, so nothing is lost. Cancel and closing keep the file as it is.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/translatable_text.h"
#include "profile/app_rules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace korvane {

class AppRulesDialog : public QDialog {
  Q_OBJECT

 public:
  // How a message is shown: ShowProgramMessage unless a test records it.
  using MessageBox = std::function<void(QWidget* owner, const QString& text)>;

  // rules: what file holds now. lastApplication: the application in front before the dialog
  // opened, empty when unknown. limitation: why applications cannot be followed in this session,
  // empty when they can.
  AppRulesDialog(QWidget* owner, std::filesystem::path file, AppRules rules, const std::string& lastApplication,
                 const QString& limitation, MessageBox messageBox);

  // The rules as edited so far.
  const AppRules& Rules() const { return rules_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowRules();
  void ChooseRow();
  void AddRule(const QString& application);
  void RemoveChosenRule();
  void Save();

  std::filesystem::path file_;
  AppRules rules_;
  MessageBox messageBox_;
  QTreeWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* profile_ = nullptr;
  QPushButton* remove_ = nullptr;
  QComboBox* defaultProfile_ = nullptr;
  QCheckBox* notify_ = nullptr;
};

// Reads file and shows the dialog modally over owner; returns when it is closed. saved runs after
// the rules were written. A file that cannot be read is told and not opened for editing: a save
// would replace rules nobody saw.
void OpenAppRulesDialog(QWidget* owner, const std::filesystem::path& file, const std::string& lastApplication,
                        const QString& limitation, std::function<void()> saved);

}  // namespace korvane
