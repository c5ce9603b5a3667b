// The customer box on the main window shows whom the bets go to: a typed name
// that does not become current (the question to create it declined, the add
// dialog cancelled, a name refused) gives way to the current customer again,
// whichever way the box is left, and a posting made while a name is still
// being typed in it waits for that name to be checked.

#include "MainRoadFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <ostream>

using namespace ost;
using ost::test::MainRoad;

namespace {

const QString kCreate = QStringLiteral("该用户名不存在，是否新建该用户。");

class CustomerBox : public MainRoad {
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        addCustomers({"甲", "李四"}); // 李四, added last, is current
    }
    // Types a name over the box's text, as the operator does.
    void typeName(const QString& name)
    {
        click(ui().Combo1);
        ui().Combo1->lineEdit()->selectAll();
        QTest::keyClick(ui().Combo1, Qt::Key_Delete);
        // A key a character, as an input method hands them over.
        for (const QChar c : name)
            QTest::sendKeyEvent(QTest::Click, ui().Combo1, Qt::Key_unknown, QString(c), Qt::NoModifier);
        ASSERT_EQ(shown(), name);
        ASSERT_TRUE(ui().Combo1->hasFocus());
    }
    QString shown() { return ui().Combo1->currentText(); }
    // The names of the journal rows, in order.
    QStringList bettors()
    {
        QStringList names;
        for (const auto& row : journal())
            names << row.name;
        return names;
    }
};

// How the operator leaves the box after typing a name.
enum class Leave { Tab, ClickElsewhere, EnterThenKeypad };

struct DeclinedCase {
    const char* what;
    QString typed;
    Leave leave;
    std::deque<bool> answers;  // to the question to create the name
    bool cancelAddDialog;      // the add dialog opens and is cancelled
    int messages;              // a name refused is told
};

void PrintTo(const DeclinedCase& c, std::ostream* os) { *os << c.what; }

class DeclinedName : public CustomerBox, public ::testing::WithParamInterface<DeclinedCase> {};

TEST_P(DeclinedName, TheBoxShowsTheCurrentCustomerAndTheBetGoesToHim)
{
    const DeclinedCase& c = GetParam();
    window->realAddDialog = c.cancelAddDialog;
    if (c.cancelAddDialog)
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
    prompter.confirmations = c.answers;
    typeName(c.typed);
    switch (c.leave) {
    case Leave::Tab:
        QTest::keyClick(ui().Combo1, Qt::Key_Tab);
        EXPECT_FALSE(ui().Combo1->hasFocus());
        break;
    case Leave::ClickElsewhere:
        click(ui().Text2);
        break;
    case Leave::EnterThenKeypad:
        // Enter alone leaves the name in the box unchecked; the keypad's first
        // key takes the focus and the name is checked then.
        QTest::keyClick(ui().Combo1, Qt::Key_Return);
        EXPECT_EQ(shown(), c.typed);
        EXPECT_TRUE(prompter.questions.empty());
        break;
    }
    if (c.leave != Leave::EnterThenKeypad)
        EXPECT_EQ(shown(), "李四");
    clickNumbers({1});
    keypad("10");
    EXPECT_EQ(state.CusName, "李四");
    EXPECT_EQ(shown(), "李四");
    EXPECT_EQ(bettors(), QStringList{"李四"});
    EXPECT_EQ(int(prompter.messages.size()), c.messages);
    ASSERT_EQ(prompter.questions.size(), c.answers.size());
    if (!c.answers.empty())
        EXPECT_EQ(prompter.questions[0].text, kCreate);
}

INSTANTIATE_TEST_SUITE_P(
    Customers, DeclinedName,
    ::testing::Values(DeclinedCase{"TabThenCancel", "王五", Leave::Tab, {false}, false, 0},
                      DeclinedCase{"ClickThenCancel", "王五", Leave::ClickElsewhere, {false}, false, 0},
                      DeclinedCase{"EnterThenCancel", "王五", Leave::EnterThenKeypad, {false}, false, 0},
                      DeclinedCase{"AddDialogCancelled", "王五", Leave::Tab, {true}, true, 0},
                      DeclinedCase{"NameNoCustomerMayHave", "总计", Leave::Tab, {}, false, 1},
                      DeclinedCase{"EmptyName", "", Leave::Tab, {}, false, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// The amount menu takes no focus from the box: its posting checks the typed
// name first, and stores nothing unless that name became current.
TEST_F(CustomerBox, TheAmountMenuPostsNothingForANameDeclinedWhileTyped)
{
    typeName("王五");
    clickNumbers({1});
    EXPECT_TRUE(ui().Combo1->hasFocus());
    prompter.confirmations = {false};
    ui().mnuXiazhu[0]->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, kCreate);
    EXPECT_EQ(shown(), "李四");
    EXPECT_TRUE(bettors().isEmpty());

    // The selection stays, and the next posting goes to the customer shown.
    ui().mnuXiazhu[0]->trigger();
    EXPECT_EQ(bettors(), QStringList{"李四"});
    EXPECT_EQ(prompter.questions.size(), 1u);
}

TEST_F(CustomerBox, TheAmountMenuPostsForARegisteredNameTypedInTheBox)
{
    typeName("甲");
    clickNumbers({1});
    ui().mnuXiazhu[0]->trigger();
    EXPECT_EQ(state.CusName, "甲");
    EXPECT_EQ(shown(), "甲");
    EXPECT_EQ(bettors(), QStringList{"甲"});
    EXPECT_TRUE(prompter.questions.empty());
}

// A name added from the box's question becomes current and takes the posting.
TEST_F(CustomerBox, ANameAddedWhileAPostingWaitsTakesThePosting)
{
    window->realAddDialog = true;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        dialog->reject();
    });
    typeName("王五");
    clickNumbers({1});
    prompter.confirmations = {true};
    ui().mnuXiazhu[0]->trigger();
    EXPECT_EQ(state.CusName, "王五");
    EXPECT_EQ(shown(), "王五");
    EXPECT_EQ(bettors(), QStringList{"王五"});
}

} // namespace
