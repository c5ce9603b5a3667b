#pragma once
// The rewrite that changes the amount of the postings of one time string:
// every customer's postings among its rows that hold the old amount take
// exactly what the same postings made at the new amount store, in every
// journal row and stake cell, the number columns their items spread onto among
// them. Rows of postings that hold another amount are left as they are.
//
// A posting kept with its rows (posting/KeptPostings) is made again from what
// is kept: it is bound to its very rows (maintenance/KeptRows), whatever order
// they stand in, each of which takes what the posting stores at the new
// amount; what is kept of it takes the new amount too, still bound to them. A
// kept posting whose rows no longer hold it is dropped with the change. Rows
// no kept posting is bound to are read back (maintenance/Replay), one posting after the
// other; a posting read back is changed only where every way that stores its
// rows stores the same rows at the new amount, and rows that read as no
// posting only where they are a lay-off's (numbers in special-number rows of
// their own and 平特 rows, each of its own amount: those of the old amount take
// the new one, each line's stake cell holding its journal amount). Any other
// posting of the old amount refuses the whole change, named, before anything
// is written; so does a journal row that reads as the old amount but holds no
// whole number, and a change that would take a stake column's staked total
// past the bound a posting keeps.

#include "exposure/StakeMirror.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace ost {

struct AppState;

// How an amount change came out: stored; refused by the database (why says
// why); refused because it would take a stake column's staked total past
// kMaxStakeTotal; refused because a posting of the old amount cannot be made
// again (name and bet say which); or refused because a journal row that reads
// as the old amount holds no whole number (name, bet and money say which).
// Refused, nothing is changed.
enum class AmountChangeResult { Changed, Failed, OutOfRange, Unknown, NoWholeAmount };
struct AmountChangeOutcome {
    AmountChangeResult result = AmountChangeResult::Failed;
    QString why;   // the store's reason
    QString name;  // the posting that cannot be made again: its customer
    QString bet;   // and the bet text of its first journal row of the old amount
    QString money; // the amount as that row stores it, when it is no whole number
};

// Changes the amount of the postings of the time string from oldAmount to
// newAmount as the file's header says, each customer's rows in turn; all of
// it or nothing. Before anything is written, the staked totals of the stored
// rows as `stored` holds them, each cell's old size taken out and its new one
// put in, must stay within the bound every posting keeps. The rowids of the
// stake rows rewritten are added to changed when given.
AmountChangeOutcome applyAmountChange(QSqlDatabase& db, const AppState& st, const QString& time,
                                      std::int64_t oldAmount, std::int32_t newAmount, const StakeMirror& stored,
                                      StakeMirror::RowIds* changed = nullptr);

} // namespace ost
