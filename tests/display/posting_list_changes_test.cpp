// The posting list after rows of the journal were changed where they stand:
// it keeps its rows and reports only the changed rows it holds read, and each
// thing that keeps a row in its place, changed alone, makes it read the whole
// list again; either way it lists what a fresh model lists.

#include "PostingListFixture.h"

#include <QSqlQuery>
#include <set>

using namespace ost;
using namespace ost::test;

namespace {

constexpr int kBook = 3500;

class PostingListChanges : public PostingListRefresh {
protected:
    QSignalSpy changes{&model, &QAbstractItemModel::dataChanged};

    // An edit of the journal, a case of what the list is to find.
    struct Case {
        const char* what;
        bool custom; // the view of "ann" rather than the overall one
        std::function<void()> before; // before the list is filled
        std::function<void()> change;
        std::vector<int> changed; // the running numbers changed in place
    };

    // Rows idx 0 … kBook - 1 in rowids 1 … kBook, of Ann, Bob and ann in
    // turn: the odd ones 特码 rows, the even ones 单双 rows.
    void book()
    {
        change("DELETE FROM XiaZu");
        ASSERT_TRUE(exec(db(),
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                         "INSERT INTO XiaZu (idx, Name, Time, Bet, Money, bolTm, bolDs) SELECT i, "
                         "CASE i % 3 WHEN 0 THEN 'Ann' WHEN 1 THEN 'Bob' ELSE 'ann' END, "
                         "printf('2024-05-01 %05d', i), '07', i, i % 2, 1 - i % 2 FROM n",
                         {kBook}));
    }
    void change(const char* sql) { ASSERT_TRUE(exec(db(), QString::fromLatin1(sql))); }
    void reopen()
    {
        db().close();
        ASSERT_TRUE(db().open());
    }
    void othersLook()
    {
        PostingListModel other;
        ASSERT_TRUE(other.refill(db(), XianShiFlexQuery(st)));
    }
    // The rows reported changed since the spy was last cleared; false in
    // `cellByCell` when a report spanned more than one cell.
    std::set<int> reportedRows(bool& cellByCell)
    {
        std::set<int> rows;
        cellByCell = true;
        for (const QList<QVariant>& signal : changes) {
            const auto from = signal[0].value<QModelIndex>(), to = signal[1].value<QModelIndex>();
            cellByCell = cellByCell && from == to;
            for (int r = from.row(); r <= to.row(); ++r)
                rows.insert(r);
        }
        return rows;
    }
    // The row a fresh model lists a running number at, or -1.
    int rowOf(const ListQuery& q, int idx)
    {
        PostingListModel fresh;
        EXPECT_TRUE(fresh.refill(db(), q));
        for (int r = 0; r < fresh.rowCount(); ++r)
            if (fresh.text(r, 0) == QString::number(idx))
                return r;
        return -1;
    }
    // Each case starts from the same book, filled into the list, which then
    // has read its first page and its last (the newest rows); 单双 is
    // unticked, so the even running numbers are not listed. The list then
    // lists what a fresh model lists. Changed in place, it is not reset and
    // reports the changed rows of those two pages, cell by cell, and nothing
    // else; otherwise it is refilled.
    void expectAfterEach(const std::vector<Case>& cases, bool inPlace)
    {
        st.bolChkDs = false;
        st.CusName = QStringLiteral("ann");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_NO_FATAL_FAILURE(book());
            if (c.before)
                c.before();
            st.bolCustomView = c.custom;
            const ListQuery q = postingListQuery(st);
            model.clear();
            ASSERT_TRUE(model.refill(db(), q));
            const int last = (model.rowCount() - 1) / PostingListModel::kPageRows;
            (void)model.text(0, 0);
            ASSERT_EQ(model.pagesHeld(), 2u);
            std::set<int> expected;
            for (const int idx : c.changed)
                if (const int r = rowOf(q, idx); r >= 0 && (r < PostingListModel::kPageRows
                                                             || r / PostingListModel::kPageRows == last))
                    expected.insert(r);
            resets.clear();
            inserts.clear();
            changes.clear();
            c.change();
            EXPECT_NE(refreshMatchesRefill(q), inPlace);
            if (!inPlace)
                continue;
            EXPECT_EQ(inserts.size(), 0);
            bool cellByCell = false;
            EXPECT_EQ(reportedRows(cellByCell), expected);
            EXPECT_TRUE(cellByCell);
        }
    }
};

} // namespace

TEST_F(PostingListChanges, ARowChangedInPlaceIsReadAgainAlone)
{
    expectAfterEach(
        {
            {"an amount in the first page", false, {}, [&] { change("UPDATE XiaZu SET Money = 'x' WHERE idx = 11"); },
             {11}},
            {"an amount in a page not read", false, {},
             [&] { change("UPDATE XiaZu SET Money = 'x' WHERE idx = 1001"); }, {1001}},
            {"the newest row's amount", false, {}, [&] { change("UPDATE XiaZu SET Money = 'x' WHERE idx = 3499"); },
             {3499}},
            {"a row the list does not show", false, {},
             [&] { change("UPDATE XiaZu SET Money = 'x' WHERE idx = 12"); }, {}},
            {"two rows, one twice", false, {},
             [&] {
                 change("UPDATE XiaZu SET Money = 'x' WHERE idx = 13");
                 change("UPDATE XiaZu SET Money = 'y' WHERE idx IN (13, 3497)");
             },
             {13, 3497}},
            {"a flag the list does not test", false, {},
             [&] { change("UPDATE XiaZu SET bolDs = 1 WHERE idx = 15"); }, {15}},
            {"the newest row deleted and stored again in its rowid where it stood", false, {},
             [&] {
                 change("DELETE FROM XiaZu WHERE idx = 3499");
                 change("INSERT INTO XiaZu (idx, Name, Bet, Money, bolTm) VALUES (3499, 'Ann', '08', 'x', 1)");
             },
             {3499}},
            {"another list's look, then an amount", false, {},
             [&] {
                 othersLook();
                 change("UPDATE XiaZu SET Money = 'x' WHERE idx = 17");
             },
             {17}},
            {"a customer's name in another letter case", true, {},
             [&] { change("UPDATE XiaZu SET Name = 'ANN' WHERE idx IN (3, 3497)"); }, {3, 3497}},
            {"another customer's amount", true, {}, [&] { change("UPDATE XiaZu SET Money = 'x' WHERE idx = 1"); },
             {}},
        },
        true);
}

// Each thing the rows kept through a change in place assume, changed alone.
TEST_F(PostingListChanges, EachAssumptionOfAChangeInPlaceChangedAloneRefillsTheList)
{
    expectAfterEach(
        {
            {"an edit, another list's look, another edit", false, {},
             [&] {
                 change("UPDATE XiaZu SET Money = 'x' WHERE idx = 11");
                 othersLook();
                 change("UPDATE XiaZu SET Money = 'x' WHERE idx = 1001");
             },
             {}},
            {"another connection's commit", false, {},
             [&] {
                 {
                     QSqlDatabase second = QSqlDatabase::cloneDatabase(db(), QStringLiteral("second"));
                     ASSERT_TRUE(second.open());
                     QSqlQuery q(second);
                     ASSERT_TRUE(q.exec(QStringLiteral("UPDATE XiaZu SET Money = 'x' WHERE idx = 11")));
                 }
                 QSqlDatabase::removeDatabase(QStringLiteral("second"));
             },
             {}},
            {"the file's layout", false, {}, [&] { change("CREATE INDEX IF NOT EXISTS t_layout ON XiaZu (Bet)"); },
             {}},
            // Opened again before the list is filled, too, so that its first
            // look counts no edit, as the second one does.
            {"the connection opened again", false, [&] { reopen(); },
             [&] {
                 reopen();
                 change("UPDATE XiaZu SET Money = 'x' WHERE idx = 11");
             },
             {}},
            {"more rows changed than the edit log takes", false, {},
             [&] { change("UPDATE XiaZu SET Money = Money || 'x'"); }, {}},
            {"an amount changed and a row stored after the last", false, {},
             [&] {
                 change("UPDATE XiaZu SET Money = 'x' WHERE idx = 11");
                 change("INSERT INTO XiaZu (idx, Name, Bet, Money, bolTm) VALUES (5000, 'Ann', '08', '1', 1)");
             },
             {}},
            {"a row deleted", false, {}, [&] { change("DELETE FROM XiaZu WHERE idx = 11"); }, {}},
            {"a row stored in a rowid that held none", false, [&] { change("DELETE FROM XiaZu WHERE idx = 101"); },
             [&] {
                 change("INSERT INTO XiaZu (rowid, idx, Name, Bet, Money, bolTm) VALUES (102, 101, 'Bob', '08', '1', 1)");
             },
             {}},
            {"a row leaving the list", false, {},
             [&] { change("UPDATE XiaZu SET bolTm = 0, bolDs = 1 WHERE idx = 11"); }, {}},
            {"a row entering the list", false, {}, [&] { change("UPDATE XiaZu SET bolTm = 1 WHERE idx = 12"); }, {}},
            {"a row leaving the customer's list", true, {},
             [&] { change("UPDATE XiaZu SET Name = 'Bob' WHERE idx = 3"); }, {}},
            {"a row's running number", false, {}, [&] { change("UPDATE XiaZu SET idx = 5000 WHERE idx = 11"); }, {}},
            {"a running number taken away", false, {}, [&] { change("UPDATE XiaZu SET idx = NULL WHERE idx = 11"); },
             {}},
        },
        false);
}

// A list that let go of pages it had read, one of which a view may still show,
// reports the whole list changed when a changed row is in none of the pages it
// holds; a changed row it holds is reported alone.
TEST_F(PostingListChanges, ARowChangedInAPageLetGoIsReportedWithTheWholeList)
{
    ASSERT_NO_FATAL_FAILURE(book());
    const ListQuery q = XianShiFlexQuery(st);
    ASSERT_TRUE(model.refill(db(), q));
    ASSERT_EQ(model.rowCount(), kBook);
    (void)cellsOf(model); // every page read, the first ones let go
    ASSERT_EQ(model.pagesHeld(), PostingListModel::kPagesKept);
    struct Step {
        const char* what;
        int idx;
        std::set<int> reported;
        bool cellByCell;
    };
    std::set<int> all;
    for (int r = 0; r < kBook; ++r)
        all.insert(r);
    const Step steps[] = {
        {"a row of a page let go", 0, all, false},
        {"then a row of a page held", kBook - 1, {kBook - 1}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        changes.clear();
        ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET Money = Money || 'x' WHERE idx = ?", {s.idx}));
        EXPECT_FALSE(refreshMatchesRefill(q));
        bool cellByCell = false;
        EXPECT_EQ(reportedRows(cellByCell), s.reported);
        EXPECT_EQ(cellByCell, s.cellByCell);
    }
}
