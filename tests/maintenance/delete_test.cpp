// Deleting the last posting and the picked posting: the boxes in order, every
// table losing the rows of the time string (other customers' rows of the same
// second included), and the mirror brought along.

#include "HeldFile.h"
#include "MaintenanceFixture.h"

#include "display/PostingList.h"
#include "maintenance/Maintenance.h"
#include "store/Sqlite.h"
#include "store/Store.h"

#include <QDir>

#include <sqlite3.h>

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

class DeleteTest : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        everyTable(kT1, "Ann");
        everyTable(kT2, "Ann");
        everyTable(kT2, "Bob"); // the same second as Ann's second posting
        ASSERT_TRUE(ledger.mirror().load(db()));
        registerCustomers({"Ann", "Bob"});
    }
    void expectAt(const QString& time, qint64 n)
    {
        for (const QString& t : kPostingTables)
            EXPECT_EQ(rowsAt(t, time), n) << t.toStdString() << " " << time.toStdString();
    }
    static PostingPick pick(const QString& time) { return {time, "码1", 100}; }
};

// The rows deleted and the result table of the figures computed after them go
// to the file in one commit.
TEST_F(DeleteTest, TheRowsAndTheResultTableAreOneCommit)
{
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"Peilv", 4000}, {"num5", 100}});
    stake("Tema", kT1, "Bob", {{"Type", 0}, {"Peilv", 4000}, {"num7", 30}});
    st.bolChkTm = true;
    int commits = 0;
    sqlite3* const handle = sqliteHandle(db());
    sqlite3_commit_hook(handle, [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
    DelLast(ledger);
    prompter.confirmations = {true};
    mnuDelZhuClick(ledger, pick(kT1));
    sqlite3_commit_hook(handle, nullptr, nullptr);
    EXPECT_EQ(commits, 2);
    expectAt(kT2, 0);
    expectAt(kT1, 0);
    expectMirrorFresh();
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(scalar(db(), "SELECT intPeiFu FROM PeiFu WHERE NUM = ?", {n}).toLongLong(), st.exp.PeiFuNum[n]) << n;
}

// The last posting and the posting picked in the list go alike: asked about
// first, then with every row of their second, other customers' included; the
// posting before them goes the same way once it is the last one.
struct OnePosting {
    enum class Which { Last, Picked }; // Picked: Ann's second posting, picked in the list
    const char* name;
    Which which;
    const char* question;
};

class DeleteOnePosting : public DeleteTest, public ::testing::WithParamInterface<OnePosting> {};

TEST_P(DeleteOnePosting, GoesWithEveryRowOfItsSecond)
{
    const OnePosting& c = GetParam();
    if (c.which == OnePosting::Which::Picked)
        mnuDelZhuClick(ledger, pick(kT2));
    else
        Command9Click(ledger);
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(c.question)});
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Question);
    expectAt(kT2, 0);
    expectAt(kT1, 1);
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);
    expectMirrorFresh();

    // Ann's first posting is the last one now.
    Command9Click(ledger);
    expectAt(kT1, 0);
    expectMirrorFresh();
}

INSTANTIATE_TEST_SUITE_P(
    LastOrPicked, DeleteOnePosting,
    ::testing::Values(OnePosting{"TheLastPosting", OnePosting::Which::Last, "confirm:是否删除上次投注记录？/删除投注"},
                      OnePosting{"ThePickedPosting", OnePosting::Which::Picked,
                                 "confirm:是否删除投注时间为2024-05-01 09:31:07的投注记录？/删除投注"}),
    [](const ::testing::TestParamInfo<OnePosting>& info) { return std::string(info.param.name); });

TEST_F(DeleteTest, CancelChangesNothing)
{
    const QStringList before = dump();
    prompter.confirmations = {false, false};
    Command9Click(ledger);
    mnuDelZhuClick(ledger, pick(kT1));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(view.computations, 0);
    EXPECT_EQ(view.postingLists, 0);
    EXPECT_EQ(prompter.shown.size(), 2u);
}

TEST_F(DeleteTest, TheLastPostingOfAnotherCustomerGoesInTheCustomersView)
{
    st.bolCustomView = true;
    everyTable(kT3, "Bob");
    ledger.loadCustomer("Ann");
    Command9Click(ledger);
    expectAt(kT3, 0);
    expectAt(kT2, 2);
    EXPECT_EQ(view.computations, 1);
    EXPECT_TRUE(st.bolCustomView);
    expectMirrorFresh();
}

TEST_F(DeleteTest, AnEmptyJournalOrALastRowWithoutTimeDeletesNothing)
{
    // Stake rows with an empty time belong to no posting that can be named.
    for (const QString& t : stakeTableNames())
        stake(t, "", "Ann", {});
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu"));
    const QStringList before = dump();
    Command9Click(ledger);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(boxes(), QStringList{"confirm:是否删除上次投注记录？/删除投注"});
    EXPECT_EQ(view.computations, 1);
    expectMirrorFresh();

    journal(QString(), "Ann", "码1", "100");
    const QStringList withRow = dump();
    DelLast(ledger);
    EXPECT_EQ(dump(), withRow);
}

TEST_F(DeleteTest, TheHeaderRowIsRefusedWithoutAQuestion)
{
    ASSERT_EQ(kHeaderTime, PostingListModel::headerText(2));
    PostingListModel empty;
    const QStringList before = dump();
    for (const PostingPick& p : {empty.pickRow(-1), empty.pickRow(0)}) {
        clearShown();
        mnuDelZhuClick(ledger, p);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].kind, "message");
        EXPECT_EQ(prompter.shown[0].text, "请先用鼠标左键选择某一期然后再是用鼠标右键弹出管理本菜单");
        EXPECT_EQ(prompter.shown[0].title, "错误,没有相关选项");
        EXPECT_EQ(prompter.shown[0].icon, MsgIcon::None);
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(view.computations, 0);
}

TEST_F(DeleteTest, ATimeStringWithQuotesIsJustAValue)
{
    const QString odd = QStringLiteral("x\" OR \"1\"=\"1");
    everyTable(odd, "Ann");
    mnuDelZhuClick(ledger, pick(odd));
    expectAt(odd, 0);
    expectAt(kT1, 1);
    expectAt(kT2, 2);
}

TEST_F(DeleteTest, ARefusedStatementLeavesEveryTableAsItWas)
{
    refuse("PtlShengxiao", "DELETE");
    const QStringList before = dump();
    for (int run = 0; run < 2; ++run) {
        clearShown();
        if (run == 0)
            Command9Click(ledger);
        else
            mnuDelZhuClick(ledger, pick(kT1));
        EXPECT_EQ(dump(), before);
        ASSERT_EQ(prompter.shown.size(), 2u);
        EXPECT_EQ(prompter.shown[1].kind, "message");
        EXPECT_EQ(prompter.shown[1].text, "删除投注记录失败，数据未作改动。\n\n数据文件“"
                                              + QDir::toNativeSeparators(store.pathOf(Store::mainFileName()))
                                              + "”无法读写（SQLite：refused）。");
        EXPECT_EQ(prompter.shown[1].title, "删除投注");
        expectMirrorFresh();
    }
    EXPECT_EQ(view.computations, 2);
}

// A journal another program holds cannot be read: the last posting is not
// taken for none, the operator is told why under the command's title, and
// nothing changes.
TEST_F(DeleteTest, AJournalThatCannotBeReadIsToldByTheLastPostingsCommands)
{
    const QStringList before = dump();
    struct Case {
        const char* what;
        std::function<void()> press;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"删除上一投注", [&] { prompter.confirmations = {true}; Command9Click(ledger); },
         "删除投注记录失败，数据未作改动。", "删除投注"},
        {"修改上一投注", [&] { Command11Click(ledger); }, "修改投注记录失败，数据未作改动。", "修改投注"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearShown();
        QString reason;
        {
            HeldFile held(db());
            ASSERT_TRUE(held.held());
            reason = held.told();
            c.press();
        }
        EXPECT_EQ(dump(), before);
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_TRUE(prompter.messages.back().text.startsWith(QString::fromUtf8(c.text)))
            << prompter.messages.back().text.toStdString();
        EXPECT_TRUE(prompter.messages.back().text.endsWith("\n\n" + reason));
        EXPECT_EQ(prompter.messages.back().title, QString::fromUtf8(c.title));
    }
}

} // namespace
