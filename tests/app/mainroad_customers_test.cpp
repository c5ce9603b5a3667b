// The customer commands of the main window along the road of a bet: the
// current customer's view, deleting and adding a customer, the typed name, and
// the password menu asking through the ledger's prompter.

#include "MainRoadFixture.h"
#include "customers/ui/CusAddDialog.h"
#include "store/Db.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;
using ost::test::MainRoad;

namespace {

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

// Every message goes through the ledger's prompter.
TEST_F(MainRoad, ThePasswordMenuAsksThroughTheLedgersPrompter)
{
    find<QAction>("mnuPsw")->trigger();
    EXPECT_FALSE(prompter.asked.empty() && prompter.messages.empty());
}

} // namespace
