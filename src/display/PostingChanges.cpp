// The posting list brought up to date after rows of the journal were changed
// where they stand (an amount or a remark rewritten): only the pages holding
// them are let go, and only those rows reported changed, so that a view keeps
// its place, its columns and what it painted of the other rows.

#include "display/PostingList.h"

#include "store/Schema.h"
#include "store/Sqlite.h"

#include <algorithm>

namespace ost {

std::optional<std::vector<qint64>> PostingListModel::listedChangedInPlace(QSqlDatabase& db, const Journal& now) const
{
    const EditMark& was = seen_.mark;
    if (!source_ || source_->condition.isEmpty() || now.maxRowid != seen_.maxRowid || !now.edited.logged
        || now.edited.fromEdits != was.edits || now.mark.counter != was.counter
        || now.mark.dataVersion != was.dataVersion || now.mark.schemaVersion != was.schemaVersion)
        return std::nullopt;
    // Per rowid edited: the signs of its entries, whether they hold the list's
    // condition (each alike), and whether they share one running number.
    Statement st(sqliteHandle(db),
                 QStringLiteral("SELECT ost_rowid, sum(ost_sign), min(listed), max(listed), "
                                "min(typeof(idx)) = max(typeof(idx)) AND min(idx) IS max(idx) "
                                "FROM (SELECT ost_rowid, ost_sign, idx, CASE WHEN %1 THEN 1 ELSE 0 END AS listed "
                                "FROM %2 WHERE ost_look = ?) GROUP BY ost_rowid")
                     .arg(source_->condition, editLogTable(kJournalTable)),
                 plus(source_->query.binds, {now.edited.look}));
    if (!st.ok())
        return std::nullopt;
    std::vector<qint64> listed;
    while (st.next()) {
        if (st.integer(1) != 0 || st.integer(2) != st.integer(3) || st.integer(4) != 1)
            return std::nullopt;
        if (st.integer(2) == 1)
            listed.push_back(st.integer(0));
    }
    if (st.failed())
        return std::nullopt;
    return listed;
}

bool PostingListModel::changedInPlace(QSqlDatabase& db, const Journal& now)
{
    auto changed = listedChangedInPlace(db, now);
    if (!changed)
        return false;
    std::sort(changed->begin(), changed->end());
    // The rows of the kept pages that changed; a changed row in no kept page
    // is read when it is shown, unless a page let go left it shown.
    std::vector<int> rows;
    std::size_t found = 0;
    for (auto it = pages_.begin(); it != pages_.end();) {
        const std::vector<qint64>& rowids = it->second.rowids;
        const std::size_t before = rows.size();
        for (std::size_t i = 0; i < rowids.size(); ++i)
            if (std::binary_search(changed->begin(), changed->end(), rowids[i]))
                rows.push_back(it->first * kPageRows + int(i));
        if (rows.size() == before) {
            ++it;
            continue;
        }
        found += rows.size() - before;
        it = pages_.erase(it);
    }
    const bool whole = found < changed->size() && letGo_;
    seen_ = now;
    refreshed_ = Refreshed::InPlace;
    if (whole) {
        letGo_ = false;
        if (count_ > 0)
            emit dataChanged(index(0, 0), index(count_ - 1, kPostingListColumns - 1), {Qt::DisplayRole});
        return true;
    }
    // Cell by cell: a view repaints only the cells it shows.
    for (const int row : rows)
        for (int c = 0; c < kPostingListColumns; ++c)
            emit dataChanged(index(row, c), index(row, c), {Qt::DisplayRole});
    return true;
}

} // namespace ost
