#include "exchange/ExportKept.h"

#include "maintenance/KeptRows.h"
#include "posting/KeptPostings.h"
#include "store/Sqlite.h"

#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace ost {

namespace {

// The kept postings of one time string that bind no rows, and those whose
// text reads as no posting, into out.
bool leftOutAt(sqlite3* handle, TimeRowsScan& reader, const AppState& st, const QString& time,
               std::vector<qint64>& out)
{
    TimeRows rows;
    const auto kept = keptPostingsAt(handle, time, nullptr, &out);
    if (!kept || !reader.read(time, rows))
        return false;
    QStringList names;
    for (const KeptPosting& k : *kept)
        if (!names.contains(k.name))
            names << k.name;
    for (const QString& name : names) {
        const CustomerBinding b = bindKept(st, rows, name, time, *kept);
        out.insert(out.end(), b.stale.begin(), b.stale.end());
    }
    return true;
}

// Every kept posting that no longer says how its rows were made.
std::optional<std::vector<qint64>> leftOut(sqlite3* handle, const AppState& st)
{
    QStringList times;
    {
        // A binding is kept with its rows by every command that changes them:
        // only the time strings of postings bound to none (kept by an earlier
        // version, whose change could leave a text behind its rows) are checked.
        Statement each(handle, QStringLiteral("SELECT DISTINCT Time FROM KeptPostings WHERE Time IS NOT NULL "
                                              "AND (Rows IS NULL OR Rows = '') ORDER BY Time"));
        while (each.next())
            times << each.text(0);
        if (!each.ok() || each.failed())
            return std::nullopt;
    }
    std::vector<qint64> out;
    {
        // A text longer than any posting's (edited by hand, bound or not) is no posting.
        Statement noPosting(handle, QStringLiteral("SELECT rowid FROM KeptPostings WHERE Time IS NULL OR length(Posting) > ?"),
                           {qint64(kMaxKeptText)});
        while (noPosting.next())
            out.push_back(noPosting.integer(0));
        if (!noPosting.ok() || noPosting.failed())
            return std::nullopt;
    }
    TimeRowsScan reader(handle);
    for (const QString& time : times)
        if (!leftOutAt(handle, reader, st, time, out))
            return std::nullopt;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

std::optional<std::vector<qint64>> keptLeftOut(sqlite3* handle, const AppState& st)
{
    // One read transaction: every table read as it stands, its lock taken once.
    const bool own = sqlite3_get_autocommit(handle) != 0;
    if (own && sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    auto out = leftOut(handle, st);
    if (own)
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    return out;
}

} // namespace ost
