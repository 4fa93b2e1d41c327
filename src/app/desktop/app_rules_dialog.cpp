/*
 * Edits a copy of the application rules in a modal dialog and writes it to the file only on OK.
 * The constructor lays out the widgets and connects them. Adding and removing change rules_ and
 * then rebuild the list from it, so that row i of the list stays rule i. The default profile and
 * the notify box go into rules_ as soon as they change. OpenAppRulesDialog is the way in: it reads
 * the file, runs the dialog and calls back after a successful save.
 */
#include "app/desktop/app_rules_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>
#include <utility>

#include "app/window/platform_services.h"
#include "ui/control_colours.h"

namespace korvane {
namespace {

constexpr int ProfileCount = 5;
// One grey for both the name field's frame and its placeholder text.
constexpr QColor FieldFrame(128, 128, 128);

// Looked up at each call. Without a translation for the text, Qt gives back the source, so the
// Chinese wording is shown.
QString Text(const char* source) { return QCoreApplication::translate(TextContext, source); }

QString ProfileName(int n) { return Text(KORVANE_TEXT("korvane", "配置 %1")).arg(n); }

}  // namespace

// The order matters: widgets are filled from rules_ first and connected after that, so that
// filling them does not count as an edit.
AppRulesDialog::AppRulesDialog(QWidget* owner, std::filesystem::path file, AppRules rules,
                               const std::string& lastApplication, const QString& limitation, MessageBox messageBox)
    : QDialog(owner), file_(std::move(file)), rules_(std::move(rules)), messageBox_(std::move(messageBox)) {
  setWindowTitle(Text(KORVANE_TEXT("korvane", "应用程序规则")));
  setModal(true);
  // The window's black, white and font, so that the dialog reads as part of it.
  ApplyControlColours(*this);
  auto* layout = new QVBoxLayout(this);

  if (!limitation.isEmpty()) {
    auto* why = new QLabel(limitation, this);
    why->setObjectName("limitation");
    // It may hold a command to type (GNOME's extension to enable): copied from here.
    why->setTextInteractionFlags(Qt::TextSelectableByMouse);
    why->setWordWrap(true);
    layout->addWidget(why);
  }
  auto* intro = new QLabel(Text(KORVANE_TEXT("korvane", "应用程序到前台时，鼠标切换到它的配置。")), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  list_ = new QTreeWidget(this);
  list_->setObjectName("rules");
  list_->setColumnCount(2);
  list_->setHeaderLabels({Text(KORVANE_TEXT("korvane", "应用程序")), Text(KORVANE_TEXT("korvane", "配置"))});
  list_->setRootIsDecorated(false);
  // One row at most, because Remove and the fields below work on a single rule.
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  layout->addWidget(list_);

  remove_ = new QPushButton(Text(KORVANE_TEXT("korvane", "删除规则")), this);
  remove_->setObjectName("remove");
  auto* removeRow = new QHBoxLayout;
  removeRow->addStretch();
  removeRow->addWidget(remove_);
  layout->addLayout(removeRow);

  name_ = new QLineEdit(this);
  name_->setObjectName("application");
  name_->setPlaceholderText(Text(KORVANE_TEXT("korvane", "应用程序名（WM_CLASS 或 app_id）")));
  // Black on black the empty field could not be found: a grey frame and hint.
  name_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; padding: 2px; }").arg(FieldFrame.name()));
  QPalette hint = name_->palette();
  hint.setColor(QPalette::PlaceholderText, FieldFrame);
  name_->setPalette(hint);
  profile_ = new QComboBox(this);
  profile_->setObjectName("profile");
  // The item's data holds the profile number, since the index is one less (profile 3 is at index
  // 2). The other methods read currentData and search with findData, not by index.
  for (int n = 1; n <= ProfileCount; ++n) profile_->addItem(ProfileName(n), n);
  auto* add = new QPushButton(Text(KORVANE_TEXT("korvane", "添加")), this);
  add->setObjectName("add");
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(name_, 1);
  addRow->addWidget(profile_);
  addRow->addWidget(add);
  layout->addLayout(addRow);

  const QString last = QString::fromStdString(lastApplication);
  auto* addLast =
      new QPushButton(last.isEmpty() ? Text(KORVANE_TEXT("korvane", "添加之前在前台的应用程序（未知）"))
                                     // An '&' of the name is shown, not taken as a shortcut.
                                     : Text(KORVANE_TEXT("korvane", "添加之前在前台的应用程序：%1"))
                                           .arg(QString(last).replace(QLatin1Char('&'), QStringLiteral("&&"))),
                      this);
  addLast->setObjectName("addLast");
  addLast->setEnabled(!last.isEmpty());
  layout->addWidget(addLast);

  defaultProfile_ = new QComboBox(this);
  defaultProfile_->setObjectName("defaultProfile");
  defaultProfile_->addItem(Text(KORVANE_TEXT("korvane", "保持当前配置")), 0);
  for (int n = 1; n <= ProfileCount; ++n) defaultProfile_->addItem(ProfileName(n), n);
  // Item 0 holds the data 0, so here index and number agree: 3 selects index 3. A number that is
  // not in the box gives -1, which becomes 0, the entry that keeps the current profile.
  defaultProfile_->setCurrentIndex(std::max(0, defaultProfile_->findData(rules_.defaultProfile)));
  auto* defaultRow = new QHBoxLayout;
  defaultRow->addWidget(new QLabel(Text(KORVANE_TEXT("korvane", "其他应用程序：")), this));
  defaultRow->addWidget(defaultProfile_, 1);
  layout->addLayout(defaultRow);

  notify_ = new QCheckBox(Text(KORVANE_TEXT("korvane", "配置自动切换时在桌面上提示")), this);
  notify_->setObjectName("notify");
  notify_->setChecked(rules_.notify);
  layout->addWidget(notify_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Text(KORVANE_TEXT("korvane", "确定")), QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  buttons->addButton(Text(KORVANE_TEXT("korvane", "取消")), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  layout->addWidget(buttons);

  connect(list_, &QTreeWidget::itemSelectionChanged, this, &AppRulesDialog::ChooseRow);
  connect(remove_, &QPushButton::clicked, this, &AppRulesDialog::RemoveChosenRule);
  connect(add, &QPushButton::clicked, this, [this] { AddRule(name_->text()); });
  name_->installEventFilter(this);
  // This also follows changes made by the code: choosing a row fills the field and enables Add,
  // and clearing the field disables it.
  connect(name_, &QLineEdit::textChanged, this, [add](const QString& text) { add->setEnabled(!text.isEmpty()); });
  // Passes the name as it was given, not the label with its doubled '&'. The rule gets the profile
  // chosen in the box beside the name field.
  connect(addLast, &QPushButton::clicked, this, [this, last] { AddRule(last); });
  // Connected only after the box is filled: the first addItem moves the index from -1 to 0, and
  // this handler would then have replaced the loaded default with 0 before it was shown.
  connect(defaultProfile_, &QComboBox::currentIndexChanged, this,
          [this] { rules_.defaultProfile = defaultProfile_->currentData().toInt(); });
  connect(notify_, &QCheckBox::toggled, this, [this](bool on) { rules_.notify = on; });
  // OK goes to Save and not straight to accept, because the dialog may close only when the write
  // succeeded.
  connect(buttons, &QDialogButtonBox::accepted, this, &AppRulesDialog::Save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The field starts empty and textChanged has not fired yet, so the first state is set by hand.
  add->setEnabled(false);
  ShowRules();
  resize(sizeHint().expandedTo(QSize(480, 360)));
}

bool AppRulesDialog::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the name field adds the rule; it must not reach the dialog, which would press OK.
  if (watched == name_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AddRule(name_->text());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Rebuilds the whole list in the order of rules_. ChooseRow and RemoveChosenRule use a row number
// as an index into rules_, so every change of the rules must be followed by this call, and the
// rows must not be sorted.
void AppRulesDialog::ShowRules() {
  list_->clear();
  for (const AppRule& rule : rules_.rules)
    list_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(rule.application), ProfileName(rule.profile)}));
  // The new rows start unselected, so there is nothing to remove yet.
  remove_->setEnabled(false);
}

void AppRulesDialog::ChooseRow() {
  // In Qt an item can stay current after it was deselected. That counts as no choice here and
  // gives -1.
  const int row = list_->currentItem() && list_->currentItem()->isSelected()
                      ? list_->indexOfTopLevelItem(list_->currentItem())
                      : -1;
  remove_->setEnabled(row >= 0);
  // Without a chosen row the fields keep what they hold, so typed text is not lost.
  if (row < 0) return;
  // The chosen rule in the fields, so that another profile and Add change it.
  const AppRule& rule = rules_.rules[static_cast<std::size_t>(row)];
  name_->setText(QString::fromStdString(rule.application));
  profile_->setCurrentIndex(profile_->findData(rule.profile));
}

// Shared by the Add button, Enter in the name field and the button for the last application. Each
// takes the profile from profile_.
void AppRulesDialog::AddRule(const QString& application) {
  const std::string name = application.toStdString();
  // Enter gets here even with an empty field, where the Add button would be disabled.
  if (name.empty()) return;
  // A refused name stays in the field to be corrected, as the return comes before the clear.
  if (!AcceptsApplicationName(name)) {
    messageBox_(this, Text(KORVANE_TEXT("korvane",
                                        "“%1”不能作为应用程序名保存：名称两端不能有空格，不能含有“=”或换行，"
                                        "也不能以“;”或“[”开头。"))
                          .arg(application));
    return;
  }
  rules_.Set(name, profile_->currentData().toInt());
  ShowRules();
  // Only the name is cleared. The profile stays chosen, so several applications can be added to it
  // in a row.
  name_->clear();
}

void AppRulesDialog::RemoveChosenRule() {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item) return;
  // The index is taken before ShowRules, which deletes the item. With rules A, B, C and row 1
  // chosen, B is erased and A, C remain.
  rules_.rules.erase(rules_.rules.begin() + list_->indexOfTopLevelItem(item));
  ShowRules();
  // The fields held the rule just removed.
  name_->clear();
}

// Calls accept only after the rules were written, so an Accepted result tells OpenAppRulesDialog
// that the file holds them.
void AppRulesDialog::Save() {
  if (!SaveAppRules(file_, rules_)) {
    messageBox_(this, Text(KORVANE_TEXT("korvane", "无法保存应用程序规则到 %1：%2。规则仍在本对话框中。"))
                          .arg(QString::fromStdString(file_.string()), WriteFailureReason()));
    return;
  }
  accept();
}

void OpenAppRulesDialog(QWidget* owner, const std::filesystem::path& file, const std::string& lastApplication,
                        const QString& limitation, std::function<void()> saved) {
  int readError = 0;
  AppRules rules = LoadAppRules(file, readError);
  if (readError != 0) {
    ShowProgramMessage(
        owner, Text(KORVANE_TEXT("korvane", "无法读取应用程序规则 %1：%2。该文件未作任何更改。"))
                   .arg(QString::fromStdString(file.string()), SystemReason(readError)));
    return;
  }
  AppRulesDialog dialog(owner, file, std::move(rules), lastApplication, limitation, ShowProgramMessage);
  // exec blocks until the dialog closes. Cancel and closing give Rejected, so the callback is
  // skipped, as it is when the caller passed an empty one.
  if (dialog.exec() == QDialog::Accepted && saved) saved();
}

}  // namespace korvane
