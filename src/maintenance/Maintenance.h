#pragma once
// Upkeep of the stored postings: deleting the last posting, the picked one, the
// current customer's or all of them, and changing the amount of the last or the
// picked posting, across the journal and the eleven stake tables.
//
// Every delete and change runs as one transaction with the computation that
// follows it (its result table stored by the same commit): a statement the
// database refuses leaves every table as it was and the operator is told. The
// stake mirror takes out or reads again just the rows deleted or changed (all
// rows are read again only when it cannot), and the figures and the list are
// redone by view; clearing all postings zeroes the figures instead.

#include <QString>

namespace ost {

class LedgerContext;
struct AppState;
struct PostingPick;

// The time text of the posting list's header: picked while no posting row is
// current, it picks nothing.
inline const QString kHeaderTime = QStringLiteral("下注时间");

// "删除上一投注(&D)": asks, and on OK deletes the last posting.
void Command9Click(LedgerContext& ledger);

// Deletes every row carrying the time string of the journal's last row, then
// takes them out of the stake mirror and recomputes and redisplays by view. On an empty
// journal (or a last row without time) nothing is deleted.
void DelLast(LedgerContext& ledger);

// "删除客户下注(&E)": asks, and on OK deletes the current customer's postings.
// Leaves the current customer and the register alone whatever the answer.
void Command10Click(LedgerContext& ledger);

// Deletes every journal and stake row of the current customer (by his exact
// name), as one transaction, then takes them out of the stake mirror and
// recomputes and redisplays by view. With no current customer nothing is deleted.
void DelCusBet(LedgerContext& ledger);

// "删除该次下注(&D)" of the menu "管理": refuses the header row, asks, and on OK
// deletes every row carrying the picked time string.
void mnuDelZhuClick(LedgerContext& ledger, const PostingPick& pick);

// "清空已下注(&P)": asks, and on OK empties the journal and the eleven stake
// tables of every customer, zeroes the figures (clearFigures), empties the
// mirror, clears the selection and shows the empty ledger. True when cleared.
bool Command12Click(LedgerContext& ledger);

// The figures of an empty ledger: the staked totals of the run, the per-number
// results, breaches and lay-offs with their totals, the zodiac lay-offs, every
// item total ("0"), the statistics ("0") and the ranking (1..49, each 0).
void clearFigures(AppState& st);

// "修改上一投注(&R)": asks for the new amount of the journal's last posting and
// rewrites the amounts of its rows.
void Command11Click(LedgerContext& ledger);

// "修改该次下注(&M)" of the menu "管理": refuses the header row, asks, asks for
// the new amount and rewrites the amounts of the picked posting's rows.
void mnuModfyZhuClick(LedgerContext& ledger, const PostingPick& pick);

} // namespace ost
