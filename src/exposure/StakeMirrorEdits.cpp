// The rows removed or changed in place after a posting's rows were deleted or
// changed: found by rowid, the staked totals moved with them.

#include "exposure/StakeMirror.h"

#include "exposure/StakeLayout.h"
#include "store/Sqlite.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ost {

bool StakeMirror::rowIdsKnown() const
{
    return std::all_of(tables_.begin(), tables_.end(),
                       [](const Table& tb) { return tb.rowId.size() == tb.rowName.size(); });
}

namespace {
constexpr std::int64_t kFirstRowId = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLastRowId = std::numeric_limits<std::int64_t>::max();
} // namespace

std::optional<std::int64_t> StakeMirror::lastRowId(sqlite3* handle, int t, bool& readable)
{
    Statement st(handle, QStringLiteral("SELECT max(rowid) FROM %1").arg(quotedName(stakeLayouts()[t].table)), {});
    readable = st.ok() && st.next();
    if (!readable || st.type(0) == Statement::Type::Null)
        return std::nullopt;
    return st.integer(0);
}

void StakeMirror::readUpTo(Table& tb, std::int64_t last)
{
    tb.unreadFrom = last == kLastRowId ? kLastRowId : last + 1;
}

bool StakeMirror::learnRowIds(QSqlDatabase& db)
{
    sqlite3* const handle = sqliteHandle(db);
    if (!handle)
        return false;
    for (int t = 0; t < kStakeTables; ++t) {
        Table& tb = tables_[t];
        // A table none of whose rows appended holds a stake is not read: the
        // rows it was given since stay unread until one does.
        if (tb.rowId.size() == tb.rowName.size())
            continue;
        bool readable = false;
        const auto last = lastRowId(handle, t, readable);
        if (!readable || !last) // an empty table holds none of the rows appended
            return false;
        // The rows appended since are stored past the last one known, and past
        // the rows read the last time. Should a rowid below those have been
        // given again, every stored row past the last known one is read.
        const std::int64_t afterKnown = tb.rowId.empty() ? kFirstRowId : tb.rowId.back() + 1;
        const std::int64_t from = std::max(afterKnown, tb.unreadFrom);
        if (!learnRowIds(handle, t, from, *last)
            && !(from > afterKnown && learnRowIds(handle, t, afterKnown, *last)))
            return false;
        readUpTo(tb, *last);
    }
    return true;
}

bool StakeMirror::learnRowIds(sqlite3* handle, int t, std::int64_t from, std::int64_t last)
{
    Table& tb = tables_[t];
    const std::size_t known = tb.rowId.size();
    // The rows stored from `from` are those appended since, in the same order,
    // holding the same names and cells.
    Table stored;
    NameIds storedNames;
    if (from <= last && !readRows(handle, t, std::pair(from, last), stored, storedNames))
        return false;
    if (stored.rowName.size() != tb.rowName.size() - known)
        return false;
    for (std::size_t i = 0; i < stored.rowName.size(); ++i) {
        const std::int32_t mine = tb.rowName[known + i], theirs = stored.rowName[i];
        const bool sameName = (mine < 0 && theirs < 0)
                              || (mine >= 0 && theirs >= 0
                                  && names_.list[std::size_t(mine)] == storedNames.list[std::size_t(theirs)]);
        const RowView a = viewOf(tb, known + i), b = viewOf(stored, i);
        bool sameCells = sameName && a.size() == b.size();
        // Values compare as numbers: a -0 appended is stored as 0.
        for (std::size_t k = 0; sameCells && k < a.size(); ++k)
            sameCells = a.col(k) == b.col(k) && a.val(k) == b.val(k);
        if (!sameCells)
            return false;
    }
    tb.rowId.insert(tb.rowId.end(), stored.rowId.begin(), stored.rowId.end());
    return true;
}

bool StakeMirror::removeRows(const RowIds& rows)
{
    if (!rowIdsKnown())
        return false;
    const Positions countsBefore = rowCounts();
    Positions from;
    from.fill(kUntouched);
    FedSums fed;
    std::array<bool, kStakeTables> exact; // per table: the staked totals moved by the rows taken out
    exact.fill(true);
    for (int t = 0; t < kStakeTables; ++t) {
        std::vector<std::int64_t> gone = rows[std::size_t(t)];
        if (gone.empty())
            continue;
        std::sort(gone.begin(), gone.end());
        Table& tb = tables_[t];
        // A rowid gone may be given again to a row appended later.
        tb.unreadFrom = std::min(tb.unreadFrom, gone.front());
        // Rows are held in rowid order: each row gone is found by search, and
        // the rows between two of them move down together.
        std::vector<std::size_t> at;
        for (auto it = tb.rowId.begin(); const std::int64_t id : gone) {
            it = std::lower_bound(it, tb.rowId.end(), id);
            if (it == tb.rowId.end())
                break;
            if (*it == id && (at.empty() || at.back() != std::size_t(it - tb.rowId.begin())))
                at.push_back(std::size_t(it - tb.rowId.begin()));
        }
        if (at.empty())
            continue;
        from[std::size_t(t)] = at.front();
        for (const std::size_t i : at) {
            fed.add(StakeTable(t), viewOf(tb, i));
            exact[std::size_t(t)] &= shiftStakes(StakeTable(t), viewOf(tb, i), -1.0);
        }
        std::size_t kept = at.front();
        for (std::size_t k = 0; k < at.size(); ++k) {
            const std::size_t first = at[k] + 1, last = k + 1 < at.size() ? at[k + 1] : tb.rowName.size();
            std::copy(tb.rowName.begin() + first, tb.rowName.begin() + last, tb.rowName.begin() + kept);
            std::copy(tb.rowSet.begin() + first, tb.rowSet.begin() + last, tb.rowSet.begin() + kept);
            std::copy(tb.rowId.begin() + first, tb.rowId.begin() + last, tb.rowId.begin() + kept);
            kept += last - first;
        }
        tb.rowName.resize(kept);
        tb.rowSet.resize(kept);
        tb.rowId.resize(kept);
    }
    touched(from, countsBefore, fed);
    for (int t = 0; t < kStakeTables; ++t)
        if (!exact[std::size_t(t)])
            sumStakeTotals(StakeTable(t));
    return true;
}

bool StakeMirror::refreshRows(QSqlDatabase& db, const RowIds& rows)
{
    sqlite3* const handle = sqliteHandle(db);
    if (!handle || !rowIdsKnown())
        return false;
    // Until every table is read, every row counts as touched, every sum fed.
    const Positions countsBefore = rowCounts();
    touched(Positions{}, countsBefore, FedSums::all());
    Positions from;
    from.fill(kUntouched);
    FedSums fed;
    std::array<bool, kStakeTables> exact; // per table: the staked totals moved by the rows changed
    exact.fill(true);
    for (int t = 0; t < kStakeTables; ++t) {
        std::vector<std::int64_t> ids = rows[std::size_t(t)];
        if (ids.empty())
            continue;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // The rows as stored now, read as a load reads them.
        Table stored;
        NameIds storedNames;
        if (!readRows(handle, t, std::pair(ids.front(), ids.back()), stored, storedNames))
            return false;
        Table& tb = tables_[t];
        for (const std::int64_t id : ids) {
            const auto mine = std::lower_bound(tb.rowId.begin(), tb.rowId.end(), id);
            const std::size_t at = std::size_t(mine - tb.rowId.begin());
            const bool held = mine != tb.rowId.end() && *mine == id;
            const auto theirs = std::lower_bound(stored.rowId.begin(), stored.rowId.end(), id);
            const bool storedNow = theirs != stored.rowId.end() && *theirs == id;
            if (held || storedNow)
                from[std::size_t(t)] = std::min(from[std::size_t(t)], at);
            if (held)
                fed.add(StakeTable(t), viewOf(tb, at));
            if (!storedNow) {
                tb.unreadFrom = std::min(tb.unreadFrom, id); // the rowid may be given again
                if (held) {
                    exact[std::size_t(t)] &= shiftStakes(StakeTable(t), viewOf(tb, at), -1.0);
                    tb.rowName.erase(tb.rowName.begin() + std::ptrdiff_t(at));
                    tb.rowSet.erase(tb.rowSet.begin() + std::ptrdiff_t(at));
                    tb.rowId.erase(mine);
                }
                continue;
            }
            const std::size_t r = std::size_t(theirs - stored.rowId.begin());
            const std::int32_t name =
                stored.rowName[r] < 0 ? -1 : names_.idOf(storedNames.list[std::size_t(stored.rowName[r])]);
            const std::uint32_t b = stored.setStart[stored.rowSet[r]], e = stored.setStart[stored.rowSet[r] + 1];
            const std::uint32_t set =
                setOf(tb, StakeTable(t), std::span(stored.cellCol).subspan(b, e - b),
                      std::span(stored.cellVal).subspan(b, e - b));
            if (held) {
                exact[std::size_t(t)] &= shiftStakes(StakeTable(t), viewOf(tb, at), -1.0);
                tb.rowName[at] = name;
                tb.rowSet[at] = set;
            } else {
                tb.rowName.insert(tb.rowName.begin() + std::ptrdiff_t(at), name);
                tb.rowSet.insert(tb.rowSet.begin() + std::ptrdiff_t(at), set);
                tb.rowId.insert(mine, id);
            }
            exact[std::size_t(t)] &= shiftStakes(StakeTable(t), viewOf(tb, at), 1.0);
            fed.add(StakeTable(t), viewOf(tb, at));
        }
    }
    edits_.back().from = from;
    edits_.back().fed = fed;
    edits_.back().countsAfter = rowCounts();
    for (int t = 0; t < kStakeTables; ++t)
        if (!exact[std::size_t(t)])
            sumStakeTotals(StakeTable(t));
    return true;
}

} // namespace ost
