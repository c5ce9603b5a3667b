// The counts the posting list keeps for each query it counted: put right by
// the journal's edits since (deletes, changes, rows stored in rowids given up)
// without counting the journal again, and always what a fresh count finds.

#include "PostingListFixture.h"
#include "WorkCounter.h"

using namespace ost;
using namespace ost::test;

namespace {

constexpr int kBook = 10000;

class PostingListCounts : public PostingListRefresh {
protected:
    // Rows of every kind for customers written in three letter cases and for
    // none, in one transaction.
    void book(int from, int rows)
    {
        static const char* const flags[] = {"bolTm", "bolSx", "bolBs", "bolBsds", "bolBsdx",
                                            "bolDxds", "bolDx", "bolDs", "bolHeDs"};
        static const char* const names[] = {"Ann", "Bob", "ann", "ANN", ""};
        Transaction tx(db());
        for (int i = from; i < from + rows; ++i)
            journal({{i, names[i % 5], flags[i % 9], "07", "1"}});
        ASSERT_TRUE(tx.commit());
    }
    // The lists counted: all kinds and all but one, of everyone and of "ann".
    std::vector<ListQuery> queries()
    {
        std::vector<ListQuery> out;
        st.CusName = QStringLiteral("ann");
        for (const bool custom : {false, true})
            for (const bool ds : {true, false}) {
                st.bolCustomView = custom;
                st.bolChkDs = ds;
                out.push_back(postingListQuery(st));
            }
        return out;
    }
    // Refills the model with each query, each time as a fresh model lists it;
    // the most work one refill took.
    std::int64_t refillEach(const std::vector<ListQuery>& qs)
    {
        std::int64_t most = 0;
        for (const ListQuery& q : qs) {
            {
                WorkCounter counter(db());
                EXPECT_TRUE(model.refill(db(), q));
                most = std::max(most, counter.steps());
            }
            PostingListModel fresh;
            EXPECT_TRUE(fresh.refill(db(), q));
            EXPECT_EQ(model.rowCount(), fresh.rowCount()) << q.sql.toStdString();
            EXPECT_EQ(cellsOf(model), cellsOf(fresh));
        }
        return most;
    }
};

} // namespace

// Each edit, on a book whose lists were all counted: every list then counts
// what a fresh count finds, and where the edit log tells what the edit took
// out and put in, no list counts the book again (a refill reads no more than
// one with nothing edited).
TEST_F(PostingListCounts, AKeptCountTakesInEachEditAsAFreshCountFindsIt)
{
    const QString last = QStringLiteral("(SELECT Time FROM XiaZu ORDER BY rowid DESC LIMIT 1)");
    const auto del = [&](const QString& where) { ASSERT_TRUE(exec(db(), QStringLiteral("DELETE FROM XiaZu WHERE ") + where)); };
    const auto othersLook = [&] {
        PostingListModel other;
        ASSERT_TRUE(other.refill(db(), XianShiFlexQuery(st)));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool countsAgain;
    };
    const std::vector<Case> cases = {
        {"a posting in the middle deleted", [&] { del("idx = 5000"); }, false},
        {"an amount in the middle changed", [&] { exec(db(), "UPDATE XiaZu SET Money = '9' WHERE idx = 5001"); }, false},
        {"a row's kind changed in the middle",
         [&] { exec(db(), "UPDATE XiaZu SET bolTm = 0, bolDs = 1 WHERE idx = 4500"); }, false},
        {"a row's customer changed to one in another letter case",
         [&] { exec(db(), "UPDATE XiaZu SET Name = 'aNN' WHERE idx IN (4001, 4006)"); }, false},
        {"a customer's row changed to another customer",
         [&] { exec(db(), "UPDATE XiaZu SET Name = 'Bob' WHERE idx = 4002"); }, false},
        {"the last posting deleted", [&] { del("Time = " + last); }, false},
        {"the last rows deleted and others stored in their rowids",
         [&] {
             del("rowid > (SELECT max(rowid) - 3 FROM XiaZu)");
             journal({{20000, "ANN", "bolDs", "单", "1"}, {20001, "Bob", "bolTm", "08", "1"},
                      {20002, "aNn", "bolTm", "09", "1"}});
         }, false},
        {"rows deleted in the middle and undone",
         [&] {
             Transaction tx(db());
             del("idx BETWEEN 3000 AND 3010");
         }, false},
        {"rows added, seen by another list, and deleted",
         [&] {
             book(kBook, 5);
             othersLook();
             del("idx >= 10000");
         }, false},
        {"rows added, seen by another list, deleted and others stored in their rowids",
         [&] {
             book(kBook, 5);
             othersLook();
             del("idx >= 10000");
             book(kBook + 100, 3);
         }, false},
        {"more rows deleted in the middle than the edit log takes",
         [&] { del(QStringLiteral("idx BETWEEN 10 AND %1").arg(10 + kEditLogRows)); }, true},
        {"a row deleted, another list's look, and another deleted",
         [&] {
             del("idx = 6000");
             othersLook();
             del("idx = 6001");
         }, true},
        {"the book emptied", [&] { del("1"); }, true},
    };
    book(0, kBook);
    const std::vector<ListQuery> qs = queries();
    refillEach(qs); // counted
    const std::int64_t nothingEdited = refillEach(qs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::int64_t work = refillEach(qs);
        if (!c.countsAgain)
            EXPECT_LT(work, 2 * nothingEdited) << work;
    }
}

// The counts are those of one connection: refilled over another connection
// to the same file, or over the connection opened again, after an edit the
// first one logged, the list counts again.
TEST_F(PostingListCounts, AnotherConnectionCountsAgain)
{
    book(0, 50);
    const ListQuery q = XianShiFlexQuery(st);
    for (const bool reopened : {true, false}) {
        SCOPED_TRACE(reopened ? "the connection opened again" : "a second connection");
        ASSERT_TRUE(model.refill(db(), q));
        ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE rowid = (SELECT min(rowid) FROM XiaZu)"));
        QSqlDatabase second;
        if (reopened) {
            db().close();
            ASSERT_TRUE(db().open());
        } else {
            second = QSqlDatabase::cloneDatabase(db(), QStringLiteral("second"));
            ASSERT_TRUE(second.open());
        }
        QSqlDatabase& other = reopened ? db() : second;
        ASSERT_TRUE(model.refill(other, q));
        PostingListModel fresh;
        ASSERT_TRUE(fresh.refill(other, q));
        EXPECT_EQ(model.rowCount(), fresh.rowCount());
        EXPECT_EQ(cellsOf(model), cellsOf(fresh));
        model.clear();
        second = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
    }
}
