#include "exchange/ExportKept.h"

#include "maintenance/KeptRows.h"
#include "posting/KeptPostings.h"
#include "store/Sqlite.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace ost {

namespace {

// The kept postings of one time string that bind no rows, and those whose
// text reads as no posting, into out.
bool leftOutAt(QSqlDatabase& db, const AppState& st, const QString& time, std::vector<qint64>& out)
{
    TimeRows rows;
    const auto kept = keptPostingsAt(db, time);
    if (!kept || !readTimeRows(db, time, rows))
        return false;
    QSet<qint64> read;
    QStringList names;
    for (const KeptPosting& k : *kept) {
        read.insert(k.rowid);
        if (!names.contains(k.name))
            names << k.name;
    }
    for (const QString& name : names) {
        const CustomerBinding b = bindKept(st, rows, name, time, *kept);
        out.insert(out.end(), b.stale.begin(), b.stale.end());
    }
    Statement all(sqliteHandle(db), QStringLiteral("SELECT rowid FROM KeptPostings WHERE Time = ?"), {time});
    while (all.next())
        if (!read.contains(all.integer(0)))
            out.push_back(all.integer(0));
    return all.ok() && !all.failed();
}

} // namespace

std::optional<std::vector<qint64>> keptLeftOut(QSqlDatabase& db, const AppState& st)
{
    QStringList times;
    {
        Statement each(sqliteHandle(db), QStringLiteral("SELECT DISTINCT Time FROM KeptPostings"));
        while (each.next())
            times << each.text(0);
        if (!each.ok() || each.failed())
            return std::nullopt;
    }
    std::vector<qint64> out;
    {
        Statement timeless(sqliteHandle(db), QStringLiteral("SELECT rowid FROM KeptPostings WHERE Time IS NULL"));
        while (timeless.next())
            out.push_back(timeless.integer(0));
        if (!timeless.ok() || timeless.failed())
            return std::nullopt;
    }
    for (const QString& time : times)
        if (!leftOutAt(db, st, time, out))
            return std::nullopt;
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace ost
