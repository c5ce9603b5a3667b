// "删除客户": the customer deleted after two questions, his postings with him
// when asked, and the first remaining customer made current; a register that
// refuses the deletion keeps everything as it was.

#include "LedgerFixture.h"

#include "coordinator/Commands.h"
#include "customers/Customers.h"

#include <QDir>

using namespace ost;
using namespace ost::test;

namespace {
// Settings file under which Ann's TmPeilv of 3800 is stored, so the test can check that making her
// current loads her odds.
const QString kTumvec = QStringLiteral("Tumvec");

// Joins gtest's Test with LedgerFixture, which supplies ledger, prompter, view, st, settings, db()
// and the register helpers used below.
class DeletingCustomers : public ::testing::Test, public LedgerFixture {
public:
    DeletingCustomers() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
};

// Writes one row for the name into each posting table, so the tests can count XiaZu and Tema rows
// afterwards to see whether the postings went with the customer.
void addPosting(QSqlDatabase& db, const QString& name)
{
    appendRow(db, "XiaZu", {{"idx", 1}, {"Name", name}, {"Time", "2024-01-01 10:00:00"}, {"bolTm", 1}});
    appendRow(db, "Tema", {{"idl", 1}, {"Name", name}, {"Time", "2024-01-01 10:00:00"}});
}
} // namespace

TEST_F(DeletingCustomers, AnEmptyRegisterAsksForANameAndHasNoOneToDelete)
{
    // With no customer registered, the empty name is classed EmptyName and the delete command
    // returns false.
    EXPECT_EQ(Combo1Validate(ledger, ""), Combo1Check::EmptyName);
    EXPECT_FALSE(mnuDelcusClick(ledger));
    // Of the two prompts, the second asks the operator to choose a user; with nobody chosen,
    // nothing is recomputed.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "请选择要删除的用户");
    EXPECT_EQ(prompter.shown[1].title, "选择用户");
    EXPECT_EQ(view.computations, 0);
}

// One scripted answer pair: deleteCustomer answers the first question (delete the user),
// deletePostings the second (delete his postings).
struct DeletionCase {
    bool deleteCustomer;
    bool deletePostings;
};

class CustomerDeletion : public DeletingCustomers, public testing::WithParamInterface<DeletionCase> {};

TEST_P(CustomerDeletion, AsksTwiceAndMakesTheFirstRemainingCustomerCurrent)
{
    const DeletionCase c = GetParam();
    registerCustomers({"Ann", "Bob", "Carl"});
    settings.setValue(kTumvec, "Ann", "TmPeilv", "3800");
    ledger.loadCustomer("Bob");
    addPosting(db(), "Bob");
    // The confirmations are used in order: the first for the delete question, the second for the
    // postings question.
    prompter.confirmations = {c.deleteCustomer, c.deletePostings};

    // The result follows the first answer, true only when Bob was removed.
    EXPECT_EQ(mnuDelcusClick(ledger), c.deleteCustomer);
    ASSERT_GE(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "确认删除该用户吗？");
    EXPECT_EQ(prompter.shown[0].title, "删除用户");
    // Declining the first question ends the command: no second question, the register and current
    // customer are as before, and nothing is computed.
    if (!c.deleteCustomer) {
        EXPECT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "Carl"}));
        EXPECT_EQ(st.CusName, "Bob");
        EXPECT_EQ(view.computations, 0);
        return;
    }
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "是否删除该客户投注记录？");
    EXPECT_EQ(prompter.shown[1].title, "删除投注");
    EXPECT_EQ(prompter.shown[1].icon, MsgIcon::Question);
    // Bob leaves both the stored register and st.customers. Ann, first of those left, becomes
    // current with her stored odds of 3800.
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Carl"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Carl"}));
    EXPECT_EQ(st.CusName, "Ann");
    EXPECT_EQ(st.odds.TmPeilv(), 3800);
    EXPECT_GE(view.customers, 1);
    // Deleting postings adds a second computation: {true,false} expects 1 and {true,true} expects
    // 2.
    EXPECT_EQ(view.computations, c.deletePostings ? 2 : 1);
    // Cancel keeps his rows under a name no longer registered.
    EXPECT_EQ(rowsOf("XiaZu", "Bob"), c.deletePostings ? 0 : 1);
    EXPECT_EQ(rowsOf("Tema", "Bob"), c.deletePostings ? 0 : 1);
}

// Three answer pairs; {false,true} is not listed because after a refusal the second question is
// never asked.
INSTANTIATE_TEST_SUITE_P(Answers, CustomerDeletion,
                         testing::Values(DeletionCase{false, false}, DeletionCase{true, false},
                                         DeletionCase{true, true}));

TEST_F(DeletingCustomers, DeletingTheOnlyCustomerLeavesNoCurrentCustomer)
{
    registerCustomers({"Ann"});
    prompter.confirmations = {true, false};
    EXPECT_TRUE(mnuDelcusClick(ledger));
    EXPECT_TRUE(registerRows().isEmpty());
    EXPECT_TRUE(st.customers.isEmpty());
    // With nobody left, CusName is empty rather than the deleted name.
    EXPECT_EQ(st.CusName, "");
}

// A register that refuses the deletion keeps the customer current, in the box
// and with his postings, and the operator is told why.
TEST_F(DeletingCustomers, ADeletionTheRegisterRefusesChangesNothing)
{
    registerCustomers({"Ann", "Bob"});
    ledger.loadCustomer("Bob");
    addPosting(db(), "Bob");
    // A trigger aborts every DELETE on Custom with the SQLite message 'full', which must then
    // appear inside the error text.
    ASSERT_TRUE(exec(db(), "CREATE TRIGGER refuse BEFORE DELETE ON Custom BEGIN SELECT RAISE(ABORT, 'full'); END"));
    prompter.confirmations = {true, true};

    // Returns false; the second prompt shows this error, the postings are left untouched, and Bob
    // stays current.
    EXPECT_FALSE(mnuDelcusClick(ledger));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "无法删除该用户，请检查数据文件。\n\n数据文件“"
                                          + QDir::toNativeSeparators(store.pathOf(Store::mainFileName()))
                                          + "”无法读写（SQLite：full）。");
    EXPECT_EQ(prompter.shown[1].title, "删除用户");
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob"}));
    EXPECT_EQ(st.CusName, "Bob");
    EXPECT_EQ(rowsOf("XiaZu", "Bob"), 1);
}

TEST_F(DeletingCustomers, DeletingANameWithQuotesRemovesExactlyThatCustomer)
{
    // The names embed double quotes and an always-true comparison; only the exact name may match,
    // so Ann, x and the similar y-name must stay registered.
    const QString quoted = QStringLiteral("x\" OR \"1\"=\"1");
    registerCustomers({"Ann", quoted, "x", "y\" OR \"1\"=\"1"});
    ledger.loadCustomer(quoted);
    addPosting(db(), quoted);
    addPosting(db(), "Ann");
    prompter.confirmations = {true, true};
    EXPECT_TRUE(mnuDelcusClick(ledger));
    EXPECT_EQ(registerRows(), QStringList({"Ann", "x", "y\" OR \"1\"=\"1"}));
    // Only the quoted customer's postings go; Ann's rows in both tables remain.
    EXPECT_EQ(rowsOf("XiaZu", quoted), 0);
    EXPECT_EQ(rowsOf("XiaZu", "Ann"), 1);
    EXPECT_EQ(rowsOf("Tema", "Ann"), 1);
}
