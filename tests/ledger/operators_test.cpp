/*
 * Tests adding, listing and deleting operators in the User table of the ureg store, with each
 * refusal message and confirmation question captured by the fixture's prompter. Rows are mostly
 * inserted directly with a placeholder password, so only the add tests pay for hashing. Names are
 * compared without regard to letter case for both the duplicate check and deletion, while
 * quote-built names are stored and removed exactly as given.
 */
#include "LedgerFixture.h"
#include "ledger/Access.h"
#include "ledger/Passwords.h"
#include "store/Db.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
const QString kQuoted = QStringLiteral("x\" OR \"1\"=\"1");

struct Operators : ::testing::Test {
    LedgerFixture f;
    void SetUp() override { ASSERT_TRUE(f.startUp()); }
    // Rows made directly, so that only the cases about adding pay for a hash.
    void addRow(const QString& name)
    {
        // "h" is a placeholder, not a hash; these rows are only listed and deleted, never logged
        // into.
        ASSERT_TRUE(appendRow(f.store.ureg(), "User", {{"Name", name}, {"Password", "h"}}));
    }
    // An unreadable store turns into a one-item sentinel list, so a comparison fails visibly
    // instead of matching an empty list.
    QStringList names() { return operatorNames(f.ledger).value_or(QStringList{"<unreadable>"}); }
};
} // namespace

TEST_F(Operators, AddStoresNameAndHash)
{
    EXPECT_EQ(addOperator(f.ledger, kQuoted, "pw"), AddOperatorResult::Added);
    EXPECT_TRUE(f.prompter.messages.empty());
    EXPECT_EQ(names(), QStringList({kQuoted}));
    const QString stored =
        scalar(f.store.ureg(), "SELECT Password FROM User WHERE Name = ?", {kQuoted}).toString();
    // The stored value is not the clear password but a hash that verifies against "pw".
    EXPECT_TRUE(verifyPassword(stored, "pw"));
}

TEST_F(Operators, AddRefusals)
{
    // Alice exists so that "ALICE" collides with her despite the different case.
    addRow("Alice");
    struct Case {
        QString name, password;
        AddOperatorResult result;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"", "pw", AddOperatorResult::Empty, "用户名或密码为空，无效的操作用户名或密码！", "添加无效"},
        {"Bob", "", AddOperatorResult::Empty, "用户名或密码为空，无效的操作用户名或密码！", "添加无效"},
        {"ALICE", "pw", AddOperatorResult::Exists, "该操作员已存在", "添加失败"},
    };
    for (const Case& c : cases) {
        f.prompter.messages.clear();
        EXPECT_EQ(addOperator(f.ledger, c.name, c.password), c.result) << c.name.toStdString();
        ASSERT_EQ(f.prompter.messages.size(), 1u);
        EXPECT_EQ(f.prompter.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(f.prompter.messages[0].title, QString::fromUtf8(c.title));
    }
    // None of the refused adds left a row behind.
    EXPECT_EQ(names(), QStringList({"Alice"}));
}

TEST_F(Operators, DeleteAsksThenRemovesOnlyThatName)
{
    for (const QString& n : {QStringLiteral("Alice"), kQuoted, QStringLiteral("Bob")})
        addRow(n);

    // The prompter answers the confirmation with no, so nothing is deleted and three names remain.
    f.prompter.confirmations = {false};
    EXPECT_FALSE(deleteOperator(f.ledger, kQuoted));
    ASSERT_EQ(f.prompter.questions.size(), 1u);
    // The question embeds the name verbatim, quotes included.
    EXPECT_EQ(f.prompter.questions[0].text, "是否删除操作员" + kQuoted + "？");
    EXPECT_EQ(f.prompter.questions[0].title, "删除操作员");
    EXPECT_EQ(names().size(), 3);

    f.prompter.confirmations = {true};
    EXPECT_TRUE(deleteOperator(f.ledger, kQuoted));
    EXPECT_EQ(names(), QStringList({"Alice", "Bob"}));

    // Every row of the name goes, whatever its letter case.
    addRow("BOB");
    f.prompter.confirmations = {true};
    // Deleting "bob" removes both "Bob" and "BOB", leaving only Alice.
    EXPECT_TRUE(deleteOperator(f.ledger, "bob"));
    EXPECT_EQ(names(), QStringList({"Alice"}));
}

// A store that cannot be read lists no operator, and an operator it cannot
// take is told with the store's reason, naming the file.
TEST_F(Operators, AnUnreadableStoreListsNoneAndSaysWhyNoneIsAdded)
{
    // Dropping User makes operatorNames return no value and addOperator fail with the file path
    // and SQLite's reason in its message.
    ASSERT_TRUE(exec(f.store.ureg(), "DROP TABLE User"));
    EXPECT_FALSE(operatorNames(f.ledger).has_value());
    EXPECT_EQ(addOperator(f.ledger, "Alice", "pw"), AddOperatorResult::Failed);
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].title, "添加失败");
    EXPECT_EQ(f.prompter.messages[0].text, "添加操作员失败，操作员列表未改变。\n\n数据文件“"
                                               + QDir::toNativeSeparators(f.store.pathOf(Store::uregFileName()))
                                               + "”无法读写（SQLite：no such table: User）。");
}
