#include "store/OwnTables.h"

#include "store/Db.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>

namespace ost {

// Each column is its identifier followed by its declared type as given; the columns are joined by
// ", " inside parentheses after the verb and the table's identifier.
QString tableSql(const TableDef& t, const QString& verb)
{
    QStringList cols;
    for (const auto& col : t.columns)
        cols << sqlIdentifier(col.name) + u' ' + col.type;
    return QStringLiteral("%1 %2 (%3)").arg(verb, sqlIdentifier(t.name), cols.join(QStringLiteral(", ")));
}

namespace {

const QString kDropTable = QStringLiteral(
    "这个数据表是本程序自己的，记录每次下注是怎样下的：请用数据库软件删除它，然后重新启动程序，程序会重新建立它"
    "（此前的投注修改金额时从投注记录中读出）。");
const QString kDropPart = QStringLiteral("请用数据库软件删除这个%1（它不是本程序建立的），然后重新启动程序。");

// The first name a query of the file's schema gives, or an empty text.
QString firstName(QSqlDatabase& db, const QString& sql, const QString& table)
{
    // No result or no row both give empty text, which every caller reads as "none found".
    auto q = select(db, sql, {table});
    return q && q->next() ? q->value(0).toString() : QString();
}

// The file's columns of the table, names folded; what is wrong with one of
// them in *fault.
QStringList fileColumns(QSqlDatabase& db, const TableDef& t, QString* fault)
{
    QStringList names;
    auto q = select(db,
                    QStringLiteral("SELECT name, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info(?, 'main')"),
                    {t.name});
    while (q && q->next()) {
        const QString name = q->value(0).toString();
        names << name.toCaseFolded();
        // Only the first faulty column is reported, but every name is still collected so the
        // missing-column check sees them all.
        if (!fault->isEmpty())
            continue;
        // Field 1 is notnull and field 2 is true when there is no default, so both true means an
        // insert that omits this column fails; a pk above 0 marks a primary key column.
        if (q->value(1).toBool() && q->value(2).toBool())
            *fault = QStringLiteral("的字段 %1 不能为空，本程序写入的行不一定有它。").arg(name) + kDropTable;
        else if (q->value(3).toInt() > 0)
            *fault = QStringLiteral("的字段 %1 是主键，本程序写入的行可能与已有的行重复。").arg(name) + kDropTable;
    }
    return names;
}

} // namespace

QString ownTableFault(QSqlDatabase& db, const TableDef& t)
{
    const QString kind = firstName(
        db, QStringLiteral("SELECT type FROM main.sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE"),
        t.name);
    // No table or view of that name in any letter case: there is nothing to check.
    if (kind.isEmpty())
        return QString();
    if (kind == QLatin1String("view"))
        return QStringLiteral("是一个视图，不是数据表。") + kDropTable;
    QString fault;
    const QStringList names = fileColumns(db, t, &fault);
    if (!fault.isEmpty())
        return fault;
    // Columns marked added may be absent here, since createOwnParts adds them afterwards.
    for (const ColumnDef& col : t.columns)
        if (!col.added && !names.contains(col.name.toCaseFolded()))
            return QStringLiteral("缺少字段 %1。").arg(col.name) + kDropTable;
    const QString unique = firstName(
        db, QStringLiteral("SELECT name FROM pragma_index_list(?, 'main') WHERE \"unique\""), t.name);
    // An autoindex comes from a constraint in the table itself, so only dropping the table removes
    // it; a named index can be dropped alone.
    if (!unique.isEmpty())
        return QStringLiteral("带有唯一索引 %1，本程序写入的行可能被它拒绝。").arg(unique)
            + (unique.startsWith(QLatin1String("sqlite_autoindex_")) ? kDropTable
                                                                     : kDropPart.arg(QStringLiteral("索引")));
    const QString trigger = firstName(
        db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"),
        t.name);
    if (!trigger.isEmpty())
        return QStringLiteral("带有触发器 %1，本程序写入的行可能被它改动或拒绝。").arg(trigger)
            + kDropPart.arg(QStringLiteral("触发器"));
    return QString();
}

bool createOwnParts(QSqlDatabase& db, const FileLayout& layout, QString* error)
{
    Transaction tx(db);
    for (const TableDef& t : layout.own) {
        if (!exec(db, tableSql(t, QStringLiteral("CREATE TABLE IF NOT EXISTS")), {}, error))
            return false;
        // CREATE IF NOT EXISTS leaves an older table's columns as they are, so the record lists
        // them and ALTER TABLE adds only the missing ones.
        const QSqlRecord rec = db.record(t.name);
        for (const auto& col : t.columns)
            if (rec.indexOf(col.name) < 0
                && !exec(db,
                         QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(sqlIdentifier(t.name), sqlIdentifier(col.name), col.type),
                         {}, error))
                return false;
    }
    for (const IndexDef& i : layout.indexes)
        if (!exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(sqlIdentifier(i.name), sqlIdentifier(i.table), sqlIdentifier(i.column)),
                  {}, error))
            return false;
    return tx.commit();
}

void standInOwnTables(QSqlDatabase& db, const FileLayout& layout)
{
    for (const TableDef& t : layout.own) {
        QString fault;
        const QStringList held = fileColumns(db, t, &fault);
        if (std::all_of(t.columns.begin(), t.columns.end(),
                        [&](const ColumnDef& col) { return held.contains(col.name.toCaseFolded()); }))
            continue; // the file holds it whole
        exec(db, tableSql(t, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS")));
        // Empty means the file has no such table, so the temporary one stays empty.
        if (held.isEmpty())
            continue;
        QStringList copied;
        for (const ColumnDef& col : t.columns)
            if (held.contains(col.name.toCaseFolded()))
                copied << sqlIdentifier(col.name);
        const QString columns = copied.join(u',');
        // With file columns a, b and layout a, b, c, this copies rowid, a and b, so rows keep
        // their rowids and c stays NULL.
        exec(db, QStringLiteral("INSERT INTO temp.%1 (rowid, %2) SELECT rowid, %2 FROM main.%1")
                     .arg(sqlIdentifier(t.name), columns));
    }
}

} // namespace ost
