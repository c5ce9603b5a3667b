// The main road of a bet through the main window: a customer, numbers picked on
// the board or typed, a stake from the keypad or the keyboard, the confirm, and
// what the window shows after it: the posting list, the result per number, the
// breaches and the lay-off panels.

#include "MainRoadFixture.h"
#include "TypedText.h"
#include "store/Db.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;
using ost::test::MainRoad;
using ost::test::commitText;
using ost::test::typeText;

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

    auto tema = select(store.main(), "SELECT num3, num15, num27, num4 FROM Tema WHERE Type = 0");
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

// A click on " 买进(吃码)", chosen already, selects nothing and leaves the focus
// where the keys go to the entry: the numbers typed are the only ones staked.
// A click on a number's box would select that number as well.
TEST_F(MainRoad, AClickOnTheBuyOptionTakesTheKeysWithoutSelectingAnything)
{
    addCustomers({"甲"});
    QTest::mouseClick(ui().Option2[0], Qt::LeftButton);
    EXPECT_TRUE(ui().Option2[0]->isChecked());
    for (int n = 1; n <= 49; ++n)
        EXPECT_FALSE(ui().chkNum[std::size_t(n)]->isChecked()) << n;
    ASSERT_EQ(QApplication::focusWidget(), ui().Option2[0]);
    QTest::keyClicks(QApplication::focusWidget(), "12+17+50");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QStringList bets;
    for (const auto& row : journal())
        bets << row.bet + ' ' + row.money;
    EXPECT_EQ(bets, QStringList({"码12 50", "码17 50"}));

    QTest::mouseClick(ui().chkNum[5], Qt::LeftButton);
    EXPECT_TRUE(ui().chkNum[5]->isChecked());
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

// What an input method in full-width mode hands the boxes reads as the ASCII
// text would: the numbers typed in the selection box and the amount confirmed.
TEST_F(MainRoad, FullWidthDigitsFromAnInputMethodArePosted)
{
    addCustomers({"甲"});
    commitText(ui().Text1, QStringLiteral("１ ２ １５"));
    QTest::keyClick(ui().Text1, Qt::Key_Return);
    for (int n : {1, 2, 15})
        EXPECT_TRUE(ui().chkNum[std::size_t(n)]->isChecked()) << n;
    commitText(ui().Text2, QStringLiteral("１２．５"));
    EXPECT_EQ(state.entry.Text2, QStringLiteral("１２．５"));
    click(ui().cmdNumOK);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.lastMessage().toStdString();
    const auto rows = journal();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows)
        EXPECT_EQ(r.money, "12") << r.bet.toStdString();
    EXPECT_EQ(text("lblYa_15"), "12");

    // Keys that carry full-width digits, on the selection box and the amount box.
    typeText(ui().Text1, QStringLiteral("３"));
    QTest::keyClick(ui().Text1, Qt::Key_Return);
    ui().Text2->setFocus();
    typeText(ui().Text2, QStringLiteral("－４０"));
    click(ui().Option2[1]); // sold: the minus of the amount is turned
    click(ui().cmdNumOK);
    ASSERT_EQ(journal().size(), 4u);
    EXPECT_EQ(journal()[3].bet, "码3");
    EXPECT_EQ(journal()[3].money, "40");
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

} // namespace
