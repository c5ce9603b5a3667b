/*
 * Tests changeSuperAdminPassword and the menu check it guards. When a password is already stored,
 * it is asked for twice before the new one is asked twice; two different new answers show a
 * message and start again from the check. Any refusal leaves both the Adim row and the in-memory
 * AdimPsw as they were, and success stores only a hash in both. Answers are queued in the prompter
 * in order, a null pointer standing for a cancelled box, and asked records each question's prompt,
 * title, masking and default.
 */
#include "LedgerFixture.h"
#include "ledger/Access.h"
#include "ledger/Passwords.h"
#include "store/Db.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
// Shown when the check of the current password fails or the Adim store cannot be read.
const QString kCheckWrong = QStringLiteral("超级系统管理员密码不不正确，退出设置");

struct Password : ::testing::Test {
    LedgerFixture f;
    void SetUp() override { ASSERT_TRUE(f.startUp()); }

    void setAdmin(const QString& password)
    {
        const QString hash = hashPassword(password);
        ASSERT_TRUE(exec(f.store.ureg(), "UPDATE Adim SET Password = ?", {hash}));
        f.state.AdimPsw = hash;
    }
    QString storedAdmin()
    {
        // The single Adim row's password column, as stored.
        return scalar(f.store.ureg(), "SELECT Password FROM Adim").toString();
    }
    void answer(std::initializer_list<const char*> answers)
    {
        // A null pointer becomes nullopt, which the prompter returns as a cancelled input box.
        for (const char* a : answers)
            f.prompter.answers.push_back(a ? std::optional<QString>(QString::fromUtf8(a)) : std::nullopt);
    }
    // The titles in order show the stage of each question: the check's title differs from the
    // setting title.
    QStringList titlesAsked() const
    {
        QStringList out;
        for (const auto& a : f.prompter.asked)
            out << a.title;
        return out;
    }
};
} // namespace

TEST_F(Password, FirstPasswordIsStoredAsItsHash)
{
    answer({"Zk8-first", "Zk8-first"});
    // With no stored password the check is skipped, so only the two new-password questions are
    // asked.
    EXPECT_TRUE(changeSuperAdminPassword(f.ledger));

    // No check without a password; the two new-password questions, both masked.
    ASSERT_EQ(f.prompter.asked.size(), 2u);
    EXPECT_EQ(f.prompter.asked[0].prompt, "请设置超级系统管理员密码：");
    EXPECT_EQ(f.prompter.asked[1].prompt, "请再次设置超级系统管理员密码：");
    for (const auto& a : f.prompter.asked) {
        EXPECT_EQ(a.title, "密码设置");
        EXPECT_TRUE(a.secret);
        EXPECT_TRUE(a.defaultText.isEmpty());
    }
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, "恭喜！新密码设置成功");
    EXPECT_EQ(f.prompter.messages[0].title, "设置成功");

    // The stored value matches AdimPsw, differs from the clear text, and verifies against it.
    EXPECT_EQ(storedAdmin(), f.state.AdimPsw);
    EXPECT_NE(storedAdmin(), "Zk8-first");
    EXPECT_TRUE(verifyPassword(storedAdmin(), "Zk8-first"));
}

TEST_F(Password, DifferentAnswersStartAgainThenOldPasswordIsRefused)
{
    setAdmin("Old");
    // "New" then "Neu" differ, so the whole sequence restarts from the check, consuming the second
    // four answers.
    answer({"Old", "Old", "New", "Neu", // check, once more, two different answers
            "Old", "Old", "New", "New"}); // all again from the check
    EXPECT_TRUE(changeSuperAdminPassword(f.ledger));
    // Only the first question of each round has the input title; the second check question and
    // both new-password questions carry the setting title.
    EXPECT_EQ(titlesAsked(), QStringList({"密码输入", "密码设置", "密码设置", "密码设置", "密码输入",
                                          "密码设置", "密码设置", "密码设置"}));
    ASSERT_EQ(f.prompter.messages.size(), 2u);
    EXPECT_EQ(f.prompter.messages[0].text, "两次输入密码不一致，请重新输入");
    EXPECT_EQ(f.prompter.messages[0].title, "输入错误");
    EXPECT_EQ(f.prompter.messages[1].text, "恭喜！新密码设置成功");

    // The guarded menus take the new password at once and refuse the old one.
    f.prompter.messages.clear();
    answer({"Old", "New"});
    // The check asks once: "Old" is refused with kCheckWrong, and "New" passes straight away
    // without any reload.
    EXPECT_FALSE(f.ledger.superAdminCheck());
    EXPECT_EQ(f.prompter.lastMessage(), kCheckWrong);
    EXPECT_TRUE(f.ledger.superAdminCheck());
}

TEST_F(Password, RefusalsLeaveTheOldPassword)
{
    setAdmin("Old");
    const QString before = storedAdmin();
    struct Case {
        const char* label;
        std::vector<const char*> answers;
        size_t asked;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"check cancelled", {nullptr}, 1, "超级系统管理员密码不不正确，退出设置", "输入错误"},
        {"second asking wrong", {"Old", "old"}, 2, "输入超级系统管理员密码不正确，退出设置", "输入错误"},
        // Both new-password questions are asked even when the first is empty.
        {"empty new password", {"Old", "Old", "", "x"}, 4, "新密码设置失败", "设置失败"},
    };
    for (const Case& c : cases) {
        f.prompter.asked.clear();
        f.prompter.messages.clear();
        // Cleared per case so no leftover answer of one case feeds the next.
        f.prompter.answers.clear();
        for (const char* a : c.answers)
            f.prompter.answers.push_back(a ? std::optional<QString>(QString::fromUtf8(a)) : std::nullopt);
        EXPECT_FALSE(changeSuperAdminPassword(f.ledger)) << c.label;
        EXPECT_EQ(f.prompter.asked.size(), c.asked) << c.label;
        ASSERT_EQ(f.prompter.messages.size(), 1u) << c.label;
        EXPECT_EQ(f.prompter.messages[0].text, QString::fromUtf8(c.message)) << c.label;
        EXPECT_EQ(f.prompter.messages[0].title, QString::fromUtf8(c.title)) << c.label;
        // The stored row and AdimPsw both still hold the hash set before the cases.
        EXPECT_EQ(storedAdmin(), before) << c.label;
        EXPECT_EQ(f.state.AdimPsw, before) << c.label;
    }
}

TEST_F(Password, UnreadableStoreRefusesTheChange)
{
    // With Adim unreadable, no question is asked at all and AdimPsw stays empty.
    f.state.adimReadable = false;
    answer({"a", "a"});
    EXPECT_FALSE(changeSuperAdminPassword(f.ledger));
    EXPECT_TRUE(f.prompter.asked.empty());
    EXPECT_EQ(f.prompter.lastMessage(), kCheckWrong);
    EXPECT_TRUE(f.state.AdimPsw.isEmpty());
}

TEST_F(Password, MissingAdminRowIsMadeRatherThanLosingThePassword)
{
    // With the Adim row gone, the change inserts a new row rather than updating none.
    ASSERT_TRUE(exec(f.store.ureg(), "DELETE FROM Adim"));
    answer({"Row-pw", "Row-pw"});
    EXPECT_TRUE(changeSuperAdminPassword(f.ledger));
    EXPECT_EQ(rowCount(f.store.ureg(), "Adim"), 1);
    EXPECT_EQ(storedAdmin(), f.state.AdimPsw);
}

TEST_F(Password, NoClearTextAnywhereInTheStore)
{
    const QString adminPw = QStringLiteral("Adm-Qx7-clear");
    const QString opPw = QStringLiteral("Op-Wv3-clear");
    answer({"Adm-Qx7-clear", "Adm-Qx7-clear"});
    ASSERT_TRUE(changeSuperAdminPassword(f.ledger));
    ASSERT_EQ(addOperator(f.ledger, "Zhang", opPw), AddOperatorResult::Added);

    // Every cell of both tables is checked for either clear password, not only the password
    // columns.
    for (const char* table : {"User", "Adim"}) {
        forEachRow(f.store.ureg(), table, [&](const QSqlRecord& r) {
            for (int i = 0; i < r.count(); ++i) {
                EXPECT_FALSE(r.value(i).toString().contains(adminPw)) << table;
                EXPECT_FALSE(r.value(i).toString().contains(opPw)) << table;
            }
            return true;
        });
    }
    const QString path = f.store.pathOf("Ureg");
    // The raw database file and its WAL and journal files are also searched; files that do not
    // exist fail to open and are skipped.
    for (const QString& file : {path, path + "-wal", path + "-journal"}) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        EXPECT_FALSE(bytes.contains(adminPw.toUtf8())) << file.toStdString();
        EXPECT_FALSE(bytes.contains(opPw.toUtf8())) << file.toStdString();
    }
}
