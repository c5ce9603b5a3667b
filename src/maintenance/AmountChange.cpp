#include "maintenance/AmountChange.h"

#include "ledger/AppState.h"
#include "maintenance/KeptRows.h"
#include "maintenance/ReadBackRows.h"
#include "maintenance/Replay.h"
#include "maintenance/TimeRows.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "posting/KeptPostings.h"
#include "store/Db.h"
#include "store/Sqlite.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace ost {

namespace {

// What a change writes: each journal row's new amount text and each stake
// cell's new value, by their places among the time string's rows; what is
// kept of each posting changed, with its binding; the bindings made here of
// postings left as they are; and the kept postings that bind no rows, dropped.
struct Rewrite {
    std::map<std::size_t, QVariant> journal;
    std::array<std::map<std::size_t, std::map<QString, QVariant>>, kStakeTables> stakes;
    std::map<qint64, std::pair<Posting, RowBinding>> kept;
    std::map<qint64, RowBinding> bound;
    std::vector<qint64> dropped;

    void merge(const Rewrite& o)
    {
        journal.insert(o.journal.begin(), o.journal.end());
        for (std::size_t t = 0; t < stakes.size(); ++t)
            for (const auto& [r, cells] : o.stakes[t])
                stakes[t][r].insert(cells.begin(), cells.end());
    }
};

// The rows the posting stores at its new amount, in its stored rows: each
// journal row's amount text and every stake cell that differs. False when the
// rows at the new amount are not laid out as the stored ones.
bool writeAt(const TimeRows& rows, const std::vector<RowRef>& refs,
             const std::vector<PostingDraft::StoredRow>& written, Rewrite& w)
{
    if (written.size() != refs.size())
        return false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const RowRef& ref = refs[i];
        const Row& row = written[i].row;
        if (ref.table < 0) {
            if (written[i].stake)
                return false;
            if (const QVariant* money = cellIn(row, QStringLiteral("Money")))
                w.journal[ref.row] = *money;
            continue;
        }
        if (stakeTableOf(written[i].table) != StakeTable(ref.table))
            return false;
        const StoredTable& t = rows.stakes[std::size_t(ref.table)];
        const std::vector<const QVariant*> at = t.laidOut(row);
        for (int c = 0; c < t.width; ++c) {
            if (t.roles[std::size_t(c)] != StoredTable::Role::Stake)
                continue;
            const QVariant* given = at[std::size_t(c)];
            const QVariant value = given ? *given : QVariant();
            if (numberOf(value) != t.number(ref.row, c))
                w.stakes[std::size_t(ref.table)][ref.row][t.columnNames[c]] = value;
        }
    }
    return true;
}

// The first of the customer's journal rows from a place in his list on whose
// amount reads as exactly the old one, if there is one.
std::optional<std::size_t> rowOfAmount(const TimeRows& rows, const CustomerRows& own, std::int64_t oldAmount,
                                       std::size_t from = 0)
{
    const StoredTable& j = rows.journal;
    const int money = j.column(QStringLiteral("Money"));
    for (std::size_t i = from; i < own.journal.size(); ++i)
        if (j.number(own.journal[i], money) == double(oldAmount))
            return own.journal[i];
    return std::nullopt;
}

// A lay-off's lines each hold their own amount: each line of the old amount,
// its journal row and its stake cell, takes the new one.
void layOffOfAmount(const std::vector<LayOffLineRead>& lines, std::int64_t oldAmount, std::int64_t newAmount, Rewrite& w)
{
    for (const LayOffLineRead& line : lines)
        if (line.amount == oldAmount) {
            w.journal[line.journal] = QString::number(newAmount);
            w.stakes[std::size_t(line.table)][line.row].emplace(line.column, qint64(newAmount));
        }
}

// What a change goes by: the rows of the time string, what is kept of its
// postings, the two amounts, and the state whose odds the rows are made with.
struct Change {
    const AppState& st;
    const TimeRows& rows;
    const std::vector<KeptPosting>& kept;
    const QString& time;
    std::int64_t oldAmount;
    std::int32_t newAmount;
};

// The customer's rows that no kept posting claimed, read back: each posting of
// the old amount takes what every way that stores its rows stores at the new
// amount, where they all agree. Rows that read as no posting change only as a
// lay-off's. False when a posting of the old amount is left that cannot be
// made again; refused is then its first journal row of the old amount.
bool changeReadBack(const Change& c, const QString& name, const CustomerRows& rest, Rewrite& w,
                    std::optional<std::size_t>& refused)
{
    if (!rowOfAmount(c.rows, rest, c.oldAmount))
        return true; // nothing of the old amount among them
    std::size_t stuck = 0;
    const auto postings = replayPostings(c.st, c.rows, rest, name, ReplayChange{c.oldAmount, c.newAmount}, &stuck);
    if (!postings) {
        const auto lines = readLayOff(c.st, c.rows, rest);
        if (!lines) {
            // The posting no reading gets past: from its first journal row on.
            refused = rowOfAmount(c.rows, rest, c.oldAmount, stuck);
            refused = refused ? refused : rowOfAmount(c.rows, rest, c.oldAmount);
            return false;
        }
        layOffOfAmount(*lines, c.oldAmount, c.newAmount, w);
        return true;
    }
    for (const ReplayedPosting& p : *postings) {
        if (!p.amount || *p.amount != c.oldAmount)
            continue;
        Rewrite one;
        if (!p.atNew || !writeAt(c.rows, p.rows, *p.atNew, one)) {
            for (const RowRef& ref : p.rows)
                if (ref.table < 0 && !refused)
                    refused = ref.row;
            return false;
        }
        w.merge(one);
    }
    return true;
}

// Every customer's rows of the time string: each kept posting is bound to
// its rows (maintenance/KeptRows), and those of the old amount take what the
// posting stores at the new one; the rows no kept posting is bound to are read
// back. False, with the customer and the bet of the posting that cannot be
// made again, when one is left.
bool planChange(const Change& c, Rewrite& w, AmountChangeOutcome& refused)
{
    // The refused posting: its customer, and the bet of its journal row.
    const auto refuse = [&](const QString& name, std::optional<std::size_t> row) {
        refused.name = name;
        refused.bet = row ? c.rows.journal.cell(*row, c.rows.journal.column(QStringLiteral("Bet"))).toString() : QString();
        return false;
    };
    for (const QString& name : c.rows.customers()) {
        const CustomerBinding binding = bindKept(c.st, c.rows, name, c.time, c.kept);
        w.dropped.insert(w.dropped.end(), binding.stale.begin(), binding.stale.end());
        for (const BoundPosting& b : binding.bound) {
            const auto changed = atNewAmount(b.kept->posting, c.oldAmount, c.newAmount);
            if (!changed) {
                if (b.newlyBound)
                    w.bound[b.kept->rowid] = bindingOf(c.rows, b.refs);
                continue;
            }
            if (!writeAt(c.rows, b.refs, postingRows(c.st, *changed, name, c.time), w)) {
                const auto journal = std::find_if(b.refs.begin(), b.refs.end(), [](const RowRef& r) { return r.table < 0; });
                return refuse(name, journal == b.refs.end() ? std::nullopt : std::optional<std::size_t>(journal->row));
            }
            w.kept[b.kept->rowid] = {*changed, bindingOf(c.rows, b.refs)};
        }
        const CustomerRows& rest = binding.rest;
        if (std::optional<std::size_t> row; !changeReadBack(c, name, rest, w, row))
            return refuse(name, row);
    }
    return true;
}

// What the change adds to each stake column's staked total: every cell's new
// size less its old one.
StakeShifts shiftsOf(const TimeRows& rows, const Rewrite& w)
{
    StakeShifts shifts;
    for (int t = 0; t < kStakeTables; ++t) {
        const StoredTable& tb = rows.stakes[std::size_t(t)];
        for (const auto& [r, cells] : w.stakes[std::size_t(t)])
            for (const auto& [column, value] : cells) {
                const int col = StakeMirror::column(StakeTable(t), column);
                if (!StakeMirror::isStakeColumn(StakeTable(t), col))
                    continue;
                const double old = tb.number(r, tb.column(column)).value_or(0.0);
                shifts[{t, col}] += std::fabs(numberOf(value).value_or(0.0)) - std::fabs(old);
            }
    }
    return shifts;
}

// Stores every changed row (the stake rows' rowids added to changed) and what
// is kept of each posting changed; why in *error when the store refuses.
bool storeRewrite(QSqlDatabase& db, const TimeRows& rows, const Rewrite& w, StakeMirror::RowIds& changed,
                  QString* error)
{
    for (const auto& [r, money] : w.journal)
        if (!exec(db, QStringLiteral("UPDATE XiaZu SET Money = ? WHERE rowid = ?"), {money, rows.journal.rowids[r]},
                  error))
            return false;
    for (int t = 0; t < kStakeTables; ++t) {
        const StoredTable& tb = rows.stakes[std::size_t(t)];
        for (const auto& [r, cells] : w.stakes[std::size_t(t)]) {
            if (cells.empty())
                continue;
            QStringList sets;
            Binds binds;
            for (const auto& [column, value] : cells) {
                sets << column + QStringLiteral(" = ?");
                binds.push_back(value);
            }
            binds.push_back(tb.rowids[r]);
            if (!exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(tb.name, sets.join(u',')), binds,
                      error))
                return false;
            changed[std::size_t(t)].push_back(tb.rowids[r]);
        }
    }
    for (const auto& [rowid, kept] : w.kept)
        if (!rewriteKeptPosting(db, rowid, kept.first, kept.second, error))
            return false;
    for (const auto& [rowid, binding] : w.bound)
        if (!bindKeptPosting(db, rowid, binding, error))
            return false;
    for (const qint64 rowid : w.dropped)
        if (!dropKeptPosting(db, rowid, error))
            return false;
    return true;
}

} // namespace

AmountChangeOutcome applyAmountChange(QSqlDatabase& db, const AppState& st, const QString& time,
                                      std::int64_t oldAmount, std::int32_t newAmount, const StakeMirror& stored,
                                      StakeMirror::RowIds* changed)
{
    AmountChangeOutcome out;
    Transaction tx(db);
    TimeRows rows;
    if (!tx.ok() || !readTimeRows(db, time, rows, &out.why)) {
        out.why = out.why.isEmpty() ? tx.error() : out.why;
        return out;
    }
    const auto kept = keptPostingsAt(db, time, &out.why);
    if (!kept)
        return out;
    // An amount no posting stores is named before anything else is read.
    if (const auto row = noWholeAmount(rows.journal, oldAmount)) {
        out.result = AmountChangeResult::NoWholeAmount;
        out.name = row->name;
        out.bet = row->bet;
        out.money = row->money;
        return out;
    }
    Rewrite w;
    if (!planChange({st, rows, *kept, time, oldAmount, newAmount}, w, out)) {
        out.result = AmountChangeResult::Unknown;
        return out;
    }
    // Checked before anything is written, as a posting is.
    if (!stakeTotalsInRange(stored, shiftsOf(rows, w))) {
        out.result = AmountChangeResult::OutOfRange;
        return out;
    }
    StakeMirror::RowIds rewritten;
    if (!storeRewrite(db, rows, w, rewritten, &out.why) || !tx.commit()) {
        out.why = out.why.isEmpty() ? tx.error() : out.why;
        return out;
    }
    if (changed)
        for (std::size_t t = 0; t < rewritten.size(); ++t)
            (*changed)[t].insert((*changed)[t].end(), rewritten[t].begin(), rewritten[t].end());
    out.result = AmountChangeResult::Changed;
    return out;
}

} // namespace ost
