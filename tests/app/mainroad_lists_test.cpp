// The lists of the main window along the road of a bet: the kind boxes and the
// result labels, the posting list's current row, scrolling, focus and columns,
// and the ranking grid.

#include "MainRoadFixture.h"
#include "store/Db.h"
#include "widgets/ui/TextCellDelegate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;
using ost::test::MainRoad;

namespace {

TEST_F(MainRoad, KindBoxesFilterTheListAndTheFigures)
{
    addCustomers({"甲"});
    clickNumbers({3});
    keypad("100");
    ASSERT_EQ(listedBets(), QStringList{"码3"});
    ASSERT_EQ(text("lblKai_3"), "-3910");

    click(ui().chkTm);
    EXPECT_FALSE(state.bolChkTm);
    EXPECT_TRUE(listedBets().isEmpty());
    EXPECT_EQ(text("lblKai_3"), "");
    EXPECT_EQ(text("lblYa_3"), "");

    // "特码" ticks 特码 again and unticks every other kind.
    click(ui().Option1[1]);
    EXPECT_TRUE(ui().Option1[1]->isChecked());
    EXPECT_TRUE(state.bolChkTm);
    EXPECT_FALSE(ui().chkSx->isChecked());
    EXPECT_FALSE(state.bolChkPtlx);
    EXPECT_EQ(listedBets(), QStringList{"码3"});
    EXPECT_EQ(text("lblKai_3"), "-3910");

    // "特肖波" by a right-button release.
    click(ui().Option1[2], Qt::RightButton);
    EXPECT_TRUE(ui().Option1[2]->isChecked());
    EXPECT_TRUE(ui().chkSx->isChecked() && ui().chkBsDx->isChecked());
    EXPECT_FALSE(ui().chkDx->isChecked() || ui().chkPtx->isChecked());

    click(ui().Command1);
    for (int k = 0; k < kKindBoxes; ++k) {
        EXPECT_FALSE(window->kindBox(KindBox(k))->isChecked()) << k;
        EXPECT_FALSE(kindFlag(state, KindBox(k))) << k;
    }
    EXPECT_TRUE(listedBets().isEmpty());

    click(ui().Option1[0]);
    for (int k = 0; k < kKindBoxes; ++k)
        EXPECT_TRUE(kindFlag(state, KindBox(k))) << k;
    EXPECT_EQ(listedBets(), QStringList{"码3"});
}

TEST_F(MainRoad, ResultLabelsHideWithTheirBoxWithoutARecomputation)
{
    click(ui().Check3);
    for (int n : {1, 25, 49})
        EXPECT_TRUE(ui().lblKai[std::size_t(n)]->isHidden()) << n;
    click(ui().Check3);
    EXPECT_FALSE(ui().lblKai[25]->isHidden());
}

TEST_F(MainRoad, ARightClickOnTheListPicksTheCurrentRow)
{
    addCustomers({"甲"});
    clickNumbers({3});
    keypad("100");
    clickNumbers({4});
    keypad("25");
    QWidget* viewport = ui().MSFlexGrid1->viewport();
    QTest::mouseClick(viewport, Qt::RightButton);
    EXPECT_EQ(window->pickedPosting().SltTime, "下注时间"); // the header after a redisplay
    EXPECT_EQ(window->pickedPosting().SltMoney, 0);

    const QRect second = ui().MSFlexGrid1->visualRect(ui().postingModel->index(1, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second.center());
    QTest::mouseClick(viewport, Qt::RightButton, {}, ui().MSFlexGrid1->visualRect(ui().postingModel->index(0, 0)).center());
    EXPECT_EQ(window->pickedPosting().SltBet, "码4");
    EXPECT_EQ(window->pickedPosting().SltMoney, 25);
    ui().mnuMang->hide();
}

// Whenever the newest posting would be hidden, a redisplay brings it into view;
// a list that fits stays where it is.
TEST_F(MainRoad, TheNewestPostingIsAlwaysInView)
{
    QTableView* grid = ui().MSFlexGrid1;
    grid->resize(grid->width(), 200);
    const auto listWith = [&](int rows) {
        exec(store.main(), "DELETE FROM XiaZu");
        for (int i = 1; i <= rows; ++i)
            appendRow(store.main(), "XiaZu",
                          {{"idx", i}, {"Name", "甲"}, {"Time", "2024-05-01 09:00:00"}, {"Bet", "码1"},
                           {"Money", "1"}, {"bolTm", true}});
        grid->scrollToTop();
        find<QAction>("nnuNew")->trigger();
    };
    const auto lastRowShown = [&] {
        const int last = ui().postingModel->rowCount() - 1;
        const QRect r = grid->visualRect(ui().postingModel->index(last, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < grid->viewport()->height();
    };
    listWith(3);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(lastRowShown());
    for (int rows : {10, 12, 29, 30, 45}) {
        listWith(rows);
        EXPECT_EQ(ui().postingModel->rowCount(), rows);
        EXPECT_TRUE(lastRowShown()) << rows;
        EXPECT_GT(grid->verticalScrollBar()->value(), 0) << rows;
    }
    EXPECT_FALSE(grid->currentIndex().isValid()); // the header row is current
}

// Tab leaves the posting list for the next control, as it leaves any other, and
// walks the entry frame in the order of the work: the customer, what is bet,
// the amount, "确认".
TEST_F(MainRoad, TabLeavesThePostingListAndWalksTheWorkInOrder)
{
    QTableView* grid = ui().MSFlexGrid1;
    for (int i = 1; i <= 5; ++i)
        appendRow(store.main(), "XiaZu",
                      {{"idx", i}, {"Name", "甲"}, {"Time", "2024-05-01 09:00:00"}, {"Bet", "码1"},
                       {"Money", "1"}, {"bolTm", true}});
    find<QAction>("nnuNew")->trigger();
    ASSERT_EQ(ui().postingModel->rowCount(), 5);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(ui().postingModel->index(0, 0));
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex(), ui().postingModel->index(0, 0)); // no cell was walked
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus()); // and Shift+Tab comes back

    ui().Combo1->setFocus(Qt::TabFocusReason);
    const QWidget* expected[] = {ui().Text1, ui().Text2, ui().cmdNumOK};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// Texts too long for the list at any width: the columns share the list's width,
// and the last column, "备注", still ends inside it.
TEST_F(MainRoad, ThePostingListsLastColumnIsNeverHidden)
{
    QTableView* grid = ui().MSFlexGrid1;
    window->fitToWorkArea(QRect(0, 0, 1366, 740));
    exec(store.main(), "DELETE FROM XiaZu");
    appendRow(store.main(), "XiaZu",
                  {{"idx", 1}, {"Name", QString(60, u'甲')}, {"Time", "2024-05-01 09:00:00"},
                   {"Bet", QString(40, u'码')}, {"Money", "100"}, {"BeiZhu", "马蛇龙兔"}, {"bolTm", true}});
    find<QAction>("nnuNew")->trigger();
    ASSERT_EQ(ui().postingModel->rowCount(), 1);
    const int last = kPostingListColumns - 1;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

// Names and bets longer than the designed columns show whole, at the fitted
// sizes of the three screens.
TEST_F(MainRoad, ThePostingListsColumnsShowTheirWholeTexts)
{
    QTableView* grid = ui().MSFlexGrid1;
    for (const QRect& work : {QRect(0, 0, 1024, 768), QRect(0, 0, 1366, 740), QRect(0, 0, 1920, 1050)}) {
        window->fitToWorkArea(work);
        exec(store.main(), "DELETE FROM XiaZu");
        const QStringList names = {"Wang01", "Zhangsan2024", "甲"};
        const QStringList bets = {"平特3连肖", "码1", "平特肖-鼠"};
        for (int i = 0; i < 3; ++i)
            appendRow(store.main(), "XiaZu",
                          {{"idx", i + 1}, {"Name", names[i]}, {"Time", "2024-05-01 09:00:00"}, {"Bet", bets[i]},
                           {"Money", "100000"}, {"bolTm", true}});
        find<QAction>("nnuNew")->trigger();
        ASSERT_EQ(ui().postingModel->rowCount(), 3);
        const QFontMetrics fm(grid->font());
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < kPostingListColumns; ++c) {
                const QString t = ui().postingModel->text(r, c);
                EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(t) + 6)
                    << work.width() << ": " << t.toStdString();
            }
        }
    }
    // A list too long for the grid shows its newest rows: the columns fit those,
    // not the oldest rows above them.
    exec(store.main(), "DELETE FROM XiaZu");
    Transaction tx(store.main());
    for (int i = 0; i < 80; ++i)
        appendRow(store.main(), "XiaZu",
                      {{"idx", i < 78 ? qint64(i + 1) : qint64(35000000000) + i}, {"Name", i < 78 ? "甲" : "Zhangsan2024abc"},
                       {"Time", "2024-05-01 09:00:00"}, {"Bet", "码1"}, {"Money", i < 78 ? "1" : "1234567"},
                       {"bolTm", true}});
    ASSERT_TRUE(tx.commit());
    find<QAction>("nnuNew")->trigger();
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    const QFontMetrics fm(grid->font());
    // So too on the narrowest screen, beside the list's scroll bar: the empty
    // columns give up their room first.
    for (const QRect& work : {QRect(0, 0, 1920, 1050), QRect(0, 0, 1024, 768)}) {
        window->fitToWorkArea(work);
        ASSERT_GT(grid->verticalScrollBar()->value(), 0);
        for (int c = 0; c < kPostingListColumns; ++c) {
            const QString t = ui().postingModel->text(79, c);
            EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(t) + 6) << work.width() << ": " << t.toStdString();
        }
    }
}

// The posting list keeps its laid-out texts, and looks as the toolkit's styled
// delegate paints it, pixel for pixel: numbers, times, Chinese names and items,
// texts cut on the narrowest screen, a selected row and the focused cell.
TEST_F(MainRoad, ThePostingListLooksAsTheStyledDelegatePaintsIt)
{
    QTableView* grid = ui().MSFlexGrid1;
    auto* delegate = dynamic_cast<TextCellDelegate*>(grid->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    window->fitToWorkArea(QRect(0, 0, 1024, 768));
    const QStringList names = {"甲", "客户05", "Zhangsan2024abcdefghijklmnopqrstuvwxyz"};
    const QStringList bets = {"平特3连肖", "码1", "龙虎猪鸡蛇羊马猴狗兔牛鼠平特连肖平特肖"};
    Transaction tx(store.main());
    for (int i = 0; i < 12; ++i)
        appendRow(store.main(), "XiaZu",
                  {{"idx", 179519 + i}, {"Name", names[i % 3]}, {"Time", "2024-01-04 20:19:33"},
                   {"Bet", bets[i % 3]}, {"Money", i % 2 ? "-290" : "12345678901234567"}, {"bolTm", true},
                   {"BeiZhu", i % 4 ? "" : "龙虎猪鸡蛇"}});
    ASSERT_TRUE(tx.commit());
    find<QAction>("nnuNew")->trigger();
    grid->setFocus();
    grid->selectionModel()->setCurrentIndex(ui().postingModel->index(10, 3),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto painted = [&] {
        QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        grid->viewport()->render(&image);
        return image;
    };
    const QImage kept = (painted(), painted());
    EXPECT_GT(delegate->textsKept(), 0u);
    QStyledItemDelegate styled;
    grid->setItemDelegate(&styled);
    const QImage plain = painted();
    grid->setItemDelegate(delegate);
    EXPECT_TRUE(kept == plain);
}

// Filling the list reads and measures only the rows in view, also in a list of
// many pages; rows scrolled into view show whole as well.
TEST_F(MainRoad, TheColumnsFitTheRowsInViewAsTheyCome)
{
    QTableView* grid = ui().MSFlexGrid1;
    window->fitToWorkArea(QRect(0, 0, 1366, 740));
    exec(store.main(), "DELETE FROM XiaZu");
    Transaction tx(store.main());
    const int rows = 1300;
    for (int i = 0; i < rows; ++i)
        appendRow(store.main(), "XiaZu",
                      {{"idx", i + 1}, {"Name", i == 0 ? "Zhangsan2024" : "甲"},
                       {"Time", "2024-05-01 09:00:00"}, {"Bet", i == 1 ? "平特3连肖" : "码1"},
                       {"Money", "1"}, {"bolTm", true}});
    ASSERT_TRUE(tx.commit());
    find<QAction>("nnuNew")->trigger();
    ASSERT_EQ(ui().postingModel->rowCount(), rows);
    EXPECT_LE(ui().postingModel->pagesHeld(), 2u);
    const QFontMetrics fm(grid->font());
    EXPECT_LT(grid->columnWidth(1), fm.horizontalAdvance("Zhangsan2024"));
    grid->scrollToTop();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kPostingListColumns; ++c) {
            const QString t = ui().postingModel->text(r, c);
            EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(t) + 6) << t.toStdString();
        }
}

TEST_F(MainRoad, AClickOnTheRankingGridReversesItsOrder)
{
    addCustomers({"甲"});
    clickNumbers({3});
    keypad("100");
    QTableWidget* grid = ui().MSFlexGrid2;
    EXPECT_EQ(grid->item(0, 0)->text(), "3");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    EXPECT_TRUE(window->peiFuDesc());
    EXPECT_EQ(grid->item(0, 0)->text(), "1"); // the best first, equal results by number
    EXPECT_EQ(grid->item(48, 0)->text(), "3");
    EXPECT_EQ(grid->item(48, 1)->text(), "-3910");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    EXPECT_EQ(grid->item(0, 0)->text(), "3");
}

} // namespace
