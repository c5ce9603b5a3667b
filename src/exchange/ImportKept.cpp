/*
 * Binds the kept postings an import appended to the rows it appended. readImportFloors runs before
 * any sheet is appended. bindImportedKept then reads the kept postings above the kept floor in
 * runs of one Time, and binds each customer's postings in a run against that time's rows, read
 * with the table floors. Bindings are gathered first and written only once none is refused; the
 * first posting binding no rows becomes a refusal naming its sheet row, and a failed read or write
 * goes to ledgerError.
 */
#include "exchange/ImportKept.h"

#include "exchange/ImportTexts.h"
#include "maintenance/KeptRows.h"
#include "posting/KeptPostings.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QStringList>
#include <utility>

namespace ost {

namespace {

bool maxRowid(QSqlDatabase& db, const QString& table, qint64& out, QString* error)
{
    // Sets out to the query's max(rowid); false, with the statement's error, when the query fails
    // or yields no row.
    Statement st(sqliteHandle(db), QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
    if (!st.ok() || !st.next()) {
        if (error)
            *error = st.error();
        return false;
    }
    out = st.integer(0);
    return true;
}

// The refusal of a kept posting that binds no rows of the workbook.
QString unboundText(const QString& label, int sheetRow)
{
    return QStringLiteral("%1第%2行的下注方式与这个客户在这一时间的下注记录不符（下注记录里没有这笔下注写下的全部行，"
                          "或这些行已属于另一行下注方式）：%3")
        .arg(label)
        .arg(sheetRow + 1)
        .arg(keptTextToDo());
}

// The kept postings of one time string, as the import appended them.
struct TimeGroup {
    QString time;
    std::vector<KeptPosting> kept;
};

// Binds one time string's kept postings to the rows appended of it; the
// bindings go to `bound`, the first posting that binds none to *unbound.
bool bindGroup(TimeRowsScan& reader, const AppState& st, const TimeGroup& g,
               std::vector<std::pair<qint64, RowBinding>>& bound, qint64* unbound, QString* error)
{
    TimeRows rows;
    if (!reader.read(g.time, rows, error))
        return false;
    // Distinct names in first-seen order, so each customer's postings are bound once against the
    // same rows.
    QStringList names;
    for (const KeptPosting& k : g.kept)
        if (!names.contains(k.name))
            names << k.name;
    for (const QString& name : names) {
        const CustomerBinding b = bindKept(st, rows, name, g.time, g.kept);
        if (!b.stale.empty()) {
            *unbound = b.stale.front();
            return true;
        }
        for (const BoundPosting& p : b.bound)
            bound.emplace_back(p.kept->rowid, bindingOf(rows, p.refs));
    }
    return true;
}

} // namespace

bool readImportFloors(QSqlDatabase& db, ImportFloors& out, QString* error)
{
    for (std::size_t t = 0; t < out.tables.size(); ++t)
        if (!maxRowid(db, postingTableNames()[qsizetype(t)], out.tables[t], error))
            return false;
    return maxRowid(db, kKeptTable, out.kept, error);
}

KeptBinding bindImportedKept(QSqlDatabase& db, const AppState& st, const ImportFloors& floors,
                             const std::vector<int>& keptRows, const QString& label)
{
    KeptBinding out;
    std::vector<std::pair<qint64, RowBinding>> bound;
    qint64 unbound = 0;
    {
        Statement kept(sqliteHandle(db),
                       QStringLiteral("SELECT rowid, Name, Time, Posting FROM KeptPostings WHERE rowid > ? "
                                      "ORDER BY Time, rowid"),
                       {floors.kept});
        TimeGroup g;
        TimeRowsScan reader(sqliteHandle(db), &floors.tables);
        // Binds the run gathered so far and returns false on a ledger error or a refused posting.
        // An empty run, as at the first row, binds nothing.
        const auto flush = [&] {
            const bool ok = g.kept.empty() || bindGroup(reader, st, g, bound, &unbound, &out.ledgerError);
            g.kept.clear();
            return ok && unbound == 0;
        };
        bool going = kept.ok();
        while (going && kept.next()) {
            const QString time = kept.text(2);
            // The ordering is by Time, so a new time closes the previous run.
            if (time != g.time && !(going = flush()))
                break;
            g.time = time;
            // The appender took only texts that read as postings.
            auto p = postingFromText(kept.text(3));
            g.kept.push_back({kept.integer(0), kept.text(1), p ? std::move(*p) : Posting{}, std::nullopt});
        }
        if (going)
            going = flush();
        if (!kept.ok() || kept.failed()) {
            out.ledgerError = kept.error();
            return out;
        }
        if (!out.ledgerError.isEmpty())
            return out;
    }
    if (unbound != 0) {
        // Example: kept floor 40 and refused rowid 43 give at 2, the third posting appended, so
        // keptRows[2]; an index outside keptRows falls back to row 0.
        const qint64 at = unbound - floors.kept - 1; // appended one after the other, in sheet order
        out.refusal = unboundText(label, at >= 0 && at < qint64(keptRows.size()) ? keptRows[std::size_t(at)] : 0);
        return out;
    }
    // Nothing is written until every run has bound, so a refusal leaves no binding behind. The
    // first failed write stops the rest.
    for (const auto& [rowid, binding] : bound)
        if (!bindKeptPosting(db, rowid, binding, &out.ledgerError))
            return out;
    return out;
}

} // namespace ost
