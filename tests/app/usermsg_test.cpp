/*
 * The operator window and its menu entry: the grid lists the names in the User table with each
 * password shown as six stars, the boxes add a name, a double click on a row asks and then deletes
 * it, and the menu asks for the superuser password before it opens one modeless window. The
 * fixture starts the ledger and writes three operators straight into the User table, one with
 * quote marks in its name, so every test sees the same rows in the same order.
 */
#include "LedgerFixture.h"
#include "ledger/Passwords.h"
#include "store/Db.h"
#include "app/ui/AccessMenus.h"
#include "app/ui/UserMsgWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
// Each test gets a fresh ledger, and SetUp stops the test if the ledger does not start or a row is
// not written.
struct OperatorWindow : ::testing::Test {
    LedgerFixture f;
    void SetUp() override
    {
        ASSERT_TRUE(f.startUp());
        for (const char* n : {"Alice", "x\" OR \"1\"=\"1", "Bob"})
            ASSERT_TRUE(appendRow(f.store.ureg(), "User", {{"Name", n}, {"Password", "h"}}));
    }
    // Reads a column top to bottom. An empty cell reads as an empty string, so the list still
    // lines up with the expected one.
    static QStringList column(QTableWidget* g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // Sends a single click and then the double click, both at the centre of the row's first cell,
    // as a mouse would.
    static void doubleClickRow(QTableWidget* g, int row)
    {
        const QPoint at = g->visualItemRect(g->item(row, 0)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
};
} // namespace

TEST_F(OperatorWindow, ListsOperatorsWithMaskedPasswords)
{
    UserMsgWindow w(f.ledger);
    EXPECT_EQ(w.windowTitle(), "人事管理(双击姓名删除)");
    QTableWidget* g = w.DataGrid1();
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "姓名");
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), "密码");
    EXPECT_EQ(column(g, 0), QStringList({"Alice", "x\" OR \"1\"=\"1", "Bob"}));
    EXPECT_EQ(column(g, 1), QStringList({"******", "******", "******"}));
    EXPECT_EQ(w.Text2()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.Command1()->text(), "添加(&A)");
}

TEST_F(OperatorWindow, AddThroughTheBoxes)
{
    UserMsgWindow w(f.ledger);
    w.show();
    // An existing name in another letter case keeps what was typed.
    w.Text1()->setText("ALICE");
    w.Text2()->setText("pw");
    QTest::mouseClick(w.Command1(), Qt::LeftButton);
    EXPECT_EQ(f.prompter.lastMessage(), "该操作员已存在");
    EXPECT_EQ(w.Text1()->text(), "ALICE");
    EXPECT_EQ(w.DataGrid1()->rowCount(), 3);

    w.Text1()->setText("Carol");
    QTest::mouseClick(w.Command1(), Qt::LeftButton);
    EXPECT_EQ(w.DataGrid1()->rowCount(), 4);
    EXPECT_EQ(column(w.DataGrid1(), 0).last(), "Carol");
    EXPECT_EQ(column(w.DataGrid1(), 1).last(), "******");
    EXPECT_TRUE(w.Text1()->text().isEmpty());
    EXPECT_TRUE(w.Text2()->text().isEmpty());
    EXPECT_TRUE(w.Text1()->hasFocus() || !w.isActiveWindow());
}

TEST_F(OperatorWindow, DoubleClickDeletesTheRow)
{
    UserMsgWindow w(f.ledger);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* g = w.DataGrid1();

    // The queued answer turns down the first question, so the row and the table stay. The second
    // answer accepts.
    f.prompter.confirmations = {false};
    doubleClickRow(g, 1);
    ASSERT_EQ(f.prompter.questions.size(), 1u);
    EXPECT_EQ(f.prompter.questions[0].text, "是否删除操作员x\" OR \"1\"=\"1？");
    EXPECT_EQ(g->rowCount(), 3);

    f.prompter.confirmations = {true};
    doubleClickRow(g, 1);
    EXPECT_EQ(column(g, 0), QStringList({"Alice", "Bob"}));
    EXPECT_EQ(rowCount(f.store.ureg(), "User"), 2);
}

TEST_F(OperatorWindow, MenuIsGuardedAndOpensOneWindow)
{
    // The stored hash is for "Boss" and the answer is "boss", so the letter case must match: it is
    // refused and no window opens.
    f.state.AdimPsw = hashPassword("Boss");
    f.prompter.answers = {QString("boss")};
    EXPECT_EQ(mnuManagerClick(f.ledger, nullptr), nullptr);
    EXPECT_EQ(f.prompter.lastMessage(), "超级系统管理员密码不不正确，退出设置");

    f.state.AdimPsw.clear();
    UserMsgWindow* first = mnuManagerClick(f.ledger, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    // A second click hands back the window that is already open, not a new one.
    EXPECT_EQ(mnuManagerClick(f.ledger, nullptr), first);
    first->close(); // deletes itself
    // Runs the pending deferred delete, so the window is gone before the fixture ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
