/*
 * Tests the login dialog against a fixture ledger holding one user, Alice, with the hashed
 * password pw1. The helper queues a zero-delay timer before calling runLogin, so the action runs
 * on the dialog once its modal loop is up. The tests cover the layout, the ways out that make
 * runLogin return false, and a successful login by Enter.
 */
#include "LedgerFixture.h"
#include "ledger/Passwords.h"
#include "store/Db.h"
#include "app/ui/LoginDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
struct LoginWindow : ::testing::Test {
    LedgerFixture f;
    void SetUp() override
    {
        ASSERT_TRUE(f.startUp());
        ASSERT_TRUE(appendRow(f.store.ureg(), "User",
                                  {{"Name", "Alice"}, {"Password", hashPassword("pw1")}}));
    }
};

// Runs the modal login, letting act work on the dialog once it is up.
bool runLoginWith(Ledger& ledger, const std::function<void(LoginDialog&)>& act)
{
    // The timer fires only inside runLogin's modal loop; if no LoginDialog is the active modal
    // widget then, act is skipped and the dialog stays open.
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<LoginDialog*>(QApplication::activeModalWidget()))
            act(*dlg);
    });
    return runLogin(ledger);
}
} // namespace

TEST_F(LoginWindow, Layout)
{
    LoginDialog dlg(f.ledger);
    EXPECT_EQ(dlg.windowTitle(), "登录");
    EXPECT_EQ(dlg.txtUserName()->text(), "Overwatchuser");
    EXPECT_EQ(dlg.txtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.cmdOK()->text(), "确定");
    EXPECT_TRUE(dlg.cmdOK()->isDefault());
    EXPECT_EQ(dlg.cmdCancel()->text(), "取消");
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(LoginWindow, EveryWayOutButARightPasswordEndsTheProgram)
{
    const std::pair<const char*, std::function<void(LoginDialog&)>> ways[] = {
        {"close box", [](LoginDialog& d) { d.close(); }},
        {"取消", [](LoginDialog& d) { QTest::mouseClick(d.cmdCancel(), Qt::LeftButton); }},
        {"Esc", [](LoginDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"preset name without a stored password",
         [](LoginDialog& d) { QTest::mouseClick(d.cmdOK(), Qt::LeftButton); }},
    };
    for (const auto& [label, act] : ways)
        EXPECT_FALSE(runLoginWith(f.ledger, act)) << label;
    // Across all four ways only the OK click on the preset name raises a message; close, 取消 and
    // Esc quit silently.
    EXPECT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.lastMessage(), "密码错误，退出本软件");
}

TEST_F(LoginWindow, OperatorLogsInWithEnter)
{
    EXPECT_TRUE(runLoginWith(f.ledger, [](LoginDialog& d) {
        // Lowercase "alice" still matches the stored "Alice", so this test relies on the name
        // lookup ignoring case.
        d.txtUserName()->setText("alice");
        d.txtPassword()->setFocus();
        QTest::keyClicks(d.txtPassword(), "pw1");
        QTest::keyClick(d.txtPassword(), Qt::Key_Return);
    }));
    // A right password shows no message.
    EXPECT_TRUE(f.prompter.messages.empty());

    EXPECT_FALSE(runLoginWith(f.ledger, [](LoginDialog& d) {
        d.txtUserName()->setText("Nobody");
        QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
    }));
    EXPECT_EQ(f.prompter.lastMessage(), "操作员不存在，退出本软件");
}
