// The event list's context menu and its delay editor in the started program's window (offscreen):
// right-clicks and keys go through the window as the desktop delivers them, so the message filter
// sees them first.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "app/window/message_pre_filter.h"
#include "ui/ui_state.h"
#include "app/interaction_fixture.h"
#include "macro/event_editing.h"
#include "profile/app_paths.h"
#include "ui/editable_list_box.h"

namespace korvane {
namespace {

class EventMenuTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // Macro 0: presses of A..E with delays 100..140.
    MacroTable[0].SetEventCount(5);
    for (int k = 0; k < 5; ++k)
      MacroTable[0].SetEvent(k, static_cast<std::uint8_t>('A' + k), KeyDownAction, static_cast<std::uint16_t>(100 + 10 * k));
    window_->State().macro.CurrentMacro = 0;
    GoToPage(AdvancedPage);
    list_ = static_cast<CEditableListBox*>(window_->EventList());
    ASSERT_EQ(list_->count(), 9);
    QObject::connect(list_, &CEditableListBox::EditFinished, [this] { ++finished_; });
  }

  // The window point over line `line` of the event list.
  QPoint LinePoint(int line) const {
    const QRect r = list_->visualItemRect(list_->item(line));
    return window_->mapFromGlobal(list_->viewport()->mapToGlobal(r.center()));
  }

  // A right-click at p; while the menu is open, pick(menu) acts on it (null when none opened).
  void RightClick(QPoint p, const std::function<void(QMenu*)>& pick) {
    QTest::mouseMove(Window(), p);
    QTest::mousePress(Window(), Qt::RightButton, {}, p);
    // Runs inside the menu's own loop, which the release starts.
    QTimer::singleShot(0, [pick] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      pick(menu);
      if (menu) menu->close();
    });
    QTest::mouseRelease(Window(), Qt::RightButton, {}, p);
    QApplication::processEvents();
    // The offscreen platform leaves the closed menu active; on X a menu never takes activation.
    if (QApplication::activeWindow() != window_.get()) {
      window_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
  }

  // Chooses command `text` of the open menu, looked up in its sub-menus too.
  static std::function<void(QMenu*)> Choose(const QString& text) {
    return [text](QMenu* menu) {
      ASSERT_NE(menu, nullptr);
      std::function<bool(QMenu*)> find = [&](QMenu* m) {
        for (QAction* action : m->actions()) {
          if (action->menu() ? find(action->menu()) : action->text() == text) {
            if (!action->menu()) action->trigger();
            return true;
          }
        }
        return false;
      };
      ASSERT_TRUE(find(menu)) << text.toStdString();
    };
  }

  std::string Line(int i) const { return list_->item(i)->text().toStdString(); }

  // Group g of macro 0's line in Macro.dat as a number; -1 when there is none.
  static int SavedGroup(int g) {
    std::ifstream in(MacroFilePath);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("0=", 0) == 0 && line.size() >= 2 + 3 * static_cast<std::size_t>(g + 1))
        return std::stoi(line.substr(2 + 3 * static_cast<std::size_t>(g), 3));
    return -1;
  }
  // Event k's delay and macro 0's event count as Macro.dat holds them.
  static int SavedDelay(int k) { return SavedGroup(46 + 4 * k) + 256 * SavedGroup(47 + 4 * k); }
  static int SavedEventCount() { return SavedGroup(43); }

  void OpenDelayEditorOnLine3() {
    RightClick(LinePoint(3), Choose(QStringLiteral("修改延迟")));
    ASSERT_TRUE(Eventually([this] { return list_->Editor() != nullptr; }));
    ASSERT_EQ(list_->EditIndex(), 3);
    EXPECT_EQ(list_->Editor()->text().toStdString(), "    110ms");
    EXPECT_EQ(list_->Editor()->selectedText(), list_->Editor()->text());
    ASSERT_TRUE(Eventually([this] { return list_->Editor()->hasFocus(); }));
    QTest::keyClicks(list_->Editor(), QStringLiteral("250"));
  }

  CEditableListBox* list_ = nullptr;
  int finished_ = 0;
};

TEST_F(EventMenuTest, TheEventMenuIsOwnerDrawnFromOneTable) {
  CQovMenu& menu = window_->findChild<MessagePreFilter*>()->EventMenu();
  ASSERT_EQ(menu.ItemCount(), 23);
  struct Record {
    int index;
    const char* text;
    int id;
  };
  for (const Record& r : std::vector<Record>{{0, "MENU_CN", -1},
                                             {1, "选项前添加    ", -1},
                                             {2, "左键   ", -1},
                                             {3, "按下  ", 32802},
                                             {4, "释放", 32803},
                                             {8, "中键", -1},
                                             {10, "释放", 32807},
                                             {11, "选项后添加 ", -1},
                                             {16, "按下  ", 32811},
                                             {20, "释放", 32814},
                                             {21, "修改延迟", 32780},
                                             {22, "删除此项", 32781}}) {
    const MenuItemRecord& record = menu.Items()[static_cast<std::size_t>(r.index)];
    EXPECT_EQ(record.text.toStdString(), r.text) << r.index;
    EXPECT_EQ(record.id, r.id) << r.index;
  }
  EXPECT_EQ(CQovMenu::MeasureItem(menu.Items()[1]), QSize(72, 20));
}

TEST_F(EventMenuTest, AddBeforeOnEventLine4ThroughTheMenu) {
  RightClick(LinePoint(4), Choose(QStringLiteral("按下  ")));
  ASSERT_TRUE(Eventually([] { return MacroTable[0].EventCount() == 6; }));
  EXPECT_EQ(MacroTable[0].EventCode(2), MouseLeftCode);
  EXPECT_EQ(Line(4), "[↓]Left_Key");
  EXPECT_EQ(list_->currentRow(), 6);
  // On disk at once.
  EXPECT_EQ(SavedEventCount(), 6);
  EXPECT_EQ(SavedGroup(44 + 4 * 2), MouseLeftCode);
}

TEST_F(EventMenuTest, NoMenuBelowTheLastLineWhileRecordingOrOnTheMainPage) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  for (const Case& c : std::vector<Case>{
           {"below the last line", [] {}},
           {"recording", [this] { Click(window_->State().skin.AdvanceLayout[RecordItem]); }},
       }) {
    c.arrange();
    bool opened = false;
    QPoint below = LinePoint(8) + QPoint(0, 3 * list_->sizeHintForRow(0));
    if (window_->State().macro.MacroPageRecorder.Recording()) below = LinePoint(2);
    RightClick(below, [&opened](QMenu* menu) { opened = menu != nullptr; });
    EXPECT_FALSE(opened) << c.name;
  }
}

struct EditEnd {
  const char* name;
  std::function<void(EventMenuTest&)> end;
  std::string line3;
  std::uint16_t delay;
  bool written;  // Macro.dat written with the new delay
};

class DelayEditTest : public EventMenuTest, public testing::WithParamInterface<EditEnd> {
 public:
  QWindow* TheWindow() const { return Window(); }
  QWidget* NameEdit() const { return window_->MacroNameEdit(); }

 protected:
  std::filesystem::file_time_type before_;
};

TEST_P(DelayEditTest, EndsAndStoresTheLinesNumber) {
  before_ = std::filesystem::last_write_time(MacroFilePath);
  OpenDelayEditorOnLine3();
  GetParam().end(*this);
  ASSERT_TRUE(Eventually([this] { return list_->Editor() == nullptr && finished_ > 0; }));
  EXPECT_EQ(Line(3), GetParam().line3);
  EXPECT_EQ(MacroTable[0].Delay(1), GetParam().delay);
  EXPECT_EQ(list_->currentRow(), 3);
  EXPECT_EQ(MacroTable[0].EventCount(), 5);
  if (GetParam().written) EXPECT_EQ(SavedDelay(1), GetParam().delay);
  else EXPECT_EQ(std::filesystem::last_write_time(MacroFilePath), before_);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DelayEditTest,
    testing::Values(
        // The press of Enter comes to the editor; its release ends the edit.
        EditEnd{"Enter",
                [](EventMenuTest& t) { QTest::keyClick(static_cast<DelayEditTest&>(t).TheWindow(), Qt::Key_Return); },
                "    250ms", 250, true},
        EditEnd{"Escape",
                [](EventMenuTest& t) { QTest::keyClick(static_cast<DelayEditTest&>(t).TheWindow(), Qt::Key_Escape); },
                "    110ms", 110, false},
        EditEnd{"FocusLoss", [](EventMenuTest& t) { static_cast<DelayEditTest&>(t).NameEdit()->setFocus(); },
                "    250ms", 250, true}),
    [](const testing::TestParamInfo<EditEnd>& info) { return std::string(info.param.name); });

TEST_F(EventMenuTest, EnterEndsTheEditTwiceTheSecondTimeKeepingNothing) {
  OpenDelayEditorOnLine3();
  QTest::keyClick(Window(), Qt::Key_Return);
  ASSERT_TRUE(Eventually([this] { return list_->Editor() == nullptr; }));
  EXPECT_EQ(finished_, 2);
  EXPECT_EQ(MacroTable[0].Delay(1), 250);
}

// The release of a key pressed before the editor opened (the Return that chose the menu's entry)
// is not the editor's: the edit goes on, and the editor's own Enter keeps it.
TEST_F(EventMenuTest, OnlyAReleaseWhosePressTheEditorReceivedEndsTheEdit) {
  OpenDelayEditorOnLine3();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyRelease(Window(), key);
    QApplication::processEvents();
    ASSERT_NE(list_->Editor(), nullptr) << key;
  }
  EXPECT_EQ(finished_, 0);
  QTest::keyClick(Window(), Qt::Key_Return);
  ASSERT_TRUE(Eventually([this] { return list_->Editor() == nullptr; }));
  EXPECT_EQ(MacroTable[0].Delay(1), 250);
}

TEST_F(EventMenuTest, ARightClickWhileEditingEndsTheEditKeepingItsText) {
  OpenDelayEditorOnLine3();
  bool opened = false;
  RightClick(LinePoint(5), [&opened](QMenu* menu) { opened = menu != nullptr; });
  EXPECT_TRUE(opened);
  EXPECT_EQ(list_->Editor(), nullptr);
  EXPECT_EQ(MacroTable[0].Delay(1), 250);
  EXPECT_EQ(window_->State().macro.EventListLine, 5);
}

// Before any right-click: the edit is the shown macro's, stored and written; on an event line
// Ctrl+A opens nothing.
TEST_F(EventMenuTest, CtrlAOpensTheEditorOnTheSelectedDelayLineAndTheEditIsKept) {
  list_->setFocus();
  list_->setCurrentRow(4);
  QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list_->Editor(), nullptr);
  list_->setCurrentRow(5);
  QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_NE(list_->Editor(), nullptr);
  EXPECT_EQ(list_->EditIndex(), 5);
  EXPECT_EQ(list_->Editor()->text().toStdString(), "    120ms");
  ASSERT_TRUE(Eventually([this] { return list_->Editor()->hasFocus(); }));
  QTest::keyClicks(list_->Editor(), QStringLiteral("300"));
  QTest::keyClick(Window(), Qt::Key_Return);
  ASSERT_TRUE(Eventually([this] { return list_->Editor() == nullptr; }));
  EXPECT_EQ(MacroTable[0].Delay(2), 300);
  EXPECT_EQ(Line(5), "    300ms");
  EXPECT_EQ(SavedDelay(2), 300);
}

TEST_F(EventMenuTest, TheFilterDropsEscapeAndEnterPressesAndEveryF10) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int reached;  // presses and releases the focused control gets
  };
  int reached = 0;
  auto* edit = window_->MacroNameEdit();
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) ++*count;
      return false;
    }
  } counter(&reached);
  edit->installEventFilter(&counter);
  edit->setFocus();
  for (const Case& c : std::vector<Case>{{Qt::Key_Escape, {}, 1},
                                         {Qt::Key_Return, {}, 1},
                                         {Qt::Key_Enter, Qt::KeypadModifier, 1},
                                         {Qt::Key_F10, {}, 0},
                                         // With a modifier the test also presses and releases it.
                                         {Qt::Key_F10, Qt::AltModifier, 2},
                                         {Qt::Key_Return, Qt::AltModifier, 4},
                                         {Qt::Key_F9, {}, 2},
                                         {Qt::Key_Q, {}, 2}}) {
    reached = 0;
    QTest::keyClick(Window(), c.key, c.modifiers);
    EXPECT_EQ(reached, c.reached) << c.key << " " << c.modifiers;
  }
}

TEST_F(InteractionTest, EscapeInTheWindowStillClosesTheFunctionLists) {
  window_->OpenFunctionMenu(FirstButtonItem + 1);
  ASSERT_TRUE(window_->State().menu.PopUp.FunctionMenuOpen);
  const QPointer<QWidget> menu = window_->State().menu.PopUp.FunctionMenu.data();
  ASSERT_TRUE(menu && menu->isVisible());
  QTest::keyClick(Window(), Qt::Key_Escape);
  EXPECT_FALSE(menu && menu->isVisible());
}

}  // namespace
}  // namespace korvane
