// Sequences of the operator's commands on a running ledger: after every
// command its figures, lay-off lists and posting list are those of a ledger
// started fresh on a copy of its files. Two sequences found before, then
// random ones; a failing random sequence is shrunk and printed.
//
// OSTREVAN_SEQUENCES sets how many random sequences run and OSTREVAN_SEED the
// first one's seed (each next sequence takes the next seed), so that
// OSTREVAN_SEQUENCES=1 OSTREVAN_SEED=<seed> replays one. The program
// ostrevan_sequences runs thousands by default.

#include "CommandSequences.h"

#include <QByteArray>
#include <gtest/gtest.h>

#ifndef OSTREVAN_SEQUENCES_DEFAULT
#define OSTREVAN_SEQUENCES_DEFAULT 16
#endif

using namespace ost;
using namespace ost::test;

namespace {

qint64 fromEnvironment(const char* name, qint64 def)
{
    bool ok = false;
    const qint64 v = qgetenv(name).toLongLong(&ok);
    return ok ? v : def;
}

// Plays a sequence and checks the ledger against a fresh start after each command.
void expectSameAsFresh(CommandLedger& l, const Sequence& s)
{
    ASSERT_TRUE(l.started());
    for (std::size_t i = 0; i < s.size(); ++i) {
        l.play(s[i]);
        const auto d = l.differenceFromFresh();
        EXPECT_FALSE(d.has_value()) << "after step " << i + 1 << " " << s[i].text() << ": " << *d;
        if (d)
            return;
    }
}

// The same with every kind box ticked, and with each one unticked in turn.
void expectSameAsFreshWhateverTheBoxes(const Sequence& s)
{
    for (int unticked = -1; unticked < 12; ++unticked) {
        SCOPED_TRACE(unticked);
        CommandLedger l(unticked);
        expectSameAsFresh(l, s);
    }
}

} // namespace

// Deleting the last posting and emptying the book let the next postings take
// the rowids of the deleted rows: the list then shows every row the journal holds.
TEST(CommandSequences, RowidsTakenAgainAfterTheJournalWasEmptied)
{
    const Sequence s = {
        {Op::Keypad, 5, 0, 0, 1},  // 大, 7, "每码" unticked
        {Op::FillSheet, 0, 4, 0, 7},   // one 波色大小 box, 5
        {Op::Keypad, 3, 0, 1, 0},  // 红小, 2.5, "每码"
        {Op::DeleteLast},
        {Op::ClearAll},
        {Op::Ptx, 4, 0, 8},        // 40 on 平特肖 position 5
        {Op::Keypad, 7, 0, 2, 0},  // 和单, 50, "每码"
        {Op::ChangeLast, 0, 0, 3}, // to 100
    };
    expectSameAsFreshWhateverTheBoxes(s);
}

TEST(CommandSequences, RowidsTakenAgainAfterTheLastRowsWereDeleted)
{
    const Sequence s = {
        {Op::DuoXiao, 2, 0, 5},     // 6肖
        {Op::FillSheet, 2, 0, 0, 0, 0}, // three boxes, in the same second
        {Op::Keypad, 1, 0, 2, 0},   // 红
        {Op::DeleteLast},
        {Op::DeletePicked, 0},      // the first row
        {Op::Menu, 3, 0, 5, 36},    // 红小, 红大, 绿小
        {Op::Ptx, 0, 0, 5},
        {Op::ChangeLast, 0, 0, 7},  // to 5
    };
    expectSameAsFreshWhateverTheBoxes(s);
}

// Each thing a kept count assumes unchanged (the posting list's counts and
// shown lists, each view's tally and its count before, the staked totals),
// changed alone on a book both views have counted: the ledger then agrees with
// a fresh start.
TEST(CommandSequences, EachAssumptionOfAKeptCountChangedAlone)
{
    const Sequence book = {
        {Op::Keypad, 8, 3, 2, 0},  {Op::Menu, 2, 1, 5, 0}, {Op::FillSheet, 2, 0, 3, 1}, {Op::Customer, 1},
        {Op::Menu, 0, 4, 6, 8},    {Op::View},             {Op::Ptx, 3, 0, 7},      {Op::View},
        {Op::Customer, 0},         {Op::DuoXiao, 1, 2, 5},
    };
    const struct {
        const char* what;
        Sequence change;
    } cases[] = {
        {"rows appended", {{Op::Menu, 6, 1, 4}}},
        {"the last posting deleted and its rowids taken again", {{Op::DeleteLast}, {Op::Menu, 5, 0, 4}}},
        {"the last posting's amount changed", {{Op::ChangeLast, 0, 0, 2}}},
        {"a posting in the middle deleted", {{Op::DeletePicked, 2}}},
        {"a posting in the middle changed", {{Op::ChangePicked, 2, 0, 3}}},
        {"the journal emptied and filled again", {{Op::ClearAll}, {Op::Menu, 1, 0, 4}, {Op::Keypad, 7, 0, 2}}},
        {"a customer's postings deleted", {{Op::DeleteMine}}},
        {"a customer deleted with his postings", {{Op::DeleteCustomer}}},
        {"SXRHM turned", {{Op::Switch, 0}}},
        {"Ign49 turned", {{Op::Switch, 1}}},
        {"another customer in his view", {{Op::View}, {Op::Customer, 1}}},
        {"a kind box", {{Op::KindBox, 4}}},
        {"a lay-off posted", {{Op::LayOff, 0}, {Op::LayOff, 1}}},
        {"another program's commit", {{Op::Outside, 0}}},
        {"another program's rollback", {{Op::Outside, 1}}},
        {"an export and import", {{Op::Exchange}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLedger l;
        expectSameAsFresh(l, book);
        expectSameAsFresh(l, c.change);
    }
}

TEST(CommandSequences, RandomSequencesAgreeWithAFreshStart)
{
    const qint64 count = fromEnvironment("OSTREVAN_SEQUENCES", OSTREVAN_SEQUENCES_DEFAULT);
    const qint64 first = fromEnvironment("OSTREVAN_SEED", 1);
    const int length = int(fromEnvironment("OSTREVAN_SEQUENCE_LENGTH", 30));
    for (qint64 seed = first; seed < first + count; ++seed) {
        const Sequence s = randomSequence(std::uint64_t(seed), length);
        const auto d = firstDifference(s);
        if (!d)
            continue;
        const Sequence shortest = shrink(s);
        ADD_FAILURE() << "seed " << seed << ": " << *d << "\nshortest sequence that differs ("
                      << firstDifference(shortest).value_or("none") << "):\n"
                      << describe(shortest);
        return;
    }
}
