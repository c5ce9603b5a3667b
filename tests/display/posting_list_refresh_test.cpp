// The posting list brought up to date after postings, deletes and changes:
// what it reads again, counted in rows and in SQLite's own steps, and that it
// always lists what a full refill lists.

#include "PostingListFixture.h"
#include "WorkCounter.h"

using namespace ost;
using namespace ost::test;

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
        {"the last rows deleted and others stored in their rowids",
         [&] {
             journal({{13, "Ann", "bolTm", "17", "1"}, {14, "Ann", "bolTm", "18", "1"}});
             PostingListModel other; // a look that sees them
             ASSERT_TRUE(other.refill(db(), q));
             exec(db(), "DELETE FROM XiaZu WHERE rowid >= (SELECT max(rowid) - 1 FROM XiaZu)");
             journal({{15, "Ann", "bolTm", "19", "1"}});
         }},
        {"the file's layout changed", [&] { exec(db(), "CREATE INDEX t_layout ON XiaZu (Bet)"); }},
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

// Refills the list, counting SQLite's steps for it in `work`, and expects it
// to list what a fresh model lists.
void refillAsAFreshModel(PostingListModel& model, QSqlDatabase& db, const ListQuery& q, std::int64_t& work)
{
    {
        WorkCounter counter(db);
        ASSERT_TRUE(model.refill(db, q));
        work = counter.steps();
    }
    PostingListModel fresh;
    ASSERT_TRUE(fresh.refill(db, q));
    EXPECT_EQ(model.rowCount(), fresh.rowCount());
    EXPECT_EQ(cellsOf(model), cellsOf(fresh));
}

} // namespace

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
        std::int64_t work = 0;
        ASSERT_NO_FATAL_FAILURE(refillAsAFreshModel(model, db(), postingListQuery(st), work));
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

// A list read inside a transaction that is then undone: the rows it missed are
// back, and the list counts and lists them, whether it first looked at the
// journal inside the transaction or had looked before.
TEST_F(PostingListRefresh, AListReadInsideAnUndoneTransactionListsTheRowsBack)
{
    journal(kJournal);
    const ListQuery all = XianShiFlexQuery(st);
    st.bolChkDs = false;
    const ListQuery withoutDs = XianShiFlexQuery(st);
    for (const bool lookedBefore : {false, true}) {
        SCOPED_TRACE(lookedBefore ? "looked before" : "first look inside");
        if (lookedBefore)
            ASSERT_TRUE(model.refill(db(), all));
        {
            Transaction tx(db());
            ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE idx = 4"));
            ASSERT_TRUE(model.refill(db(), withoutDs));
        } // undone
        refreshMatchesRefill(withoutDs);
        EXPECT_EQ(model.rowCount(), int(kJournal.size()) - 1);
    }
}
