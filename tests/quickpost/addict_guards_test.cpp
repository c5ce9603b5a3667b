// What the posting routine refuses and how it fails: the amount bound against
// the stored totals, a bet without a registered customer and a file another
// program holds on every path, a name with quotes, a posting that fails half
// way and its single commit.

#include "entry/AddictFixture.h"
#include "HeldFile.h"

#include "entry/Board.h"
#include "entry/FillSheet.h"
#include "entry/Keypad.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"

#include "store/Sqlite.h"

#include <functional>
#include <sqlite3.h>

using namespace ost;
using namespace ost::test;

namespace {

// --- the amount bound ---------------------------------------------------------------------

// The bound of 999 999 999 999 holds against the staked totals of every stored
// row, whichever run stored them, and for every kind: after a start on a book
// whose stored total is near the bound, a posting that would take it past the
// bound stores nothing, and one that stays within it is stored.
TEST_F(AddictTest, TheAmountBoundHoldsAgainstTheStoredTotalsOfEveryKind)
{
    const double nearBound = 999'999'999'000.0;
    const struct {
        const char* kind;
        const char* table;
        Row stored;
        std::function<void(Selection&)> select;
    } cases[] = {
        {"特码", "Tema", {{"Type", 0}, {"num7", nearBound}},
         [](Selection& s) {
             s.bolSltNum[7] = true;
             s.nSltNum = 1;
         }},
        {"平特肖", "PtShengxiao", {{"Sx5", nearBound}},
         [](Selection& s) {
             s.bolSltPtx = true;
             s.PtxIdx = 5;
         }},
        {"平特连肖", "PtlShengxiao", {{"S1", 1}, {"S2", 2}, {"S3", 3}, {"Sx3", nearBound}},
         [](Selection& s) {
             s.bolSltPtlx[3] = true;
             s.PtlSx[3] = {0, 1, 2, 3};
         }},
        {"多肖", "Shengxiao", {{"DuoXiao", 4}, {"Sx2", nearBound}},
         [](Selection& s) {
             s.bolSltDuoXiao[4] = true;
             s.DuoXiaoSx[4] = {0, 2, 5, 7, 9};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        wipe();
        Row row = c.stored;
        row.insert(row.end(), {{"Name", "李四"}, {"Time", "2026-12-13 10:00:00"}});
        ASSERT_TRUE(appendRow(store.main(), c.table, row));
        st.totals = RunTotals{};
        ASSERT_TRUE(ledger.startUp(nullptr)); // a fresh start on the stored book
        ledger.loadCustomer(QStringLiteral("张三"));
        entryLoad(st);
        st.entry.bolMeixiang = true;

        // 1 000 more passes the bound; 999 reaches it, and then 1 more passes it.
        const std::pair<std::int32_t, bool> steps[] = {{1000, false}, {999, true}, {1, false}};
        for (const auto& [stake, stored] : steps) {
            SCOPED_TRACE(stake);
            const qint64 before = count("XiaZu"), beforeInTable = count(c.table);
            st.sel = Selection{};
            c.select(st.sel);
            setDivisors(st);
            st.entry.Jine = stake;
            prompter.messages.clear();
            EXPECT_EQ(Addict(ledger, kNoon), stored);
            if (stored) {
                EXPECT_TRUE(prompter.messages.empty());
                EXPECT_GT(count("XiaZu"), before);
            } else {
                EXPECT_EQ(prompter.messages.size(), 1u);
                EXPECT_EQ(prompter.lastMessage(), "下注金额超出范围，请重新输入。");
                EXPECT_EQ(count("XiaZu"), before);
                EXPECT_EQ(count(c.table), beforeInTable);
            }
        }
    }
}

// --- names and failures -------------------------------------------------------------------

// Every path that posts a bet of number 5: how it posts and whether the
// selection it posted is still there (for a retry).
struct PostingPath {
    const char* name;
    std::function<void()> post;
    std::function<bool()> selectionKept;
};
class PostingPaths : public AddictTest {
protected:
    std::vector<PostingPath> paths()
    {
        return {
            {"fill-in sheet",
             [&] {
                 sheet = FillSheet{};
                 sheet.num[5] = QStringLiteral("20");
                 st.entry.bolQueren = false;
                 fillSheetConfirm(ledger, sheet, kNoon);
             },
             [&] { return sheet.num[5] == QStringLiteral("20"); }},
            {"amount menu",
             [&] {
                 st.sel.bolSltNum[5] = true;
                 mnuXiazhuClick(ledger, 10, kNoon);
             },
             [&] { return st.sel.bolSltNum[5]; }},
            {"keypad",
             [&] {
                 chooseNumbers({5});
                 st.entry.bolQueren = false;
                 cmdNumOKClick(ledger, QStringLiteral("20"));
             },
             [&] { return st.sel.bolSltNum[5]; }},
            {"Enter key",
             [&] {
                 chooseNumbers({5});
                 st.entry.Text2 = QStringLiteral("20");
                 QChar enter(u'\r');
                 formKeyPress(ledger, enter);
             },
             [&] { return st.sel.bolSltNum[5]; }},
            {"lay-off",
             [&] {
                 st.exp.MaiJinEPer[5] = -100;
                 PaoshouPer(ledger);
             },
             [] { return true; }},
        };
    }
    // Nothing of the bet is stored, in the tables, the totals or the rows in memory.
    void expectNothingStored()
    {
        for (const QString& t : stakeTableNames())
            EXPECT_EQ(count(t), 0) << t.toStdString();
        EXPECT_EQ(count("XiaZu"), 0);
        EXPECT_EQ(st.totals.JineNum[5], 0);
        EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 0u);
    }
    FillSheet sheet;
};

// Every posting path stores through the one posting routine, which refuses a
// bet without a customer of the register: nothing is stored, the operator is
// asked to choose a customer and the selection stays.
TEST_F(PostingPaths, NoPostingPathStoresABetWithoutARegisteredCustomer)
{
    const std::vector<std::pair<const char*, std::function<void()>>> customers = {
        {"no current customer", [&] { st.CusName.clear(); }},
        {"a name that left the register",
         [&] {
             ASSERT_TRUE(exec(store.main(), "DELETE FROM Custom"));
             st.CusName = QStringLiteral("张三");
         }},
    };
    for (const auto& [who, setCustomer] : customers)
        for (const PostingPath& path : paths()) {
            SCOPED_TRACE(std::string(who) + ", " + path.name);
            wipe();
            prompter.messages.clear();
            setCustomer();
            path.post();
            expectNothingStored();
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
            EXPECT_EQ(prompter.messages[0].title, "用户选择");
            EXPECT_TRUE(path.selectionKept());
        }
}

// A file another program holds cannot be read: every posting path says that the
// ledger could not be read, with the store's reason in Chinese and in SQLite's
// words, and never that no customer was chosen; nothing is stored, the
// selection stays, and once the file is free again the same bet posts.
TEST_F(PostingPaths, AFileHeldByAnotherProgramIsReportedAsSuchOnEveryPostingPath)
{
    for (const PostingPath& path : paths()) {
        SCOPED_TRACE(path.name);
        wipe();
        prompter.messages.clear();
        QString reason;
        {
            HeldFile held(store.main());
            ASSERT_TRUE(held.held());
            reason = held.told();
            path.post();
        }
        expectNothingStored();
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].title, "下注失败");
        EXPECT_EQ(prompter.messages[0].text, "无法读取客户列表，本次下注没有保存，所选项目保留，请重试。\n\n" + reason);
        EXPECT_TRUE(path.selectionKept());
    }
    wipe();
    prompter.messages.clear();
    paths()[2].post(); // the keypad
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(count("XiaZu"), 1);
}

TEST_F(AddictTest, CustomerNameWithQuotesIsStoredAsItIs)
{
    const QString name = QStringLiteral("王\"五'); DROP TABLE Tema; --");
    ASSERT_TRUE(appendRow(store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), name}}));
    st.CusName = name;
    chooseNumbers({7});
    st.entry.Jine = 10;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(column("XiaZu", "Name"), QStringList({name}));
    for (const QString& t : {"Tema", "Bose", "Shengxiao", "Hedanshuang"})
        for (const auto& r : rows(t))
            EXPECT_EQ(r.value("Name").toString(), name) << t.toStdString();
}

TEST_F(AddictTest, PostingThatFailsHalfWayLeavesNothing)
{
    ASSERT_TRUE(exec(store.main(), "CREATE TRIGGER refuse BEFORE INSERT ON Bose "
                                       "BEGIN SELECT RAISE(ABORT,'x'); END;"));
    for (int n : {3, 15})
        lblNumMouseUp(ledger, n, Qt::LeftButton);
    itemMouseUp(ledger, BoardItem::Bs, 2, Qt::LeftButton);
    const auto totals = st.totals;
    const int shown = view.totals;

    cmdNumOKClick(ledger, QStringLiteral("100"));

    for (const QString& t : {"XiaZu", "Tema", "Bose", "BoseDs", "Shengxiao", "Daxiao"})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
    EXPECT_TRUE(prompter.messages[0].text.startsWith("本次下注未能保存"));
    EXPECT_EQ(st.totals.JineNum, totals.JineNum);
    EXPECT_EQ(view.totals, shown);
    EXPECT_TRUE(st.entry.BetTime.isEmpty());
    // The selection stays for a retry.
    EXPECT_TRUE(st.sel.bolSltNum[3] && st.sel.bolSltNum[15] && st.sel.bolSltBs[2]);
    EXPECT_EQ(st.sel.nSltNum, 2);
    EXPECT_EQ(st.sel.strXuanzhe, " 3 15 蓝");
    EXPECT_EQ(st.entry.Text2, "100");

    ASSERT_TRUE(exec(store.main(), "DROP TRIGGER refuse"));
    cmdNumOKLostFocus(ledger);
    cmdNumOKClick(ledger, QStringLiteral("100"));
    EXPECT_EQ(count("XiaZu"), 3);
    EXPECT_EQ(count("Bose"), 1);
    EXPECT_EQ(st.totals.JineNum[3], 200); // the number itself and 蓝 spread onto it
    EXPECT_EQ(st.sel.nSltNum, 0);
}

// Counts the commits on a connection; refuses them (they roll back) while refuse is set.
struct CommitCounter {
    int commits = 0;
    bool refuse = false;
    sqlite3* handle;
    explicit CommitCounter(QSqlDatabase& db) : handle(sqliteHandle(db))
    {
        sqlite3_commit_hook(handle, [](void* self) {
            auto* c = static_cast<CommitCounter*>(self);
            ++c->commits;
            return c->refuse ? 1 : 0;
        }, this);
    }
    ~CommitCounter() { sqlite3_commit_hook(handle, nullptr, nullptr); }
};

TEST_F(AddictTest, APostingAndTheResultTableItRefreshesCommitOnce)
{
    const auto storedResults = [&] {
        std::remove_cvref_t<decltype(st.exp.PeiFuNum)> out{};
        auto q = select(store.main(), QStringLiteral("SELECT NUM, intPeiFu FROM PeiFu"));
        while (q && q->next())
            out[std::size_t(q->value(0).toInt())] = q->value(1).toLongLong();
        return out;
    };
    st.bolChkTm = true; // the special numbers count in the figures
    CommitCounter counter(store.main());
    for (int n : {3, 15})
        lblNumMouseUp(ledger, n, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("100"));
    EXPECT_EQ(count("XiaZu"), 2);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_LT(st.exp.PeiFuNum[3], 0);
    EXPECT_EQ(storedResults(), st.exp.PeiFuNum);

    // A commit that fails leaves the rows, the result table and the figures as they were.
    const auto results = st.exp.PeiFuNum;
    const auto stored = storedResults();
    counter.refuse = true;
    cmdNumOKLostFocus(ledger);
    lblNumMouseUp(ledger, 7, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("50"));
    EXPECT_EQ(count("XiaZu"), 2);
    EXPECT_EQ(st.exp.PeiFuNum, results);
    EXPECT_EQ(storedResults(), stored);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
    EXPECT_TRUE(st.sel.bolSltNum[7]);

    counter.refuse = false;
    cmdNumOKLostFocus(ledger);
    cmdNumOKClick(ledger, QStringLiteral("50"));
    EXPECT_EQ(count("XiaZu"), 3);
    EXPECT_LT(st.exp.PeiFuNum[7], 0);
    EXPECT_EQ(storedResults(), st.exp.PeiFuNum);
}

} // namespace
