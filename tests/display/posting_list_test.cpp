#include "LedgerFixture.h"
#include "WorkCounter.h"

#include "display/PostingList.h"
#include "display/print/ListExports.h"
#include "store/Sqlite.h"

#include <QSignalSpy>
#include <sqlite3.h>

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {
// The journal rows a posting writes: kind flag, item text and amount.
struct JournalRow {
    int idx;
    const char* name;
    const char* kindFlag;
    const char* bet;
    const char* money;
};

class PostingList : public ::testing::Test, public LedgerFixture {
public:
    PostingList() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        for (bool* box : kindBoxes())
            *box = true;
    }
    std::vector<bool*> kindBoxes()
    {
        return {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkBsDs, &st.bolChkBsDx,
                &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds,
                &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkDuoXiao};
    }
    void journal(const std::vector<JournalRow>& rows)
    {
        for (const auto& r : rows)
            ASSERT_TRUE(appendRow(db(), "XiaZu",
                                      {{"idx", r.idx}, {"Name", QString::fromUtf8(r.name)},
                                       {"Time", QStringLiteral("2024-05-01 09:%1:00").arg(r.idx, 2, 10, QChar('0'))},
                                       {"Bet", QString::fromUtf8(r.bet)}, {"Money", r.money},
                                       {"Meima", "是"}, {"Sanlie", "否"}, {"hefen", "每码"},
                                       {QString::fromLatin1(r.kindFlag), 1}}));
    }
    // The item texts the list shows, in order.
    QStringList listed(const ListQuery& q)
    {
        PostingListModel model;
        EXPECT_TRUE(model.refill(db(), q));
        QStringList bets;
        for (int r = 0; r < model.rowCount(); ++r)
            bets << model.text(r, 3);
        return bets;
    }
};

const std::vector<JournalRow> kJournal = {
    {3, "Ann", "bolTm", "07", "100"},
    {1, "Bob", "bolSx", "鼠", "50"},
    {2, "Ann", "bolSx", "平特肖鼠", "20"}, // 平特肖, 平特连肖 and 多肖 rows carry the 生肖 flag
    {4, "Ann", "bolBs", "红", "30"},
    {5, "Ann", "bolBsds", "红单", "30"},
    {6, "Bob", "bolBsdx", "红大", "30"},
    {7, "Ann", "bolDxds", "大单", "30"},
    {8, "Ann", "bolDx", "大", "30"},
    {9, "Ann", "bolDs", "单", "30"},
    {10, "ann", "bolHeDs", "和单", "30"},
};
} // namespace

TEST_F(PostingList, TheOverallListShowsEveryTickedKindInRunningNumberOrder)
{
    journal(kJournal);
    EXPECT_EQ(listed(XianShiFlexQuery(st)),
              QStringList({"鼠", "平特肖鼠", "07", "红", "红单", "红大", "大单", "大", "单", "和单"}));
}

TEST_F(PostingList, EachKindBoxShowsOnlyItsRows)
{
    journal(kJournal);
    struct Case {
        bool AppState::*box;
        QStringList bets;
    };
    const Case cases[] = {
        {&AppState::bolChkTm, {"07"}},
        {&AppState::bolChkSx, {"鼠", "平特肖鼠"}},
        {&AppState::bolChkBs, {"红"}},
        {&AppState::bolChkBsDs, {"红单"}},
        {&AppState::bolChkBsDx, {"红大"}},
        {&AppState::bolChkDxDs, {"大单"}},
        {&AppState::bolChkDx, {"大"}},
        {&AppState::bolChkDs, {"单"}},
        {&AppState::bolChkHeds, {"和单"}},
        // These boxes change the computation, not the list.
        {&AppState::bolChkPtx, {}},
        {&AppState::bolChkPtlx, {}},
        {&AppState::bolChkDuoXiao, {}},
    };
    for (const auto& c : cases) {
        for (bool* box : kindBoxes())
            *box = false;
        st.*c.box = true;
        SCOPED_TRACE(c.bets.join(',').toStdString());
        EXPECT_EQ(listed(XianShiFlexQuery(st)), c.bets);
    }
    // Unticking only 平特肖, 平特连肖 and 多肖 hides nothing.
    for (bool* box : kindBoxes())
        *box = true;
    st.bolChkPtx = st.bolChkPtlx = st.bolChkDuoXiao = false;
    EXPECT_EQ(listed(XianShiFlexQuery(st)).size(), int(kJournal.size()));
}

TEST_F(PostingList, TheCurrentCustomersListTakesHisNameInAnyLetterCase)
{
    const QString quoted = QStringLiteral("x\" OR \"1\"=\"1");
    journal(kJournal);
    journal({{11, "", "bolTm", "08", "5"}, {12, "x\" OR \"1\"=\"1", "bolTm", "09", "5"}});
    struct Case {
        QString name;
        QStringList bets;
    };
    const Case cases[] = {
        {"Ann", {"平特肖鼠", "07", "红", "红单", "大单", "大", "单", "和单"}},
        {"ann", {"平特肖鼠", "07", "红", "红单", "大单", "大", "单", "和单"}},
        {quoted, {"09"}},
        {"", {}}, // no current customer: nothing, not the rows posted without one
    };
    st.bolCustomView = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        st.CusName = c.name;
        EXPECT_EQ(listed(postingListQuery(st)), c.bets);
    }
    st.bolChkSx = false;
    st.CusName = "Ann";
    EXPECT_EQ(listed(XianShiFlexCustomQuery(st)), QStringList({"07", "红", "红单", "大单", "大", "单", "和单"}));
}

TEST_F(PostingList, NoBoxTickedListsNothing)
{
    journal(kJournal);
    for (bool* box : kindBoxes())
        *box = false;
    EXPECT_TRUE(listed(XianShiFlexQuery(st)).isEmpty());
    st.CusName = "Ann";
    EXPECT_TRUE(listed(XianShiFlexCustomQuery(st)).isEmpty());
}

TEST_F(PostingList, ModelShowsTheNineColumnsUnderTheirHeaders)
{
    journal({{1, "Ann", "bolTm", "07", "12.5"}});
    exec(db(), "UPDATE XiaZu SET BeiZhu = '鼠牛'");
    PostingListModel model;
    ASSERT_TRUE(model.refill(db(), XianShiFlexQuery(st)));
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 9);
    const QStringList headers = {"批次", "用户名", "下注时间", "下注项", "下注额", "每码", "散列", "合分", "备注"};
    const QStringList row = {"1", "Ann", "2024-05-01 09:01:00", "07", "12.5", "是", "否", "每码", "鼠牛"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(model.data(model.index(0, c)).toString(), row[c]);
        EXPECT_EQ(model.text(-1, c), headers[c]);
    }
    EXPECT_EQ(model.columnWidthTwips(2), 2000);
    EXPECT_EQ(model.columnWidthTwips(8), 1600);
}

TEST_F(PostingList, PickingARowTakesItsTimeItemAndAmount)
{
    journal({{1, "Ann", "bolTm", "07", "12.5"},
             {2, "Ann", "bolTm", "08", "13.5"},
             {3, "Ann", "bolTm", "09", "-20"},
             {4, "Ann", "bolTm", "10", "abc"}});
    PostingListModel model;
    ASSERT_TRUE(model.refill(db(), XianShiFlexQuery(st)));
    struct Case {
        int row;
        QString time, bet;
        std::int32_t money;
    };
    const Case cases[] = {
        {-1, "下注时间", "下注项", 0}, // the header row, current after every refill
        {0, "2024-05-01 09:01:00", "07", 12},
        {1, "2024-05-01 09:02:00", "08", 14},
        {2, "2024-05-01 09:03:00", "09", -20},
        {3, "2024-05-01 09:04:00", "10", 0},
        {4, "下注时间", "下注项", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const PostingPick pick = model.pickRow(c.row);
        EXPECT_EQ(pick.SltTime, c.time);
        EXPECT_EQ(pick.SltBet, c.bet);
        EXPECT_EQ(pick.SltMoney, c.money);
    }
}

TEST_F(PostingList, AFailedQueryKeepsTheListAndAClearEmptiesIt)
{
    journal({{1, "Ann", "bolTm", "07", "1"}});
    PostingListModel model;
    ASSERT_TRUE(model.refill(db(), XianShiFlexQuery(st)));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_FALSE(model.refill(db(), {"SELECT * FROM NoSuchTable", {}}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(resets.count(), 0);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets.count(), 1);
}

namespace {
// Every cell of a model, row by row.
QStringList cellsOf(const PostingListModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < kPostingListColumns; ++c)
            out << m.text(r, c);
    return out;
}
} // namespace

class PostingListRefresh : public PostingList {
protected:
    PostingListModel model;
    QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
    QSignalSpy inserts{&model, &QAbstractItemModel::rowsInserted};

    // Refreshes the model with the query and checks it against a full refill;
    // returns whether the refresh read the whole list again.
    bool refreshMatchesRefill(const ListQuery& q)
    {
        const qsizetype before = resets.size();
        EXPECT_TRUE(model.refresh(db(), q));
        PostingListModel full;
        EXPECT_TRUE(full.refill(db(), q));
        EXPECT_EQ(cellsOf(model), cellsOf(full));
        return resets.size() > before;
    }
};

TEST_F(PostingListRefresh, PostingsAreAddedToTheListAsAFullRefillWouldList)
{
    journal({kJournal[1], kJournal[2]});
    EXPECT_TRUE(refreshMatchesRefill(XianShiFlexQuery(st))); // the first fill is whole
    // Postings in running-number order, of listed and unlisted kinds, with a
    // running number repeated and NULL and numeric cells.
    st.bolChkDs = false;
    const ListQuery overall = XianShiFlexQuery(st);
    EXPECT_TRUE(refreshMatchesRefill(overall)); // another box ticked: whole again
    journal({kJournal[0], kJournal[3], {3, "Bob", "bolDs", "单", "5"}});
    EXPECT_FALSE(refreshMatchesRefill(overall));
    journal({{5, "Ann", "bolTm", "08", "7"}, {5, "Bob", "bolTm", "09", "8"}});
    ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET BeiZhu = NULL, Money = 12.5 WHERE rowid = (SELECT max(rowid) FROM XiaZu)"));
    EXPECT_FALSE(refreshMatchesRefill(overall));
    EXPECT_FALSE(refreshMatchesRefill(overall)); // nothing new: nothing read
    journal({{9, "Bob", "bolDs", "双", "1"}}); // not listed
    EXPECT_FALSE(refreshMatchesRefill(overall));
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(inserts.size(), 2);

    // The current customer's list the same way.
    st.CusName = "ANN";
    const ListQuery custom = XianShiFlexCustomQuery(st);
    EXPECT_TRUE(refreshMatchesRefill(custom));
    journal({{10, "Bob", "bolTm", "10", "1"}, {11, "ann", "bolTm", "11", "1"}});
    EXPECT_FALSE(refreshMatchesRefill(custom));
    EXPECT_EQ(model.text(model.rowCount() - 1, 3), "11");
}

// Two lists on one connection: each counts again after an edit the other
// looked at first.
TEST_F(PostingListRefresh, AListSeesEveryEditSinceItsOwnLastLook)
{
    journal(kJournal);
    const ListQuery q = XianShiFlexQuery(st);
    PostingListModel other;
    ASSERT_TRUE(model.refill(db(), q));
    ASSERT_TRUE(other.refill(db(), q));
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE idx = 1"));
    ASSERT_TRUE(other.refill(db(), q));
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE Time = (SELECT Time FROM XiaZu ORDER BY rowid DESC LIMIT 1)"));
    ASSERT_TRUE(model.refill(db(), q));
    PostingListModel fresh;
    ASSERT_TRUE(fresh.refill(db(), q));
    EXPECT_EQ(model.rowCount(), kJournal.size() - 2);
    EXPECT_EQ(cellsOf(model), cellsOf(fresh));
}

TEST_F(PostingListRefresh, AnyOtherChangeReadsTheWholeList)
{
    const ListQuery q = XianShiFlexQuery(st);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a posting deleted", [&] { exec(db(), "DELETE FROM XiaZu WHERE idx = 4"); }},
        {"deleted and as many stored again",
         [&] {
             exec(db(), "DELETE FROM XiaZu WHERE idx = 2");
             journal({{11, "Ann", "bolTm", "12", "1"}});
         }},
        {"the last row deleted and its rowid taken again",
         [&] {
             exec(db(), "DELETE FROM XiaZu WHERE rowid = (SELECT max(rowid) FROM XiaZu)");
             journal({{12, "Ann", "bolTm", "13", "1"}});
         }},
        {"a row stored with a lower running number", [&] { journal({{0, "Ann", "bolTm", "14", "1"}}); }},
        {"a row stored without one", [&] { exec(db(), "INSERT INTO XiaZu (Bet, bolTm) VALUES ('15', 1)"); }},
        {"the journal emptied and stored again",
         [&] {
             exec(db(), "DELETE FROM XiaZu");
             journal({{1, "Ann", "bolTm", "16", "1"}});
         }},
        {"the journal emptied", [&] { exec(db(), "DELETE FROM XiaZu"); }},
    };
    journal(kJournal);
    EXPECT_TRUE(refreshMatchesRefill(q));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(refreshMatchesRefill(q));
    }
    EXPECT_EQ(inserts.size(), 0);
}

namespace {
// A book of many postings of mixed kinds, customers and running numbers (some
// repeated, some NULL or text), long enough that the list reads it in many pages.
class LargePostingList : public PostingList {
protected:
    static constexpr int kRows = 5000;
    void SetUp() override
    {
        PostingList::SetUp();
        const char* flags[] = {"bolTm", "bolSx", "bolBs", "bolDs", "bolDx"};
        Transaction tx(db());
        for (int i = 0; i < kRows; ++i) {
            const QVariant idx = i == 7 ? QVariant(QStringLiteral("x")) : i == 11 ? QVariant() : QVariant(i / 3);
            ASSERT_TRUE(appendRow(db(), "XiaZu",
                                      {{"idx", idx}, {"Name", i % 4 == 0 ? "Ann" : "Bob"},
                                       {"Time", QStringLiteral("t%1").arg(i)}, {"Bet", QString::number(i)},
                                       {"Money", i % 5 == 0 ? QVariant(i + 0.5) : QVariant(i)},
                                       {QString::fromLatin1(flags[i % 5]), 1}}));
        }
        ASSERT_TRUE(tx.commit());
    }
    // Every listed row's cells, read whole by the query itself.
    QStringList expected(const ListQuery& q)
    {
        QStringList out;
        auto rows = select(db(), q.sql, q.binds);
        while (rows && rows->next())
            for (int c = 0; c < kPostingListColumns; ++c)
                out << rows->value(c).toString();
        return out;
    }
};

QStringList rowCells(const PostingListModel& m, int r)
{
    QStringList out;
    for (int c = 0; c < kPostingListColumns; ++c)
        out << m.text(r, c);
    return out;
}
} // namespace

TEST_F(LargePostingList, ReadInPagesTheListShowsEveryRowAsTheQueryLists)
{
    struct Case {
        const char* what;
        std::function<void()> boxes;
    };
    const std::vector<Case> cases = {
        {"every kind", [] {}},
        {"特码 unticked", [&] { st.bolChkTm = false; }},
        {"only 色波", [&] { for (bool* b : kindBoxes()) *b = false; st.bolChkBs = true; }},
        {"the current customer", [&] { st.bolCustomView = true; st.CusName = "ann"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.boxes();
        const ListQuery q = postingListQuery(st);
        const QStringList all = expected(q);
        PostingListModel model;
        ASSERT_TRUE(model.refill(db(), q));
        ASSERT_EQ(model.rowCount() * kPostingListColumns, all.size());
        // The newest rows first, as the window shows them, then up to the oldest.
        for (int r = model.rowCount() - 1; r >= 0; --r)
            ASSERT_EQ(rowCells(model, r), all.mid(r * kPostingListColumns, kPostingListColumns)) << r;
        // Jumping about, as a dragged scroll bar does.
        for (int r : {model.rowCount() / 2, 3, model.rowCount() - 700, 1000, 0, model.rowCount() - 1})
            if (r >= 0 && r < model.rowCount())
                EXPECT_EQ(rowCells(model, r), all.mid(r * kPostingListColumns, kPostingListColumns)) << r;
        // The list export walks it from the top: the header row, then every row.
        const Sheet sheet = postingListSheet(model);
        ASSERT_EQ(int(sheet.size()), model.rowCount() + 1);
        EXPECT_EQ(sheet[0][3].toString(), "下注项");
        QStringList exported;
        for (std::size_t r = 1; r < sheet.size(); ++r)
            for (const QVariant& cell : sheet[r])
                exported << cell.toString();
        EXPECT_EQ(exported, all);
        // A right click picks the row's time, item and amount.
        const int r = model.rowCount() - 3;
        const PostingPick pick = model.pickRow(r);
        EXPECT_EQ(pick.SltTime, all[r * kPostingListColumns + 2]);
        EXPECT_EQ(pick.SltBet, all[r * kPostingListColumns + 3]);
    }
}

TEST_F(LargePostingList, PostingsAreCountedAndAddedWithoutReadingTheList)
{
    // Without the rows whose running number is not a whole number (listed last or first).
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE Bet IN ('7', '11')"));
    const ListQuery q = XianShiFlexQuery(st);
    PostingListModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(model.refill(db(), q));
    const int before = model.rowCount();
    EXPECT_EQ(model.text(before - 1, 3), QString::number(kRows - 1));
    journal({{5000, "Ann", "bolTm", "new1", "1"}, {5000, "Bob", "bolDs", "new2", "2"}});
    ASSERT_TRUE(model.refresh(db(), q));
    EXPECT_EQ(resets.size(), 1);
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(model.rowCount(), before + 2);
    EXPECT_EQ(model.text(before - 1, 3), QString::number(kRows - 1));
    EXPECT_EQ(model.text(before + 1, 3), "new2");
    EXPECT_EQ(model.pickRow(before).SltBet, "new1");
    // A posting deleted anywhere reads the list again.
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE Bet = '10'"));
    ASSERT_TRUE(model.refresh(db(), q));
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(model.rowCount(), before + 1);
    EXPECT_EQ(model.text(9, 3), "12");
}

// The list refilled for a view or kind boxes it showed before counts only the
// rows added since, and lists what a fresh model lists, through appends,
// deletes and changes.
TEST_F(PostingListRefresh, ARefillForAViewOrBoxesShownBeforeReadsOnlyWhatWasAdded)
{
    const char* flags[] = {"bolTm", "bolSx", "bolBs", "bolBsds", "bolBsdx", "bolDxds", "bolDx", "bolDs", "bolHeDs"};
    const char* names[] = {"Ann", "Bob", "ann", ""};
    int idx = 0;
    auto postMany = [&](int n) {
        Transaction tx(db());
        for (int i = 0; i < n; ++i, ++idx)
            journal({{idx, names[idx % 4], flags[idx % 9], "07", "1"}});
        ASSERT_TRUE(tx.commit());
    };
    // One posting: three rows under one time.
    auto postOne = [&] {
        Transaction tx(db());
        journal({{idx, names[idx % 4], "bolTm", "07", "1"}, {idx, names[idx % 4], "bolDs", "单", "2"},
                 {idx, names[idx % 4], "bolSx", "鼠", "3"}});
        ++idx;
        ASSERT_TRUE(tx.commit());
    };
    const QString last = QStringLiteral("(SELECT Time FROM XiaZu ORDER BY rowid DESC LIMIT 1)");
    auto deleteLast = [&] { ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE Time = " + last)); };
    auto changeLast = [&](const char* money) {
        ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET Money = ? WHERE Time = " + last, {QString::fromLatin1(money)}));
    };
    postMany(5000);
    // A row with a flag of text and one with two flags.
    ASSERT_TRUE(exec(db(), "INSERT INTO XiaZu (idx, Name, Bet, bolTm, bolDs) VALUES (5000, 'Ann', 'x', 'x', 0)"));
    ASSERT_TRUE(exec(db(), "INSERT INTO XiaZu (idx, Name, Bet, bolTm, bolDs) VALUES (5001, 'Bob', 'y', 1, 1)"));
    idx = 5002;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool cheap; // the refill reads no more than the rows added and a page
    };
    const std::vector<Step> steps = {
        {"the first fill", [] {}, false},
        {"单双 unticked", [&] { st.bolChkDs = false; }, false},
        {"单双 ticked again", [&] { st.bolChkDs = true; }, true},
        {"单双 unticked again", [&] { st.bolChkDs = false; }, true},
        {"the customer's view", [&] { st.bolCustomView = true; st.CusName = "ANN"; }, false},
        {"the overall view", [&] { st.bolCustomView = false; }, true},
        {"the customer's view again", [&] { st.bolCustomView = true; }, true},
        {"rows added", [&] { postMany(20); }, true},
        {"the overall view after rows were added", [&] { st.bolCustomView = false; postMany(7); }, true},
        {"单双 ticked after rows were added", [&] { st.bolChkDs = true; }, true},
        {"a posting added", [&] { postOne(); }, true},
        {"the last posting deleted", [&] { deleteLast(); }, true},
        {"a posting added and its amounts changed", [&] { postOne(); changeLast("9"); }, true},
        {"its amounts changed again", [&] { changeLast("8"); }, true},
        {"the customer's view with 单双 ticked, first counted", [&] { st.bolCustomView = true; }, false},
        {"deleted in the customer's view", [&] { deleteLast(); }, true},
        {"the posting before it deleted next", [&] { deleteLast(); }, false},
        {"the overall view after two deletes", [&] { st.bolCustomView = false; }, false},
        {"a posting added after them", [&] { postOne(); }, true},
        {"deleted again", [&] { deleteLast(); }, true},
        {"another added and changed twice", [&] { postOne(); changeLast("7"); changeLast("6"); }, true},
        {"a row deleted", [&] { exec(db(), "DELETE FROM XiaZu WHERE idx = 17"); }, false},
        {"a flag changed", [&] { exec(db(), "UPDATE XiaZu SET bolTm = 0 WHERE idx = 18"); st.bolChkDx = false; }, false},
        {"大小 ticked again", [&] { st.bolChkDx = true; }, false},
        {"大小 unticked again", [&] { st.bolChkDx = false; }, true},
        {"another customer", [&] { st.bolCustomView = true; st.CusName = "bob"; }, false},
    };
    std::int64_t wholeRead = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const ListQuery q = postingListQuery(st);
        std::int64_t work = 0;
        {
            WorkCounter counter(db());
            ASSERT_TRUE(model.refill(db(), q));
            work = counter.steps();
        }
        PostingListModel fresh;
        ASSERT_TRUE(fresh.refill(db(), q));
        EXPECT_EQ(model.rowCount(), fresh.rowCount());
        EXPECT_EQ(cellsOf(model), cellsOf(fresh));
        if (!s.cheap)
            wholeRead = std::max(wholeRead, work);
        else
            EXPECT_LT(work * 4, wholeRead) << work;
    }
}

// Many postings brought into the list one by one, then the last one deleted
// or its amount changed: the refill counts only that posting's rows again.
TEST_F(PostingListRefresh, AnEditOfTheLastPostingAfterManyAddedCountsOnlyItsRows)
{
    auto post = [this](int idx) {
        Transaction tx(db());
        journal({{idx, "Ann", "bolTm", "07", "1"}, {idx, "Bob", "bolDs", "单", "2"}});
        ASSERT_TRUE(tx.commit());
    };
    {
        Transaction tx(db());
        for (int i = 0; i < 1000; ++i)
            post(i);
        ASSERT_TRUE(tx.commit());
    }
    std::int64_t firstFill = 0;
    {
        WorkCounter counter(db());
        ASSERT_TRUE(model.refill(db(), postingListQuery(st)));
        firstFill = counter.steps();
    }
    for (int i = 1000; i < 1600; ++i) {
        post(i);
        ASSERT_TRUE(model.refresh(db(), postingListQuery(st)));
    }
    const QString last = QStringLiteral("(SELECT Time FROM XiaZu ORDER BY rowid DESC LIMIT 1)");
    const std::function<void()> edits[] = {
        [&] { ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET Money = '5' WHERE Time = " + last)); },
        [&] { ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE Time = " + last)); },
        [&] { post(1600); ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET Money = '6' WHERE Time = " + last)); },
    };
    for (const auto& edit : edits) {
        edit();
        std::int64_t work = 0;
        {
            WorkCounter counter(db());
            ASSERT_TRUE(model.refresh(db(), postingListQuery(st)));
            work = counter.steps();
        }
        PostingListModel fresh;
        ASSERT_TRUE(fresh.refill(db(), postingListQuery(st)));
        EXPECT_EQ(cellsOf(model), cellsOf(fresh));
        EXPECT_LT(work * 4, firstFill) << work;
    }
}

// Going back to the list shown just before (the other view, a kind box ticked
// again) reads none of its rows again while the journal is as it was, and
// lists what a fresh model lists; once the journal changed it is read again.
TEST_F(PostingListRefresh, GoingBackToTheListShownBeforeReadsNoRowAgain)
{
    const char* names[] = {"Ann", "Bob", "ann"};
    {
        Transaction tx(db());
        for (int i = 0; i < 3000; ++i)
            journal({{i, names[i % 3], i % 2 ? "bolTm" : "bolDs", "07", "1"}});
        ASSERT_TRUE(tx.commit());
    }
    auto refillWork = [&] {
        WorkCounter counter(db());
        EXPECT_TRUE(model.refill(db(), postingListQuery(st)));
        return counter.steps();
    };
    auto listsAsFresh = [&] {
        PostingListModel fresh;
        EXPECT_TRUE(fresh.refill(db(), postingListQuery(st)));
        EXPECT_EQ(cellsOf(model), cellsOf(fresh));
    };
    const std::int64_t firstFill = refillWork();
    st.bolCustomView = true;
    st.CusName = QStringLiteral("ANN");
    refillWork();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool readAgain;
    };
    const std::vector<Step> steps = {
        {"the overall view again", [&] { st.bolCustomView = false; }, false},
        {"the customer's view again", [&] { st.bolCustomView = true; }, false},
        {"单双 unticked", [&] { st.bolChkDs = false; }, true},
        {"单双 ticked again", [&] { st.bolChkDs = true; }, false},
        {"a posting added, then the other list", [&] {
             journal({{3000, "Ann", "bolTm", "08", "2"}});
             st.bolChkDs = false;
         }, true},
        {"back after a posting's amount changed", [&] {
             ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET Money = '5' WHERE idx = 3000"));
             st.bolChkDs = true;
         }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const std::int64_t work = refillWork();
        listsAsFresh();
        if (s.readAgain)
            continue;
        EXPECT_LT(work * 10, firstFill) << work;
    }
}
