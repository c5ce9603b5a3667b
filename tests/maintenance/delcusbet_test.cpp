/*
 * Deleting the current customer's bets clears that customer's rows from XiaZu and every stake
 * table, matching the name without regard to case and treating a quoted name as a plain value.
 * With no customer loaded nothing is deleted, but the figures are still recomputed. The button
 * asks first, and a table that refuses the delete leaves all twelve unchanged.
 */
#include "LedgerFixture.h"

#include "maintenance/Maintenance.h"
#include "store/Schema.h"

using namespace ost;
using namespace ost::test;

namespace {
const QStringList kTables = {"XiaZu",     "Tema",  "Shengxiao", "PtShengxiao",
                             "PtlShengxiao", "Bose", "BoseDs",   "BoseDx",
                             "Daxiao",    "DxDs",  "Danshuang", "Hedanshuang"};

class DelCusBetTest : public ::testing::Test, public LedgerFixture {
public:
    DelCusBetTest() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    // One row per table for the name; postings in the same second as others'.
    void seed(const QString& name, int rows = 1)
    {
        for (int i = 0; i < rows; ++i)
            for (const QString& t : kTables)
                ASSERT_TRUE(appendRow(db(), t, {{"Name", name}, {"Time", "2024-05-01 09:30:00"}}))
                    << t.toStdString();
    }
    void expectRows(const QString& name, qint64 n)
    {
        for (const QString& t : kTables)
            EXPECT_EQ(rowsOf(t, name), n) << t.toStdString() << " " << name.toStdString();
    }
};
} // namespace

TEST_F(DelCusBetTest, RemovesTheCurrentCustomersRowsFromAllTwelveTables)
{
    // The quotes in this name must be compared as data; if the name reached the statement text it
    // could match every row, and Ann's rows would go too.
    const QString quoted = QStringLiteral("x\" OR \"1\"=\"1");
    // Ties this list to the store's stake tables: a stake table added there but not here makes the
    // counts differ and stops the test.
    ASSERT_EQ(kTables.size(), 1 + stakeTableNames().size());
    // Names compare without regard to letter case: rows kept under "bob" are Bob's.
    seed("Bob", 2);
    seed("bob");
    seed("Ann");
    seed(quoted);
    seed("");
    ledger.loadCustomer("Bob");

    DelCusBet(ledger);
    expectRows("Bob", 0);
    expectRows("bob", 0);
    expectRows("Ann", 1);
    expectRows(quoted, 1);
    expectRows("", 1);
    EXPECT_EQ(st.CusName, "Bob");
    // Each call gives one recompute and one posting-list refresh, and DelCusBet shows no dialog of
    // its own.
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);
    EXPECT_TRUE(prompter.shown.empty());

    ledger.loadCustomer(quoted);
    DelCusBet(ledger);
    expectRows(quoted, 0);
    expectRows("Ann", 1);
}

TEST_F(DelCusBetTest, WithNoCurrentCustomerNothingIsDeletedButTheFiguresAreRecomputed)
{
    seed("");
    seed("Ann");
    DelCusBet(ledger);
    expectRows("", 1);
    expectRows("Ann", 1);
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);
}

TEST_F(DelCusBetTest, TheButtonAsksFirstAndCancelChangesNothing)
{
    seed("Ann");
    ledger.loadCustomer("Ann");
    // Cancel runs first so the rows still exist when the confirmed pass deletes them; the customer
    // stays loaded either way.
    for (const bool ok : {false, true}) {
        clearShown();
        prompter.confirmations = {ok};
        Command10Click(ledger);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, "是否删除该客户投注记录？");
        EXPECT_EQ(prompter.shown[0].title, "删除投注");
        EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Question);
        expectRows("Ann", ok ? 0 : 1);
        EXPECT_EQ(view.computations, ok ? 1 : 0);
        EXPECT_EQ(st.CusName, "Ann");
    }
}

TEST_F(DelCusBetTest, ARefusedStatementLeavesEveryTableAsItWas)
{
    seed("Ann");
    ledger.loadCustomer("Ann");
    // A table that refuses deletes halfway through the list.
    ASSERT_TRUE(exec(db(), "CREATE TRIGGER keep BEFORE DELETE ON Daxiao BEGIN "
                               "SELECT RAISE(ABORT, 'kept'); END"));
    // Daxiao sits mid-list, so the tables before it would lose their rows unless all deletes share
    // one transaction; the figures are still recomputed after the failure.
    DelCusBet(ledger);
    expectRows("Ann", 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, "message");
    EXPECT_EQ(view.computations, 1);
}
