#include "store/Db.h"

#include "store/Sqlite.h"

#include <sqlite3.h>

#include <QStringList>
#include <limits>

namespace ost {

namespace {

const QString kNone = QString::number(std::numeric_limits<qint64>::max());

QString literalOf(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The table's columns as the log declares them, each with its type and
// collation, so that a condition compares the log's cells as it compares the
// table's (a name without case, a flag as a number); and their names.
bool loggedColumns(QSqlDatabase& db, const QString& table, QStringList& declared, QStringList& names)
{
    sqlite3* const handle = sqliteHandle(db);
    auto q = select(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?, 'main') ORDER BY cid"), {table});
    const QByteArray tableName = table.toUtf8();
    while (handle && q && q->next()) {
        const QString name = q->value(0).toString();
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(handle, "main", tableName.constData(), name.toUtf8().constData(), nullptr,
                                          &collation, nullptr, nullptr, nullptr)
                != SQLITE_OK
            || !collation)
            return false;
        declared << sqlIdentifier(name) + u' ' + q->value(1).toString() + QStringLiteral(" COLLATE ")
                        + sqlIdentifier(QString::fromUtf8(collation));
        names << name;
    }
    return !names.isEmpty();
}

// The counter row of a table, its log and the triggers that keep them,
// installed once per connection; the counter row last, so that a look finds
// it only once all of it is there. The counter holds the edits so far, the
// rowids watched, the lowest rowid edited since the last look and the edits
// that look found, the lowest that the table's largest rowid fell to through
// a delete since then (a row stored after it takes the next rowid, one that
// may have been counted before as a row deleted since), the number of the
// look period and the entries logged in it, and a number drawn at random
// that tells this counter from those of other connections.
bool installEditCounter(QSqlDatabase& db, const QString& table)
{
    QStringList declared, names;
    if (!loggedColumns(db, table, declared, names))
        return false;
    const QString literal = literalOf(table);
    const QString watched = QStringLiteral("(SELECT upto FROM ost_edits WHERE tbl = %1)").arg(literal);
    // One row into the log, as it was (old) or became (new), while the period
    // holds no more than the log takes.
    const auto entry = [&](const QString& row, const char* sign) {
        QStringList cells;
        for (const QString& name : names)
            cells << row + u'.' + sqlIdentifier(name);
        return QStringLiteral("INSERT INTO %1 SELECT look, %2.rowid, %3, %4 FROM ost_edits WHERE tbl = %5 "
                              "AND logged <= %6; ")
            .arg(sqlIdentifier(QStringLiteral("ost_log_") + table), row, QLatin1String(sign), cells.join(u','), literal,
                 QString::number(kEditLogRows));
    };
    const auto trigger = [&](const char* name, const char* event, const QString& when, const QString& counted,
                             const QString& logged) {
        return exec(db, QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER %2 ON main.%3 WHEN %4 BEGIN "
                                       "UPDATE ost_edits SET n = n + 1, %5 WHERE tbl = %6; %7 END")
                            .arg(sqlIdentifier(QLatin1String(name) + table), QLatin1String(event), sqlIdentifier(table),
                                 when, counted, literal, logged));
    };
    const QString old = QStringLiteral("old"), now = QStringLiteral("new");
    return exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ost_edits (tbl TEXT PRIMARY KEY, "
                                   "n INTEGER NOT NULL, upto INTEGER NOT NULL, low INTEGER NOT NULL, "
                                   "lowfrom INTEGER NOT NULL, floor INTEGER NOT NULL, look INTEGER NOT NULL, "
                                   "logged INTEGER NOT NULL, counter INTEGER NOT NULL)"))
           && exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (ost_look INTEGER NOT NULL, "
                                      "ost_rowid INTEGER NOT NULL, ost_sign INTEGER NOT NULL, %2)")
                           .arg(sqlIdentifier(QStringLiteral("ost_log_") + table), declared.join(QStringLiteral(", "))))
           && trigger("ost_deleted_", "DELETE", QStringLiteral("old.rowid <= ") + watched,
                      QStringLiteral("low = min(low, old.rowid), floor = min(floor, "
                                     "coalesce((SELECT max(rowid) FROM main.%1), 0)), logged = logged + 1")
                          .arg(sqlIdentifier(table)),
                      entry(old, "-1"))
           && trigger("ost_changed_", "UPDATE", QStringLiteral("old.rowid <= %1 OR new.rowid <= %1").arg(watched),
                      QStringLiteral("low = min(low, old.rowid, new.rowid), logged = logged + 2"),
                      entry(old, "-1") + entry(now, "1"))
           && trigger("ost_stored_", "INSERT", QStringLiteral("new.rowid <= ") + watched,
                      QStringLiteral("low = min(low, new.rowid), logged = logged + 1"), entry(now, "1"))
           && exec(db, QStringLiteral("INSERT OR IGNORE INTO temp.ost_edits VALUES (?, 0, 0, %1, 0, %1, 1, 0, random())")
                                  .arg(kNone),
                   {table});
}

} // namespace

QString editLogTable(const QString& table) { return QStringLiteral("temp.") + sqlIdentifier(QStringLiteral("ost_log_") + table); }

std::optional<EditMark> editMark(QSqlDatabase& db, const QString& table, qint64 upToRowid, LowestEdit* lowest)
{
    // Rows seen inside a transaction may yet be rolled back, which no trigger
    // counts: such a look vouches for nothing (nor installs the counter, which
    // the rollback would take back too).
    if (inTransaction(db))
        return std::nullopt;
    // The counter row with the file's two versions, in one read; nothing before
    // the counter is installed.
    struct Look {
        qint64 edits, low, lowFrom, floor, look, logged, counter, dataVersion, schemaVersion;
    };
    sqlite3* const handle = sqliteHandle(db);
    const auto look = [&]() -> std::optional<Look> {
        Statement q(handle,
                    QStringLiteral("SELECT n, low, lowfrom, floor, look, logged, counter, "
                                   "(SELECT data_version FROM pragma_data_version), "
                                   "(SELECT schema_version FROM pragma_schema_version) "
                                   "FROM temp.ost_edits WHERE tbl = ?"),
                    {table});
        if (!q.next())
            return std::nullopt;
        const auto v = [&](int i) { return qint64(q.integer(i)); };
        return Look{v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)};
    };
    std::optional<Look> now = look();
    if (!now && (!installEditCounter(db, table) || !(now = look())))
        return std::nullopt;
    // The log keeps the period that ends here until the next look.
    if (!exec(db, QStringLiteral("DELETE FROM %1 WHERE ost_look < ?").arg(editLogTable(table)), {now->look})
        || !exec(db,
                 QStringLiteral("UPDATE temp.ost_edits SET upto = ?, low = %1, lowfrom = ?, floor = %1, "
                                "look = look + 1, logged = 0 WHERE tbl = ?")
                     .arg(kNone),
                 {upToRowid, now->edits, table}))
        return std::nullopt;
    if (lowest)
        *lowest = {now->low, now->lowFrom, std::min(now->floor, upToRowid), now->look, now->logged <= kEditLogRows};
    return EditMark{now->edits, now->dataVersion, now->schemaVersion, now->counter};
}

} // namespace ost
