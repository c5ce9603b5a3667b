// The rows removed or changed in place after a posting's rows were deleted or
// changed: found by rowid, the staked totals moved with them.

#include "exposure/StakeMirror.h"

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

bool StakeMirror::learnRowIds(QSqlDatabase& db)
{
    sqlite3* const handle = sqliteHandle(db);
    if (!handle)
        return false;
    for (int t = 0; t < kStakeTables; ++t) {
        Table& tb = tables_[t];
        const std::size_t known = tb.rowId.size();
        if (known == tb.rowName.size())
            continue;
        // The rows stored past the last known one are those appended since, in
        // the same order, holding the same names and cells.
        Table stored;
        NameIds storedNames;
        const std::int64_t from = known ? tb.rowId.back() + 1 : kFirstRowId;
        if (!readRows(handle, t, std::pair(from, kLastRowId), stored, storedNames)
            || stored.rowName.size() != tb.rowName.size() - known)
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
    }
    return true;
}

bool StakeMirror::removeRows(const RowIds& rows)
{
    if (!rowIdsKnown())
        return false;
    Positions from;
    from.fill(kUntouched);
    std::array<bool, kStakeTables> exact; // per table: the staked totals moved by the rows taken out
    exact.fill(true);
    for (int t = 0; t < kStakeTables; ++t) {
        std::vector<std::int64_t> gone = rows[std::size_t(t)];
        if (gone.empty())
            continue;
        std::sort(gone.begin(), gone.end());
        Table& tb = tables_[t];
        // Rows are held in rowid order: none before the first one gone moves.
        std::size_t kept = std::size_t(std::lower_bound(tb.rowId.begin(), tb.rowId.end(), gone.front())
                                       - tb.rowId.begin());
        from[std::size_t(t)] = kept;
        for (std::size_t i = kept; i < tb.rowName.size(); ++i) {
            if (std::binary_search(gone.begin(), gone.end(), tb.rowId[i])) {
                exact[std::size_t(t)] &= shiftStakes(StakeTable(t), viewOf(tb, i), -1.0);
                continue;
            }
            tb.rowName[kept] = tb.rowName[i];
            tb.rowSet[kept] = tb.rowSet[i];
            tb.rowId[kept] = tb.rowId[i];
            ++kept;
        }
        tb.rowName.resize(kept);
        tb.rowSet.resize(kept);
        tb.rowId.resize(kept);
    }
    touched(from);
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
    // Until every table is read, every row counts as touched.
    touched(Positions{});
    Positions from;
    from.fill(kUntouched);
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
            from[std::size_t(t)] = std::min(from[std::size_t(t)], at);
            const bool held = mine != tb.rowId.end() && *mine == id;
            const auto theirs = std::lower_bound(stored.rowId.begin(), stored.rowId.end(), id);
            if (theirs == stored.rowId.end() || *theirs != id) {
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
                setOf(tb, std::span(stored.cellCol).subspan(b, e - b), std::span(stored.cellVal).subspan(b, e - b));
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
        }
    }
    edits_.back().from = from;
    for (int t = 0; t < kStakeTables; ++t)
        if (!exact[std::size_t(t)])
            sumStakeTotals(StakeTable(t));
    return true;
}

} // namespace ost
