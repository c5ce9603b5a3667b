// Rows deleted, changed or appended anywhere among the postings: a run counts
// again only what the rows touched fed, and its figures are those of counting
// every row in order.

#include "PassTallyFixture.h"

using namespace ost;
using namespace ost::test;

namespace {

// How a run after a step counts: nothing touched in place, taken up from the
// count before, or every row counted again.
enum Counting { NoTouch, TakesUp, CountsAll };
struct TouchStep {
    const char* what;
    std::function<void()> change;
    bool custom;
    Counting counting;
};

// Rows deleted or changed in place: a run takes up from the count before the
// last rows counted when every row touched lies beyond it (the last posting
// deleted or its amount changed), else counts every row again; either way its
// figures are those of counting every row in order.
TEST_F(PassTallyTest, RowsTouchedInPlaceBeyondTheCountBeforeTakeUpFromIt)
{
    st.XianE = 2000;
    st.PtXianE = 100;
    st.PtlXianE = 100;
    Marks marks; // the rowids before each batch posted
    const auto postBatch = [&] {
        marks.push_back(lastRowids());
        postSome();
    };
    const auto lastBatch = [&] { return rowidsBetween(marks.back(), lastRowids()); };
    const auto batch = [&](std::size_t i) { return batchOf(marks, i); };
    const auto dropLastBatch = [&] {
        deleteInPlace(lastBatch());
        marks.pop_back();
    };
    const TouchStep steps[] = {
        {"appended", [&] { postBatch(); }, false, NoTouch},
        {"appended again", [&] { postBatch(); }, false, NoTouch},
        {"the last posting deleted", [&] { dropLastBatch(); }, false, TakesUp},
        {"appended after the delete", [&] { postBatch(); }, false, NoTouch},
        {"the last posting's amounts changed", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
        {"changed again", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
        {"the customer's view, first counted", [&] { st.CusName = QStringLiteral("甲"); }, true, CountsAll},
        {"changed in the customer's view", [&] { changeInPlace(lastBatch()); }, true, TakesUp},
        {"the overall view after two changes", [] {}, false, TakesUp},
        {"a kind box off", [&] { st.bolChkBs = false; }, false, NoTouch},
        {"appended with the box off", [&] { postBatch(); }, false, NoTouch},
        {"deleted with the box off", [&] { dropLastBatch(); }, false, TakesUp},
        {"the box on again", [&] { st.bolChkBs = true; }, false, NoTouch},
        {"appended twice and an earlier posting deleted", [&] {
             postBatch();
             postBatch();
             deleteInPlace(batch(1));
         }, false, TakesUp},
        {"the last posting changed after it", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
        {"appended and deleted again before a run", [&] { postBatch(); dropLastBatch(); }, false, TakesUp},
        {"appended and the first one changed", [&] { postBatch(); changeInPlace(batch(0)); }, false, CountsAll},
        {"the customer's view after the earlier change", [] {}, true, CountsAll},
        {"appended, changed, appended, deleted", [&] {
             postBatch();
             changeInPlace(lastBatch());
             postBatch();
             dropLastBatch();
         }, true, CountsAll},
        {"another customer", [&] { st.CusName = QStringLiteral("ABC"); changeInPlace(lastBatch()); }, true, CountsAll},
        {"49 counts", [&] { st.bolIgn49 = false; changeInPlace(lastBatch()); }, false, CountsAll},
        {"reloaded, then the last posting changed", [&] {
             ASSERT_TRUE(mirror.load(store->main()));
             changeInPlace(lastBatch());
         }, false, CountsAll},
        {"changed again after the reload", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
    };
    for (const TouchStep& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        run(s.custom);
        const PassTally& tally = s.custom ? st.exp.tallies.custom : st.exp.tallies.overall;
        const std::size_t rows = stakeRows();
        if (s.counting != NoTouch)
            EXPECT_EQ(tally.rowsCounted < rows, s.counting == TakesUp) << tally.rowsCounted << " of " << rows;
        expectCountedAgain(s.custom);
    }
    EXPECT_NE(e().XiazhuDsSum, 0);
    EXPECT_NE(e().MaiPtlxSum[2], 0);
}

// An edit anywhere among many postings: a run takes up from a count kept
// before it, counting again only the rows of the sums the rows touched fed
// (none when the last postings are deleted one after another), and its
// figures are those of counting every row again.
TEST_F(PassTallyTest, AnEditAnywhereTakesUpFromACountKeptBeforeIt)
{
    st.XianE = 2000;
    st.PtXianE = 100;
    st.PtlXianE = 100;
    st.CusName = QStringLiteral("abc");
    Marks marks;
    for (int i = 0; i < 40; ++i) {
        marks.push_back(lastRowids());
        postSome();
        run(i % 4 == 3);
    }
    const auto batch = [&](std::size_t i) { return batchOf(marks, i); };
    const auto only = [](StakeMirror::RowIds ids, StakeTable kept) {
        for (int t = 0; t < kStakeTables; ++t)
            if (StakeTable(t) != kept)
                ids[std::size_t(t)].clear();
        return ids;
    };
    enum Counts { Some, None };
    struct Edit {
        const char* what;
        std::function<void()> change;
        bool custom;
        Counts counts;
    };
    // The zodiac rows of batch i: per customer a plain one (k 0), then a 多肖 one (k 1).
    const auto zodiacRow = [&](std::size_t i, std::size_t k) {
        return batch(i)[std::size_t(StakeTable::Shengxiao)].at(k);
    };
    const auto dropLast = [&] {
        deleteInPlace(batch(marks.size() - 1));
        marks.pop_back();
    };
    const Edit edits[] = {
        {"a posting in the middle deleted", [&] { deleteInPlace(batch(20)); }, false, Some},
        {"an earlier posting's amounts changed", [&] { changeInPlace(batch(8)); }, false, Some},
        {"the special-number rows of a later posting deleted",
         [&] { deleteInPlace(only(batch(30), StakeTable::Tema)); }, false, Some},
        {"the zodiac rows of a posting deleted", [&] { deleteInPlace(only(batch(12), StakeTable::Shengxiao)); },
         false, Some},
        {"the chain rows of a posting changed", [&] { changeInPlace(only(batch(25), StakeTable::PtlShengxiao)); },
         false, Some},
        {"a plain zodiac row changed",
         [&] { updateInPlace(StakeTable::Shengxiao, zodiacRow(14, 0), "Sx1 = 7, Sx5 = 9"); }, false, Some},
        {"a 多肖 row changed", [&] { updateInPlace(StakeTable::Shengxiao, zodiacRow(16, 3), "Sx9 = -3"); }, false,
         Some},
        {"a plain zodiac row made a 多肖 row",
         [&] { updateInPlace(StakeTable::Shengxiao, zodiacRow(18, 2), "DuoXiao = 5"); }, false, Some},
        {"a 多肖 row deleted", [&] {
             StakeMirror::RowIds ids;
             ids[std::size_t(StakeTable::Shengxiao)] = {zodiacRow(22, 1)};
             deleteInPlace(ids);
         }, false, Some},
        {"the customer's view, counted on", [] {}, true, Some},
        {"a posting deleted in the customer's view", [&] { deleteInPlace(batch(33)); }, true, Some},
        {"the overall view after it", [] {}, false, Some},
        {"a posting deleted and another made before a run", [&] {
             deleteInPlace(batch(36));
             marks.erase(marks.begin() + 36);
             marks.push_back(lastRowids());
             postSome();
         }, false, Some},
        {"five postings made", [&] {
             for (int i = 0; i < 5; ++i) {
                 marks.push_back(lastRowids());
                 postSome();
                 run();
             }
         }, false, Some},
        {"the last posting deleted", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.change();
        run(edit.custom);
        const PassTally& tally = edit.custom ? st.exp.tallies.custom : st.exp.tallies.overall;
        if (edit.counts == None)
            EXPECT_EQ(tally.rowsCounted, 0u);
        else
            EXPECT_LT(tally.rowsCounted, stakeRows());
        expectCountedAgain(edit.custom);
    }
}

// A count from none over many rows is made in legs, each kept: an edit in
// the middle then counts again from the leg before it, not from the start.
TEST_F(PassTallyTest, ACountFromNoneIsKeptInLegs)
{
    Marks marks;
    while (stakeRows() < 5000) {
        marks.push_back(lastRowids());
        postSome();
    }
    const std::size_t rows = stakeRows();
    run();
    EXPECT_GE(st.exp.tallies.overall.kept.size(), 16u);
    expectCountedAgain(false);
    deleteInPlace(rowidsBetween(marks[marks.size() / 2], marks[marks.size() / 2 + 1]));
    run();
    EXPECT_LT(st.exp.tallies.overall.rowsCounted, rows * 2 / 3);
    expectCountedAgain(false);
}

} // namespace
