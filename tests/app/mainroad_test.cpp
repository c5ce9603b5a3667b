// The main road of a bet through the main window: a customer, numbers picked on
// the board or typed, a stake from the keypad or the keyboard, the confirm, and
// what the window shows after it: the posting list, the result per number, the
// breaches, the lay-off and the ranking; with the kind boxes, the views and the
// customer commands around it.

#include "MainRoadFixture.h"
#include "customers/ui/CusAddDialog.h"
#include "store/Db.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;
using ost::test::MainRoad;

namespace {

// Numbers 3, 15 and 27 with 100 shared over them ("每码" unticked): three journal
// rows of one posting, 33 on each number, and the banker's result per number at
// the default odds 4000 and rebate 10.
TEST_F(MainRoad, APostingFromTheBoardAndTheKeypadShowsEverywhere)
{
    addCustomers({"甲"});
    clickNumbers({3, 15, 27});
    EXPECT_EQ(ui().Text1->text(), " 3 15 27");
    EXPECT_TRUE(ui().chkNum[15]->isChecked());
    click(ui().Check1);
    ASSERT_FALSE(ui().Check1->isChecked());
    EXPECT_FALSE(state.bolMeima);
    for (QChar d : QStringLiteral("100"))
        click(ui().cmdNum[std::size_t(d.digitValue())]);
    EXPECT_EQ(ui().Text2->text(), "100");
    click(ui().cmdNumOK);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.lastMessage().toStdString();

    const auto rows = journal();
    ASSERT_EQ(rows.size(), 3u);
    const QStringList bets = {"码3", "码15", "码27"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].bet, bets[i]);
        EXPECT_EQ(rows[i].money, "100");
        EXPECT_EQ(rows[i].name, "甲");
        EXPECT_EQ(rows[i].idx, rows[0].idx);
    }
    EXPECT_EQ(listedBets(), bets);
    EXPECT_EQ(ui().postingModel->text(0, 1), "甲");

    auto tema = db::select(store.main(), "SELECT num3, num15, num27, num4 FROM Tema WHERE Type = 0");
    ASSERT_TRUE(tema && tema->next());
    EXPECT_EQ(tema->value(0).toDouble(), 33);
    EXPECT_EQ(tema->value(1).toDouble(), 33);
    EXPECT_EQ(tema->value(2).toDouble(), 33);
    EXPECT_TRUE(tema->value(3).isNull());

    // "扣除回水" is ticked: 99 staked, 10 rebate, 1320 paid on a staked number.
    ASSERT_TRUE(ui().Check2->isChecked());
    EXPECT_EQ(text("lblKai_3"), "-1231");
    EXPECT_EQ(text("lblKai_27"), "-1231");
    EXPECT_EQ(text("lblKai_1"), "89");
    EXPECT_EQ(find<QLabel>("lblKai_3")->toolTip(), "-1231");
    EXPECT_EQ(find<QLabel>("lblKai_3")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(find<QLabel>("lblKai_1")->palette().color(QPalette::WindowText), QColor(255, 64, 64));
    EXPECT_EQ(text("lblYa_3"), "33");
    EXPECT_EQ(text("lblYa_4"), "");
    EXPECT_EQ(text("lblCe_3"), "");
    EXPECT_EQ(text("lblCe_50"), "0");
    EXPECT_EQ(text("lblMai_50"), "0");
    EXPECT_EQ(text("lblMaiPer_50"), "0");
    EXPECT_EQ(text("lblBs_1"), "0");

    // The ranking lists the worst first; equal results by number.
    EXPECT_EQ(ui().MSFlexGrid2->item(0, 0)->text(), "3");
    EXPECT_EQ(ui().MSFlexGrid2->item(0, 1)->text(), "-1231");
    EXPECT_EQ(ui().MSFlexGrid2->item(1, 0)->text(), "15");
    EXPECT_EQ(ui().MSFlexGrid2->item(3, 1)->text(), "89");

    // The selection and the amount are cleared; the entry settings stay.
    EXPECT_FALSE(ui().chkNum[3]->isChecked());
    EXPECT_TRUE(ui().Text1->text().isEmpty());
    EXPECT_TRUE(ui().Text2->text().isEmpty());
    EXPECT_FALSE(ui().Check1->isChecked());

    // Without the rebate the result grows by it.
    click(ui().Check2);
    EXPECT_FALSE(state.bolKcHuishui);
    EXPECT_EQ(text("lblKai_3"), "-1221");
    EXPECT_EQ(text("lblKai_1"), "99");
}

TEST_F(MainRoad, BreachesAndLayOffShowOnTheirPanels)
{
    addCustomers({"甲"});
    state.XianE = 1000;
    state.XianEPer = 50;
    clickNumbers({8});
    keypad("100");
    // 100 staked, 10 rebate, 4000 paid: -3910, 2910 over the limit of 1000.
    EXPECT_EQ(text("lblKai_8"), "-3910");
    EXPECT_EQ(find<QLabel>("lblKai_8")->palette().color(QPalette::WindowText), QColor(64, 64, 255));
    EXPECT_EQ(text("lblCe_8"), QString(15, u' ') + "-2910");
    EXPECT_EQ(text("lblCe_50"), "-2910");
    EXPECT_EQ(text("lblCe_7"), "");
    EXPECT_TRUE(text("lblMai_8").startsWith(QString(15, u' ') + "-"));
    EXPECT_EQ(text("lblMai_50"), text("lblMai_8").trimmed());
    EXPECT_EQ(text("lblMaiPer_8"), QString(15, u' ') + "-50");
    EXPECT_EQ(text("lblMaiPer_50"), "-50");
}

TEST_F(MainRoad, ItemLabelsShowTheirStakesAndMarks)
{
    addCustomers({"甲"});
    QLabel* red = find<QLabel>("lblBs_1");
    EXPECT_EQ(red->frameShadow(), QFrame::Plain);
    click(red);
    EXPECT_EQ(red->frameShadow(), QFrame::Raised);
    EXPECT_EQ(ui().Text1->text(), " 红");
    keypad("50");
    EXPECT_EQ(red->frameShadow(), QFrame::Plain);
    EXPECT_FALSE(state.sel.bolSltBs[1]);
    EXPECT_EQ(listedBets(), QStringList{"红波"});
}

TEST_F(MainRoad, TheKeyboardSelectsPostsAndClears)
{
    addCustomers({"甲"});
    QTest::keyClicks(ui().MSFlexGrid1, "3+100");
    EXPECT_TRUE(ui().chkNum[3]->isChecked());
    EXPECT_EQ(ui().Text2->text(), "100");
    QTest::keyClick(ui().MSFlexGrid1, Qt::Key_Return);
    auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bet, "码3");
    EXPECT_EQ(rows[0].money, "100");
    EXPECT_EQ(text("lblYa_3"), "100");

    QTest::keyClicks(ui().Command1, "5+20"); // "清空" hands its keys on too
    EXPECT_TRUE(ui().chkNum[5]->isChecked());
    EXPECT_EQ(ui().Text2->text(), "20");
    QTest::keyClick(ui().chkTm, Qt::Key_Escape);
    EXPECT_FALSE(ui().chkNum[5]->isChecked());
    EXPECT_TRUE(ui().Text1->text().isEmpty());
    EXPECT_TRUE(ui().Text2->text().isEmpty());
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_TRUE(ui().chkTm->isChecked()); // the box itself took no key

    QTest::keyClicks(ui().MSFlexGrid1, "50+");
    EXPECT_EQ(prompter.lastMessage(), "输入的号码范围应该为1~49");
}

TEST_F(MainRoad, NumbersTypedInTheSelectionBoxAreToggled)
{
    addCustomers({"甲"});
    ui().Text1->setText("1 2 15");
    QTest::keyClick(ui().Text1, Qt::Key_Return);
    for (int n : {1, 2, 15})
        EXPECT_TRUE(ui().chkNum[std::size_t(n)]->isChecked()) << n;
    EXPECT_EQ(ui().Text1->text(), " 1 2 15");
    ui().Text1->setText("1 x");
    QTest::keyClick(ui().Text1, Qt::Key_Return);
    EXPECT_FALSE(ui().chkNum[1]->isChecked());
    EXPECT_EQ(prompter.lastMessage(), "输入有误，号码应该1~2位数，之间应该用空格隔开。");
}

TEST_F(MainRoad, WithoutACustomerNothingIsSelectedOrPosted)
{
    click(find("lblNum_5"));
    EXPECT_FALSE(ui().chkNum[5]->isChecked());
    EXPECT_TRUE(prompter.messages.empty());

    click(find("lblBs_1"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
    EXPECT_EQ(prompter.messages[0].title, "用户选择");
    EXPECT_FALSE(state.sel.bolSltBs[1]);
    EXPECT_EQ(find<QLabel>("lblBs_1")->frameShadow(), QFrame::Plain);

    keypad("100");
    EXPECT_EQ(prompter.lastMessage(), "请选择一个用户");
    EXPECT_TRUE(journal().empty());
}

TEST_F(MainRoad, ARightClickOpensTheMenusWithoutACustomerCheck)
{
    click(find("lblNum_9"), Qt::RightButton);
    EXPECT_EQ(window->amountMenus, 1);
    EXPECT_TRUE(state.sel.bolSltNum[9]);
    click(find("lblPtx"), Qt::RightButton);
    EXPECT_EQ(window->ptxMenus, 1);
    ui().mnuPtx[5]->trigger();
    EXPECT_EQ(state.sel.PtxIdx, 5);
    click(find("lblCe_50"), Qt::RightButton); // a total cell stands for no number
    EXPECT_EQ(window->amountMenus, 1);
}

TEST_F(MainRoad, SellModePostsTheNegatedAmount)
{
    addCustomers({"甲"});
    click(ui().Option2[1]);
    EXPECT_TRUE(state.entry.bolTuma);
    clickNumbers({3});
    keypad("100");
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0].money, "-100");
    EXPECT_EQ(text("lblYa_3"), "-100");
    EXPECT_TRUE(ui().Option2[1]->isChecked()); // buy or sell stays as chosen
}

// After an Enter-key posting: tile 11, 5 0 on the keypad, "确认" twice. The
// new bet is posted once; the second click posts nothing and says nothing.
TEST_F(MainRoad, ConfirmPostsANewBetOnceWhereverTheFocusIs)
{
    addCustomers({"甲"});
    QTest::keyClicks(ui().MSFlexGrid1, "3+100");
    QTest::keyClick(ui().MSFlexGrid1, Qt::Key_Return);
    ASSERT_EQ(journal().size(), 1u);

    clickNumbers({11});
    keypad("50");
    click(ui().cmdNumOK); // the focus stayed on "确认"
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(journal()[1].bet, "码11");
    EXPECT_EQ(journal()[1].money, "50");
    click(ui().cmdNumOK);
    EXPECT_EQ(journal().size(), 2u);
    EXPECT_TRUE(prompter.messages.empty());
}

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

TEST_F(MainRoad, TheCurrentCustomerViewShowsHisPostingsOnly)
{
    addCustomers({"甲", "乙"}); // 乙, added last, is current
    clickNumbers({3});
    keypad("100");
    emit ui().Combo1->activated(0); // 甲 picked from the list
    EXPECT_EQ(state.CusName, "甲");
    clickNumbers({5});
    keypad("50");
    EXPECT_EQ(listedBets(), QStringList({"码3", "码5"}));

    ui().TabStrip2->setCurrentIndex(1);
    EXPECT_TRUE(state.bolCustomView);
    EXPECT_EQ(listedBets(), QStringList{"码5"});
    EXPECT_EQ(text("lblKai_3"), "45"); // 50 staked, 5 rebate
    EXPECT_EQ(text("lblYa_3"), "");

    emit ui().Combo1->activated(1);
    EXPECT_EQ(state.CusName, "乙");
    EXPECT_EQ(listedBets(), QStringList{"码3"});

    ui().TabStrip2->setCurrentIndex(0);
    EXPECT_EQ(listedBets(), QStringList({"码3", "码5"}));
}

TEST_F(MainRoad, DeletingACustomerOffersToDeleteHisPostings)
{
    addCustomers({"甲", "乙"});
    clickNumbers({3});
    keypad("100");
    emit ui().Combo1->activated(0);
    clickNumbers({5});
    keypad("50");

    // "删除客户下注(&E)" deletes the current customer's postings only.
    prompter.confirmations = {true};
    click(ui().Command10);
    EXPECT_EQ(prompter.questions.back().text, "是否删除该客户投注记录？");
    EXPECT_EQ(listedBets(), QStringList{"码3"});

    // "删除客户": 乙 goes, his postings with him, and 甲 is current.
    emit ui().Combo1->activated(1);
    prompter.confirmations = {true, true};
    find<QAction>("mnuDelcus")->trigger();
    EXPECT_EQ(state.customers, QStringList{"甲"});
    EXPECT_EQ(state.CusName, "甲");
    EXPECT_EQ(ui().Combo1->count(), 1);
    EXPECT_EQ(ui().Combo1->currentText(), "甲");
    EXPECT_TRUE(listedBets().isEmpty());
    EXPECT_TRUE(journal().empty());

    // The last one: the box is empty and nothing is current.
    prompter.confirmations = {true, false};
    find<QAction>("mnuDelcus")->trigger();
    EXPECT_TRUE(state.CusName.isEmpty());
    EXPECT_TRUE(ui().Combo1->currentText().isEmpty());
    find<QAction>("mnuDelcus")->trigger();
    EXPECT_EQ(prompter.lastMessage(), "请选择要删除的用户");
}

TEST_F(MainRoad, TheAddDialogFromTheCustomerMenuMakesTheNewCustomerCurrent)
{
    window->realAddDialog = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CusAddDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("Text1")->setText("丙");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        dialog->reject();
    });
    find<QAction>("mnuAddcus")->trigger();
    EXPECT_EQ(state.CusName, "丙");
    EXPECT_EQ(ui().Combo1->currentText(), "丙");
    EXPECT_EQ(ui().Combo1->count(), 1);
}

TEST_F(MainRoad, LeavingTheCustomerBoxChecksTheTypedName)
{
    addCustomers({"甲", "乙"});
    const auto typeAndLeave = [&](const QString& name) {
        ui().Combo1->setFocus();
        ui().Combo1->setEditText(name);
        ui().Text2->setFocus();
    };
    typeAndLeave("甲");
    EXPECT_EQ(state.CusName, "甲");
    EXPECT_TRUE(prompter.questions.empty());

    prompter.confirmations = {false};
    typeAndLeave("丁");
    EXPECT_EQ(prompter.questions.back().text, "该用户名不存在，是否新建该用户。");
    EXPECT_EQ(state.CusName, "甲");
    EXPECT_TRUE(window->addDialogs.isEmpty());

    prompter.confirmations = {true};
    typeAndLeave("丁");
    EXPECT_EQ(window->addDialogs, QStringList{"丁"});

    typeAndLeave("");
    EXPECT_EQ(prompter.lastMessage(), "用户名为空，请输入一个用户名。");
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
        db::exec(store.main(), "DELETE FROM XiaZu");
        for (int i = 1; i <= rows; ++i)
            db::appendRow(store.main(), "XiaZu",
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
        db::appendRow(store.main(), "XiaZu",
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
    db::exec(store.main(), "DELETE FROM XiaZu");
    db::appendRow(store.main(), "XiaZu",
                  {{"idx", 1}, {"Name", QString(60, u'甲')}, {"Time", "2024-05-01 09:00:00"},
                   {"Bet", QString(40, u'码')}, {"Money", "100"}, {"BeiZhu", "马蛇龙兔"}, {"bolTm", true}});
    find<QAction>("nnuNew")->trigger();
    ASSERT_EQ(ui().postingModel->rowCount(), 1);
    const int last = kPostingListColumns - 1;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

// Names and bets longer than the designed columns show whole, at the fitted
// sizes of both screens.
TEST_F(MainRoad, ThePostingListsColumnsShowTheirWholeTexts)
{
    QTableView* grid = ui().MSFlexGrid1;
    for (const QRect& work : {QRect(0, 0, 1366, 740), QRect(0, 0, 1920, 1050)}) {
        window->fitToWorkArea(work);
        db::exec(store.main(), "DELETE FROM XiaZu");
        const QStringList names = {"Wang01", "Zhangsan2024", "甲"};
        const QStringList bets = {"平特3连肖", "码1", "平特肖-鼠"};
        for (int i = 0; i < 3; ++i)
            db::appendRow(store.main(), "XiaZu",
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
    db::exec(store.main(), "DELETE FROM XiaZu");
    db::Transaction tx(store.main());
    for (int i = 0; i < 80; ++i)
        db::appendRow(store.main(), "XiaZu",
                      {{"idx", i < 78 ? qint64(i + 1) : qint64(35000000000) + i}, {"Name", i < 78 ? "甲" : "Zhangsan2024abc"},
                       {"Time", "2024-05-01 09:00:00"}, {"Bet", "码1"}, {"Money", i < 78 ? "1" : "1234567"},
                       {"bolTm", true}});
    ASSERT_TRUE(tx.commit());
    find<QAction>("nnuNew")->trigger();
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < kPostingListColumns; ++c) {
        const QString t = ui().postingModel->text(79, c);
        EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(t) + 6) << t.toStdString();
    }
}

// Filling the list reads and measures only the rows in view, also in a list of
// many pages; rows scrolled into view show whole as well.
TEST_F(MainRoad, TheColumnsFitTheRowsInViewAsTheyCome)
{
    QTableView* grid = ui().MSFlexGrid1;
    window->fitToWorkArea(QRect(0, 0, 1366, 740));
    db::exec(store.main(), "DELETE FROM XiaZu");
    db::Transaction tx(store.main());
    const int rows = 1300;
    for (int i = 0; i < rows; ++i)
        db::appendRow(store.main(), "XiaZu",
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

// Every message goes through the ledger's prompter.
TEST_F(MainRoad, ThePasswordMenuAsksThroughTheLedgersPrompter)
{
    find<QAction>("mnuPsw")->trigger();
    EXPECT_FALSE(prompter.asked.empty() && prompter.messages.empty());
}

} // namespace

// A stake that breaks both limits, laid off from the two lay-off panels.
TEST_F(MainRoad, TheLayOffButtonsPostTheRecommendationAsSells)
{
    addCustomers({"甲"});
    clickNumbers({8});
    keypad("2000");
    ASSERT_LT(state.exp.PeiFuNum[8], -state.XianE);
    const std::int32_t recommended = state.exp.MaiJinE[8];
    ASSERT_LT(recommended, 0);

    click(ui().Command13);
    auto rows = journal();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].bet, "码8");
    EXPECT_EQ(rows[1].money, QString::number(recommended));
    EXPECT_EQ(rows[1].idx, rows[0].idx + 1);
    // The sell brings the loss on 8 back to the limit (the rebate and the
    // whole-number amounts leave a few units).
    EXPECT_NEAR(state.exp.PeiFuNum[8], -state.XianE, 50);
    EXPECT_EQ(listedBets(), (QStringList{"码8", "码8"}));

    // The stake on 8 is still above 500 per number: the other panel sells the rest.
    const std::int32_t over = state.exp.MaiJinEPer[8];
    ASSERT_LT(over, 0);
    click(ui().Command15);
    rows = journal();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].money, QString::number(over));
    EXPECT_EQ(state.exp.MaiJinEPer[8], 0);
    EXPECT_TRUE(prompter.messages.empty());
}
