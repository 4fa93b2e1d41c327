// The function pop-ups and the left-click warning, opened from the main window and driven with
// synthetic pointer events: placement, shapes, hot rows, the second lists, choices with the
// left-click rule, and every way the pop-ups close.
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "app/interaction_fixture.h"
#include "skin/mask_region.h"
#include "skin/skin_files.h"
#include "ui/function_menu.h"
#include "ui/warning_dialog.h"

namespace korvane {
namespace {

// What the warning is answered with, once it shows.
enum class Answer { Confirm, CancelButton, Escape, EnterThenEscape, ReleaseOutsideThenConfirm, DragOntoConfirm };

class FunctionMenuTest : public InteractionTest {
 protected:
  CMenuDlg* Menu() const { return dynamic_cast<CMenuDlg*>(window_->State().menu.PopUp.FunctionMenu.data()); }

  // Opens the pop-up of button b (1..7) by a click on its field; the button must not hold the
  // only left click.
  CMenuDlg* Open(int b) {
    Click(window_->State().skin.MainLayout[static_cast<std::size_t>(FirstButtonItem + b - 1)]);
    return Menu();
  }

  static QPoint RowCentre(QSize row, int r) { return QPoint(row.width() / 2, (r - 1) * row.height() + row.height() / 2); }

  void MoveToRow(CMenuDlg& menu, int r) { QTest::mouseMove(&menu, RowCentre(menu.RowSize(), r)); }
  void ClickRow(QWidget& list, QPoint p) {
    QTest::mouseMove(&list, p);
    QTest::mousePress(&list, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, p);
  }
  void ClickRow(CMenuDlg& menu, int r) { ClickRow(menu, RowCentre(menu.RowSize(), r)); }
  void ClickRow(CSubMenuDlg& list, int a) { ClickRow(list, RowCentre(list.RowSize(), a)); }

  // The pop-ups' windows are gone and their objects deleted.
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Answers the warning that the next click opens, once it shows; records what was seen of it.
  void AnswerWarning(Answer answer) {
    answerer_.setInterval(5);
    answerer_.callOnTimeout([this, answer] {
      auto* warning = dynamic_cast<WarningDlg*>(QApplication::activeModalWidget());
      if (!warning) return;
      answerer_.stop();
      warningSeen_ = true;
      if (onWarning_) onWarning_();
      if (answer == Answer::DragOntoConfirm) {
        // The press that opened the warning is still held; the user lets go over its confirm
        // button.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(warning));
        QApplication::processEvents();
        const QPoint confirm = warning->mapToGlobal(Centre(window_->State().skin.WarningLayout[WarningConfirmItem]));
        QWidget* target = PointerTarget();
        QTest::mouseMove(target, target->mapFromGlobal(confirm));
        QTest::mouseRelease(PointerTarget(), Qt::LeftButton, {}, PointerTarget()->mapFromGlobal(confirm));
        stillOpen_ = warning->isVisible();
        if (stillOpen_) warning->reject();  // the release was lost: end the test's wait
        return;
      }
      // The user lets go of the button that opened the warning: the main window, blocked by the
      // dialog, does not see that release.
      QTest::mouseRelease(
          Window(), Qt::LeftButton, {},
          Centre(window_->State().skin.MainLayout[static_cast<std::size_t>(window_->State().ui.EditedButtonItem)]));
      warningGeometry_ = warning->geometry();
      warningMask_ = warning->mask();
      const QPoint confirm = Centre(window_->State().skin.WarningLayout[WarningConfirmItem]);
      const QPoint cancel = Centre(window_->State().skin.WarningLayout[WarningCancelItem]);
      switch (answer) {
        case Answer::Confirm: ClickRow(*warning, confirm); break;
        case Answer::CancelButton: ClickRow(*warning, cancel); break;
        case Answer::Escape: QTest::keyClick(warning, Qt::Key_Escape); break;
        case Answer::EnterThenEscape:
          QTest::keyClick(warning, Qt::Key_Return);
          QTest::keyClick(warning, Qt::Key_Enter);
          stillOpen_ = warning->isVisible();
          QTest::keyClick(warning, Qt::Key_Escape);
          break;
        case Answer::DragOntoConfirm: break;  // answered above
        case Answer::ReleaseOutsideThenConfirm: {
          const QPoint message = Centre(window_->State().skin.WarningLayout[WarningMessageItem]);
          ClickRow(*warning, message);
          stillOpen_ = warning->isVisible();
          QTest::mouseMove(warning, cancel);
          hotOnCancel_ = warning->WarningHotButton();
          ClickRow(*warning, confirm);
          break;
        }
      }
    });
    answerer_.start();
  }

  void TearDown() override {
    answerer_.stop();
    FunctionMenuTest::InteractionTest::TearDown();
  }

  // Where X sends a pointer event while the left button is held: to the window holding a
  // pointer grab, else to the window that got the press (here always the main window).
  QWidget* PointerTarget() const {
    QWidget* grabber = QWidget::mouseGrabber();
    return grabber ? grabber : window_.get();
  }
  void DragTo(QPoint screen) { QTest::mouseMove(PointerTarget(), PointerTarget()->mapFromGlobal(screen)); }
  void LetGoAt(QPoint screen) {
    QTest::mouseRelease(PointerTarget(), Qt::LeftButton, {}, PointerTarget()->mapFromGlobal(screen));
  }

  std::function<void()> onWarning_;

  QTimer answerer_;
  bool warningSeen_ = false;
  bool stillOpen_ = false;
  std::int32_t hotOnCancel_ = 0;
  QRect warningGeometry_;
  QRegion warningMask_;
};

TEST_F(FunctionMenuTest, OpensAsAFramelessShapedListBelowTheField) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(warningSeen_);
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem + 2];
  const QPoint expected = window_->pos() + QPoint(field.x, field.y + field.height);
  EXPECT_EQ(QPoint(window_->State().ui.PopupLeft, window_->State().ui.PopupTop), expected);
  EXPECT_EQ(menu->geometry(), QRect(expected, MenuWindowSize));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenuOpen);
  EXPECT_EQ(window_->State().ui.EditedButtonItem, FirstButtonItem + 2);
  EXPECT_EQ(menu->windowTitle(), QStringLiteral("MainMenuDlg"));
  EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(menu->parentWidget(), window_.get());
  const QImage mask = QImage(QString::fromStdString((SkinDirectory / MenuMaskPicture).string()));
  EXPECT_EQ(menu->RowSize(), QSize(mask.width(), mask.height() / 10));
  EXPECT_EQ(menu->mask(), QRegion(0, 0, mask.width(), 10 * (mask.height() / 10) + 1));
  EXPECT_EQ(window_->State().menu.MenuHotRow, NoRow);
  // It stays when the main window takes the focus back.
  window_->activateWindow();
  QApplication::processEvents();
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(FunctionMenuTest, ARowOfTheFirstListIsChosenOnRelease) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  const QPointer<CMenuDlg> watch(menu);
  const std::string config = FileText(ConfigFilePath);
  MoveToRow(*menu, 5);
  EXPECT_EQ(window_->State().menu.MenuHotRow, 5);
  QTest::mousePress(menu, Qt::LeftButton, {}, RowCentre(menu->RowSize(), 5));
  EXPECT_TRUE(window_->State().menu.MenuHeld);
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], 3);
  QTest::mouseRelease(menu, Qt::LeftButton, {}, RowCentre(menu->RowSize(), 5));
  EXPECT_FALSE(window_->State().menu.MenuHeld);
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], 5);
  EXPECT_TRUE(watch.isNull() || !watch->isVisible());  // gone, its object deleted or soon
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenuOpen);  // the main window has not destroyed it itself
  EXPECT_EQ(FileText(ConfigFilePath), config);
  EXPECT_TRUE(Reports().empty());
  Settle();
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenu.isNull());
  // The next press on the main page finds nothing left to destroy.
  Click(EmptyPoint(window_->State()));
  EXPECT_FALSE(window_->State().menu.PopUp.FunctionMenuOpen);
}

struct CategoryRow {
  const char* name;
  int row;
  std::function<int()> rows;
  std::function<int(int h)> top;  // relative to the first list's top, h its row height
  int choose;
  FunctionCode code;
};

class SecondListTest : public FunctionMenuTest, public testing::WithParamInterface<CategoryRow> {};

// The lists of a window near the screen's bottom right corner: every row can still be reached.
TEST_F(FunctionMenuTest, BothListsStayOnTheScreen) {
  const QRect screen = window_->screen()->availableGeometry();
  window_->move(screen.right() - window_->State().shape.MaskWidth + 1,
                screen.bottom() - window_->State().shape.MaskHeight + 1);
  CMenuDlg* menu = Open(7);
  ASSERT_NE(menu, nullptr);
  const QRect first(menu->pos(), QSize(menu->RowSize().width(), menu->TotalHeight()));
  EXPECT_TRUE(screen.contains(first)) << first.y() << "+" << first.height();
  MoveToRow(*menu, 9);  // the macros, the longest second list
  CSubMenuDlg* list = window_->State().menu.PopUp.SubMenu.data();
  ASSERT_NE(list, nullptr);
  const QRect second(list->pos(), QSize(list->RowSize().width(), list->TotalHeight()));
  EXPECT_TRUE(screen.contains(second)) << second.x() << "," << second.y();
  EXPECT_FALSE(second.intersects(first)) << "the second list opens on the free side";
}

TEST_P(SecondListTest, HoverOpensItBesideTheFirstAndAChoiceClosesBoth) {
  const CategoryRow& c = GetParam();
  // At the screen's corner, where both lists fit on the screen beside each other.
  window_->move(0, 0);
  CMenuDlg* menu = Open(4);
  ASSERT_NE(menu, nullptr);
  const QPointer<CMenuDlg> menuWatch(menu);
  MoveToRow(*menu, c.row);
  ASSERT_TRUE(window_->State().menu.PopUp.SubMenuOpen);
  CSubMenuDlg* list = window_->State().menu.PopUp.SubMenu.data();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parentWidget(), menu);
  const int rows = c.rows();
  EXPECT_EQ(window_->State().menu.SubMenuItemCount, rows);
  const int h = menu->RowSize().height();
  EXPECT_EQ(list->geometry(), QRect(menu->pos() + QPoint(menu->RowSize().width(), c.top(h)), SubMenuWindowSize));
  EXPECT_EQ(list->mask(), QRegion(0, 0, list->RowSize().width(), rows * list->RowSize().height() + 1));
  EXPECT_TRUE(list->isVisible());

  // Into the second list: the first list keeps its hot row and its second list.
  QTest::mouseMove(list, RowCentre(list->RowSize(), c.choose));
  EXPECT_EQ(list->HotRow(), c.choose);
  EXPECT_EQ(window_->State().menu.MenuHotRow, c.row);
  QTest::mousePress(list, Qt::LeftButton, {}, RowCentre(list->RowSize(), c.choose));
  EXPECT_TRUE(list->Held());
  QTest::mouseRelease(list, Qt::LeftButton, {}, RowCentre(list->RowSize(), c.choose));
  EXPECT_EQ(CurrentProfile.ButtonFunction[4], c.code);
  EXPECT_EQ(window_->State().menu.LastSubMenuChoice, c.code);
  // The main window's paint, made at once, destroyed the first list and with it the second.
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenu.isNull());
  EXPECT_FALSE(window_->State().menu.PopUp.CloseFunctionMenu);
  Settle();
  EXPECT_TRUE(menuWatch.isNull());
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenu.isNull());
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Categories, SecondListTest,
    testing::Values(CategoryRow{"Row7", 7, [] { return 9; }, [](int h) { return -h; }, 9, 19},
                    CategoryRow{"Row8", 8, [] { return 6; }, [](int h) { return 2 * h; }, 1, 21},
                    CategoryRow{"Row10", 10, [] { return 10; }, [](int) { return 0; }, 10, 40},
                    // The default macros: the list ends level with the bottom of row 9.
                    CategoryRow{"Macros", 9, [] { return int{MacroCount}; },
                                [](int h) { return (9 - MacroCount) * h; }, 2, 42}),
    [](const testing::TestParamInfo<CategoryRow>& info) { return std::string(info.param.name); });

TEST_F(FunctionMenuTest, TheMacroListNamesEveryMacroAndGrowsUpward) {
  ASSERT_GE(MacroCount, 2);  // the default macros
  for (int i = MacroCount; i < MacroSlotCount; ++i) MacroTable[i].SetName(u"宏" + std::u16string(1, char16_t(u'a' + i)));
  MacroCount = MacroSlotCount;
  CMenuDlg* menu = Open(4);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 9);
  ASSERT_NE(window_->State().menu.PopUp.SubMenu.data(), nullptr);
  EXPECT_EQ(window_->State().menu.SubMenuItemCount, 12);
  EXPECT_EQ(window_->State().menu.PopUp.SubMenu->pos().y(), menu->pos().y() - 3 * menu->RowSize().height());
  EXPECT_EQ(SubMenuText(window_->State().skin, 9, 12), QStringLiteral("宏l"));
  ClickRow(*window_->State().menu.PopUp.SubMenu, 12);
  EXPECT_EQ(CurrentProfile.ButtonFunction[4], 52);
}

TEST_F(FunctionMenuTest, WithoutMacrosTheMacroListHasNoRowsAndDoesNotShow) {
  MacroCount = 0;
  CMenuDlg* menu = Open(4);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 9);
  ASSERT_TRUE(window_->State().menu.PopUp.SubMenuOpen);
  ASSERT_NE(window_->State().menu.PopUp.SubMenu.data(), nullptr);
  EXPECT_EQ(window_->State().menu.SubMenuItemCount, 0);
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenu->Empty());
  EXPECT_FALSE(window_->State().menu.PopUp.SubMenu->isVisible());
}

TEST_F(FunctionMenuTest, MovingBetweenRowsOpensClosesAndReplacesTheSecondList) {
  CMenuDlg* menu = Open(4);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 7);
  QPointer<CSubMenuDlg> first = window_->State().menu.PopUp.SubMenu;
  ASSERT_FALSE(first.isNull());
  MoveToRow(*menu, 2);  // a direct row: the second list goes
  EXPECT_FALSE(window_->State().menu.PopUp.SubMenuOpen);
  Settle();
  EXPECT_TRUE(first.isNull());
  MoveToRow(*menu, 8);
  QPointer<CSubMenuDlg> second = window_->State().menu.PopUp.SubMenu;
  ASSERT_FALSE(second.isNull());
  // A press on the category row makes a new list for the same row; its release assigns nothing.
  QTest::mousePress(menu, Qt::LeftButton, {}, RowCentre(menu->RowSize(), 8));
  Settle();
  EXPECT_TRUE(second.isNull());
  ASSERT_FALSE(window_->State().menu.PopUp.SubMenu.isNull());
  EXPECT_EQ(window_->State().menu.SubMenuItemCount, 6);
  QTest::mouseRelease(menu, Qt::LeftButton, {}, RowCentre(menu->RowSize(), 8));
  EXPECT_EQ(CurrentProfile.ButtonFunction[4], 5);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenuOpen);
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenu->isVisible());
}

TEST_F(FunctionMenuTest, TheLineBelowTheLastRowIsNoRow) {
  CMenuDlg* menu = Open(4);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 8);
  CSubMenuDlg* list = window_->State().menu.PopUp.SubMenu.data();
  ASSERT_NE(list, nullptr);
  const QPoint line(list->RowSize().width() / 2, 6 * list->RowSize().height());
  ClickRow(*list, line);
  EXPECT_EQ(list->HotRow(), NoRow);
  EXPECT_EQ(CurrentProfile.ButtonFunction[4], 5);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(menu->isVisible());

  // The first list's own last line makes row 11 hot: nothing opens and a release does nothing.
  const QPoint last(menu->RowSize().width() / 2, 10 * menu->RowSize().height());
  ClickRow(*menu, last);
  EXPECT_EQ(window_->State().menu.MenuHotRow, 11);
  EXPECT_FALSE(window_->State().menu.PopUp.SubMenuOpen);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(CurrentProfile.ButtonFunction[4], 5);
  // Below the shape the list is not under the pointer at all.
  QTest::mouseMove(menu, last + QPoint(0, 1));
  EXPECT_EQ(window_->State().menu.MenuHotRow, 11);
}

TEST_F(FunctionMenuTest, APressOnTheMainPageClosesThePopUpFirst) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 7);
  const QPointer<CMenuDlg> first(menu);
  // A second button field: the first pop-up goes, a new one opens under the new field.
  CMenuDlg* next = Open(5);
  Settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenu.isNull());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(window_->State().ui.EditedButtonItem, FirstButtonItem + 4);
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem + 4];
  EXPECT_EQ(next->pos(), window_->pos() + QPoint(field.x, field.y + field.height));
  // Anywhere else: the pop-up goes and nothing opens.
  const QPointer<CMenuDlg> second(next);
  Click(window_->State().skin.MainLayout[33]);
  Settle();
  EXPECT_TRUE(second.isNull());
  EXPECT_FALSE(window_->State().menu.PopUp.FunctionMenuOpen);
  EXPECT_EQ(CurrentProfile.WheelMode, 1);  // and the press still did its own work
}

TEST_F(FunctionMenuTest, EscapeHidesTheListWithoutAChoice) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(window_->State().menu.PopUp.FunctionMenu.data(), menu);
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], 3);
  Click(EmptyPoint(window_->State()));
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenu.isNull());
}

// ---------------------------------------------------------------------------------------------
// The left-click rule and the warning

TEST_F(FunctionMenuTest, ConfirmingTheWarningOpensThePopUpAndTheLeftClickMoves) {
  AnswerWarning(Answer::Confirm);
  CMenuDlg* menu = Open(1);
  EXPECT_TRUE(warningSeen_);
  ASSERT_NE(menu, nullptr);
  // The warning stood where the pop-up now opens, shaped by its mask.
  EXPECT_EQ(warningGeometry_.topLeft(), QPoint(window_->State().ui.PopupLeft, window_->State().ui.PopupTop));
  const MaskShape shape = MaskToRegion(SkinDirectory / WarningMaskPicture, QSize(1, 1));
  EXPECT_EQ(warningGeometry_.size(), QSize(shape.width, shape.height));
  EXPECT_EQ(warningMask_, shape.region);
  ClickRow(*menu, 2);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 2);
  EXPECT_EQ(CurrentProfile.ButtonFunction[2], 1);  // the next button took the left click
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FunctionMenuTest, OnButtonSevenTheLeftClickStays) {
  CurrentProfile.ButtonFunction[1] = 2;
  CurrentProfile.ButtonFunction[7] = 1;
  AnswerWarning(Answer::Confirm);
  CMenuDlg* menu = Open(7);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 10);
  ASSERT_NE(window_->State().menu.PopUp.SubMenu.data(), nullptr);
  ClickRow(*window_->State().menu.PopUp.SubMenu, 7);  // the lock screen
  EXPECT_EQ(CurrentProfile.ButtonFunction[7], 1);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 2);
  EXPECT_EQ(window_->State().menu.LastSubMenuChoice, 37);
}

struct CancelRow {
  const char* name;
  Answer answer;
};

class WarningCancelTest : public FunctionMenuTest, public testing::WithParamInterface<CancelRow> {};

TEST_P(WarningCancelTest, CancellingKeepsEverythingAndOpensNothing) {
  window_->State().ui.EditedButtonItem = 0;
  AnswerWarning(GetParam().answer);
  EXPECT_EQ(Open(1), nullptr);
  EXPECT_TRUE(warningSeen_);
  EXPECT_FALSE(window_->State().menu.PopUp.FunctionMenuOpen);
  EXPECT_EQ(CurrentProfile.ButtonFunction[1], 1);
  // The place and the button were noted before the warning.
  EXPECT_EQ(window_->State().ui.EditedButtonItem, FirstButtonItem);
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem];
  EXPECT_EQ(QPoint(window_->State().ui.PopupLeft, window_->State().ui.PopupTop),
            window_->pos() + QPoint(field.x, field.y + field.height));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, WarningCancelTest,
                         testing::Values(CancelRow{"CancelButton", Answer::CancelButton},
                                         CancelRow{"Escape", Answer::Escape},
                                         CancelRow{"EnterDoesNothing", Answer::EnterThenEscape}),
                         [](const testing::TestParamInfo<CancelRow>& info) { return std::string(info.param.name); });

TEST_F(FunctionMenuTest, EnterLeavesTheWarningOpen) {
  AnswerWarning(Answer::EnterThenEscape);
  Open(1);
  EXPECT_TRUE(stillOpen_);
}

TEST_F(FunctionMenuTest, AReleaseBesideTheButtonsLeavesTheWarningOpen) {
  AnswerWarning(Answer::ReleaseOutsideThenConfirm);
  EXPECT_NE(Open(1), nullptr);
  EXPECT_TRUE(stillOpen_);
  EXPECT_EQ(hotOnCancel_, 2);
}

TEST_F(FunctionMenuTest, WithoutAnyLeftClickTheWarningStillShows) {
  CurrentProfile.ButtonFunction[1] = 2;
  AnswerWarning(Answer::Escape);
  Open(3);
  EXPECT_TRUE(warningSeen_);
  EXPECT_FALSE(window_->State().menu.PopUp.FunctionMenuOpen);
}

// ---------------------------------------------------------------------------------------------
// Pressed on a button field, released on a list

struct DragRow {
  const char* name;
  int row;     // first-list row
  int choose;  // second-list row, 0 for none
  FunctionCode code;
};

class DragChoiceTest : public FunctionMenuTest, public testing::WithParamInterface<DragRow> {};

TEST_P(DragChoiceTest, AReleaseOnARowChoosesIt) {
  const DragRow& d = GetParam();
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem + 2];
  MoveTo(field);
  Press(field);
  CMenuDlg* menu = Menu();
  ASSERT_NE(menu, nullptr);
  QPoint at = menu->mapToGlobal(RowCentre(menu->RowSize(), d.row));
  DragTo(at);
  EXPECT_EQ(window_->State().menu.MenuHotRow, d.row);
  if (d.choose != 0) {
    ASSERT_FALSE(window_->State().menu.PopUp.SubMenu.isNull());
    at = window_->State().menu.PopUp.SubMenu->mapToGlobal(
        RowCentre(window_->State().menu.PopUp.SubMenu->RowSize(), d.choose));
    DragTo(at);
    EXPECT_EQ(window_->State().menu.PopUp.SubMenu->HotRow(), d.choose);
  }
  LetGoAt(at);
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], d.code);
  Settle();
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenu.isNull());
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenu.isNull());
}

INSTANTIATE_TEST_SUITE_P(Rows, DragChoiceTest,
                         testing::Values(DragRow{"FirstList", 5, 0, 5}, DragRow{"SecondList", 7, 4, 14},
                                         DragRow{"MacroList", 9, 1, 41}),
                         [](const testing::TestParamInfo<DragRow>& info) { return std::string(info.param.name); });

TEST_F(FunctionMenuTest, AReleaseOnACategoryRowAfterADragLeavesBothListsOpen) {
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem + 2];
  MoveTo(field);
  Press(field);
  CMenuDlg* menu = Menu();
  ASSERT_NE(menu, nullptr);
  const QPoint at = menu->mapToGlobal(RowCentre(menu->RowSize(), 8));
  DragTo(at);
  LetGoAt(at);
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], 3);
  EXPECT_TRUE(menu->isVisible());
  ASSERT_FALSE(window_->State().menu.PopUp.SubMenu.isNull());
  EXPECT_TRUE(window_->State().menu.PopUp.SubMenu->isVisible());
}

TEST_F(FunctionMenuTest, TheWarningIsAnsweredByReleasingThePressOnItsButton) {
  AnswerWarning(Answer::DragOntoConfirm);
  const LayoutItem& field = window_->State().skin.MainLayout[FirstButtonItem];
  MoveTo(field);
  Press(field);
  EXPECT_TRUE(warningSeen_);
  EXPECT_FALSE(stillOpen_);
  EXPECT_NE(Menu(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The second list never outlives its first list

TEST_F(FunctionMenuTest, TheSecondListGoesBeforeTheWarningOpens) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 7);
  const QPointer<CSubMenuDlg> list = window_->State().menu.PopUp.SubMenu;
  ASSERT_FALSE(list.isNull());
  bool listShown = true;
  onWarning_ = [&] { listShown = list && list->isVisible(); };
  AnswerWarning(Answer::Escape);
  Open(1);  // the only left click: the warning, with the lists' objects not yet deleted
  EXPECT_TRUE(warningSeen_);
  EXPECT_FALSE(listShown);
}

TEST_F(FunctionMenuTest, TheSecondListGoesBeforeTheFileChooserOpens) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 10);
  const QPointer<CSubMenuDlg> list = window_->State().menu.PopUp.SubMenu;
  ASSERT_FALSE(list.isNull());
  bool listShown = true;
  window_->ChooseFile = [&](QWidget*, const FileChooser&,
                            std::filesystem::path&) -> std::optional<std::filesystem::path> {
    listShown = list && list->isVisible();
    return std::nullopt;
  };
  Click(window_->State().skin.MainLayout[ImportProfileItem]);
  EXPECT_FALSE(listShown);
}

// Escape closes both lists, wherever the keyboard focus is.
class EscapeTest : public FunctionMenuTest, public testing::WithParamInterface<const char*> {};

TEST_P(EscapeTest, ClosesBothLists) {
  CMenuDlg* menu = Open(3);
  ASSERT_NE(menu, nullptr);
  MoveToRow(*menu, 8);
  const QPointer<CSubMenuDlg> list = window_->State().menu.PopUp.SubMenu;
  ASSERT_FALSE(list.isNull());
  const std::string where = GetParam();
  QWidget* focus = where == "MainWindow" ? static_cast<QWidget*>(window_.get())
                   : where == "FirstList" ? static_cast<QWidget*>(menu)
                                          : static_cast<QWidget*>(list.data());
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(list.isNull() || !list->isVisible());
  EXPECT_EQ(CurrentProfile.ButtonFunction[3], 3);
}

INSTANTIATE_TEST_SUITE_P(Focus, EscapeTest, testing::Values("MainWindow", "FirstList", "SecondList"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---------------------------------------------------------------------------------------------
// An unplug while a dialog is open ends the program

struct OpenDialog {
  const char* name;
  int item;  // the main-page item whose press opens the dialog
};

class UnplugUnderDialogTest : public FunctionMenuTest, public testing::WithParamInterface<OpenDialog> {};

TEST_P(UnplugUnderDialogTest, EndsTheDialogAndTheWindow) {
  window_->ChooseFile = RunFileChooser;
  bool stillOpen = false;
  bool seen = false;
  QTimer unplugger;
  unplugger.setInterval(5);
  unplugger.callOnTimeout([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    unplugger.stop();
    seen = true;
    mouse_.Unplug();
    ASSERT_TRUE(Eventually([&] { return window_->IsDestroyed(); }));
    stillOpen = dialog->isVisible();
    // The dialog's loop would keep the test waiting: end it.
    if (stillOpen) qobject_cast<QDialog*>(dialog)->reject();
  });
  unplugger.start();
  Click(window_->State().skin.MainLayout[static_cast<std::size_t>(GetParam().item)]);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(stillOpen);
  EXPECT_TRUE(window_->IsDestroyed());
  EXPECT_TRUE(window_->State().menu.PopUp.FunctionMenu.isNull());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, UnplugUnderDialogTest,
                         testing::Values(OpenDialog{"Warning", FirstButtonItem},
                                         OpenDialog{"FileChooser", ImportProfileItem}),
                         [](const testing::TestParamInfo<OpenDialog>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
