// The posting list over a book of many postings: read in pages (and walked so
// by the list export), and new postings counted and added without reading the
// list again.

#include "PostingListFixture.h"

#include "display/print/ListExports.h"
#include "store/Sqlite.h"

using namespace ost;
using namespace ost::test;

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
