#pragma once
// The rewrites that change the amount of the postings of one time string.
//
// A customer's postings that the entry paths made (the keypad, the Enter key,
// the fill-in sheet, the amount menu) are read back from their rows
// (maintenance/Replay): each that holds the old amount takes exactly what the
// same posting made at the new amount stores, in every journal row and stake
// cell, the number columns its items spread onto among them. A lay-off's rows
// each hold their own amount: those of the old amount take the new one. Rows
// that no entry path stores so (written by another program, say) are sought by
// a list of column updates, the last posting's and the picked posting's
// differing in which columns they seek: every cell is matched against the
// value it held before the change and is written at most once, by the first
// update that finds it. A change that would take a stake column's staked total
// past the bound a posting keeps writes nothing.
#include "exposure/StakeMirror.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;

// One column of one stake table: rows of the posting whose column holds the
// sought value take the new one. Without a sought value the column is sought
// at any value other than 0 in the multi-zodiac rows of size duoXiao.
struct AmountUpdate {
    QString table;
    QString column;
    std::int64_t value = 0;
    std::optional<std::int64_t> sought;
    int duoXiao = 0;

    bool operator==(const AmountUpdate&) const = default;
};

// What the rewrite depends on besides the two amounts: the number of journal
// rows of the posting (the divisor of a shared stake), the box "每码" and the
// switches Ign49 and SXRHM as they stand when the change runs. The zodiac
// values sought are those that posting writes under the same box and switches.
struct ChangeContext {
    std::int64_t journalRows = 1;
    bool meima = true;
    bool ign49 = true;
    bool sxrhm = true;
};

// The stake rewrites of "修改上一投注(&R)": the number columns of every kind, the
// zodiac columns with the numbers they were spread onto, the 平特 and colour
// columns, the multi-zodiac columns and each range item with its numbers.
std::vector<AmountUpdate> lastPostingUpdates(std::int64_t oldAmount, std::int64_t newAmount,
                                             const ChangeContext& c);

// The stake rewrites of "修改该次下注(&M)": the number columns, the zodiac columns
// with the numbers they were spread onto, the item columns of every kind and
// the multi-zodiac columns.
std::vector<AmountUpdate> pickedPostingUpdates(std::int64_t picked, std::int64_t newAmount,
                                               const ChangeContext& c);

// The journal rows carrying the time string.
std::int64_t journalRowsOf(QSqlDatabase& db, const QString& time);

// How an amount change came out: stored; refused by the database; or refused
// because it would take a stake column's staked total past kMaxStakeTotal.
// Refused, nothing is changed.
enum class AmountChangeResult { Changed, Failed, OutOfRange };

// Changes the amount of the postings of the time string from oldAmount to
// newAmount as the file's header says, each customer's rows in turn (the
// updates seek the rows no entry path explains); all of it or nothing. Before
// anything is written, the staked totals of the stored rows as `stored` holds
// them, each cell's old size taken out and its new one put in, must stay
// within the bound every posting keeps. The rowids of the stake rows rewritten
// are added to changed when given.
AmountChangeResult applyAmountChange(QSqlDatabase& db, const AppState& st, const QString& time,
                                     std::int64_t oldAmount, std::int64_t newAmount,
                                     const std::vector<AmountUpdate>& updates, const StakeMirror& stored,
                                     StakeMirror::RowIds* changed = nullptr);

} // namespace ost
