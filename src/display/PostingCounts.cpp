// The counts the posting list keeps of its queries' rows, and the looks at
// the journal that tell which of them still hold.

#include "display/PostingList.h"

#include "store/Schema.h"
#include "store/Sqlite.h"

#include <algorithm>

namespace ost {

std::optional<PostingListModel::Journal> PostingListModel::journalNow(QSqlDatabase& db)
{
    const QVariant maxRowid = scalar(db, QStringLiteral("SELECT max(rowid) FROM XiaZu"));
    LowestEdit lowest;
    // No mark inside an open transaction (see editMark): nothing counted is kept.
    const auto mark = maxRowid.isValid()
                          ? editMark(db, kJournalTable, maxRowid.toLongLong(), &lowest)
                          : std::nullopt;
    // Rows counted before are still there as they were, or as the edit log
    // tells, only when this look finds the journal as the look before left it,
    // or edited since then by this connection only; with no log, from a rowid
    // on, and no row stored since in a rowid counted before.
    if (!mark || !lastLook_ || countedOn_ != &db || mark->dataVersion != lastLook_->dataVersion
        || mark->schemaVersion != lastLook_->schemaVersion || mark->counter != lastLook_->counter
        || lowest.fromEdits != lastLook_->edits)
        counted_.clear();
    else if (mark->edits != lastLook_->edits && lowest.logged)
        takeInEdits(db, lowest.look, maxRowid.toLongLong());
    else if (mark->edits != lastLook_->edits)
        keepCountsBelow(lowest);
    countedOn_ = &db;
    lastLook_ = mark;
    if (!mark)
        return std::nullopt;
    return Journal{*mark, maxRowid.toLongLong(), lowest}; // 0 for an empty journal
}

void PostingListModel::keepCountsBelow(const LowestEdit& lowest)
{
    for (auto it = counted_.begin(); it != counted_.end();) {
        Counted& c = it->second;
        const auto below = [&](const Upto& u) { return u.upTo && *u.upTo < lowest.rowid && *u.upTo <= lowest.floor; };
        if (!below(c) && below(c.before))
            static_cast<Upto&>(c) = c.before;
        if (below(c))
            ++it;
        else
            it = counted_.erase(it);
    }
}

void PostingListModel::takeInEdits(QSqlDatabase& db, qint64 look, qint64 maxRowid)
{
    // The signs of the rows logged up to the count, and up to its count before.
    const QString sql = QStringLiteral("SELECT coalesce(sum(ost_sign), 0), "
                                       "coalesce(sum(CASE WHEN ost_rowid <= ? THEN ost_sign END), 0) FROM ")
                        + editLogTable(kJournalTable) + QStringLiteral(" WHERE ost_look = ? AND ost_rowid <= ? AND ");
    for (auto it = counted_.begin(); it != counted_.end();) {
        Counted& c = it->second;
        Binds binds{c.before.upTo.value_or(0), look, c.upTo.value_or(0)};
        binds.insert(binds.end(), c.binds.begin(), c.binds.end());
        Statement st(sqliteHandle(db), sql + c.condition, binds);
        if (!c.upTo || !st.next()) {
            it = counted_.erase(it);
            continue;
        }
        c.rows += st.integer(0);
        c.before.rows += st.integer(1);
        // No row lies beyond the journal's end, and one stored there later is
        // beyond what the next look watches.
        for (Upto* u : {static_cast<Upto*>(&c), &c.before})
            if (u->upTo)
                u->upTo = std::min(*u->upTo, maxRowid);
        ++it;
    }
}

QString PostingListModel::countKey(const Source& source)
{
    QString key = source.condition;
    for (const QVariant& b : source.query.binds)
        key += QChar(0) + b.toString();
    return key;
}

void PostingListModel::countAdded(const Source& source, qint64 added, qint64 upTo)
{
    const auto it = counted_.find(countKey(source));
    if (it == counted_.end() || it->second.upTo != seen_.maxRowid)
        return;
    Counted& c = it->second;
    c.before = c;
    c.rows += added;
    c.upTo = upTo;
}

std::optional<qint64> PostingListModel::countListed(QSqlDatabase& db, const Source& source, const Journal& now)
{
    const QString key = countKey(source);
    if (counted_.size() >= kCountsKept && !counted_.contains(key))
        counted_.clear();
    Counted& c = counted_[key];
    c.condition = source.condition;
    c.binds = source.query.binds;
    // Counts the rows listed after the count so far up to a rowid.
    const auto countUpTo = [&](qint64 upTo) {
        const QString sql = QStringLiteral("SELECT count(*) FROM XiaZu WHERE ") + source.condition
                            + (c.upTo ? QStringLiteral(" AND rowid > ? AND rowid <= ?") : QStringLiteral(" AND rowid <= ?"));
        const QVariant n = scalar(db, sql, c.upTo ? plus(source.query.binds, {*c.upTo, upTo})
                                                      : plus(source.query.binds, {upTo}));
        if (!n.isValid())
            return false;
        c.rows += n.toLongLong();
        c.upTo = upTo;
        return true;
    };
    if (c.upTo && *c.upTo >= now.maxRowid)
        return c.rows;
    // The rows before the journal's last posting are counted first, however
    // many were added since the count, so that a delete or change of that
    // posting takes the count back to them.
    const QVariant first = scalar(
        db, QStringLiteral("SELECT min(rowid) FROM XiaZu WHERE Time = (SELECT Time FROM XiaZu WHERE rowid = ?)"),
        {now.maxRowid});
    if (first.isValid() && !first.isNull() && first.toLongLong() - 1 > c.upTo.value_or(0)
        && !countUpTo(first.toLongLong() - 1)) {
        counted_.erase(key);
        return std::nullopt;
    }
    const Upto before = c;
    if (!countUpTo(now.maxRowid)) {
        counted_.erase(key);
        return std::nullopt;
    }
    c.before = before;
    return c.rows;
}

} // namespace ost
