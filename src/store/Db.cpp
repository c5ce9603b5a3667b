#include "store/Db.h"


#include <QSqlError>
#include <cmath>
#include <QStringList>

namespace ost::db {

namespace {
QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

bool prepareAndBind(QSqlQuery& q, const QString& sql, const Binds& binds)
{
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < int(binds.size()); ++i)
        q.bindValue(i, binds[i]);
    return true;
}
} // namespace

bool appendRow(QSqlDatabase& db, const QString& table, const Row& row, QString* error)
{
    QSqlQuery q(db);
    QString sql;
    if (row.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table));
    } else {
        QStringList cols, marks;
        for (const auto& [col, val] : row) {
            cols << quoted(col);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(table), cols.join(u','), marks.join(u','));
    }
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    int i = 0;
    for (const auto& [col, val] : row)
        q.bindValue(i++, val);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<QSqlRecord> lastRow(QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid DESC LIMIT 1").arg(quoted(table))))
        return std::nullopt;
    if (!q.next())
        return std::nullopt;
    return q.record();
}

bool forEachRow(QSqlDatabase& db, const QString& table,
                const std::function<bool(const QSqlRecord&)>& visit)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(table))))
        return false;
    while (q.next())
        if (!visit(q.record()))
            break;
    return true;
}

std::optional<QSqlQuery> select(QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepareAndBind(q, sql, binds) || !q.exec())
        return std::nullopt;
    return q;
}

bool exec(QSqlDatabase& db, const QString& sql, const Binds& binds, QString* error)
{
    QSqlQuery q(db);
    if (!prepareAndBind(q, sql, binds) || !q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

QVariant scalar(QSqlDatabase& db, const QString& sql, const Binds& binds, const QVariant& def)
{
    auto q = select(db, sql, binds);
    if (!q || !q->next())
        return def;
    return q->value(0);
}

qint64 rowCount(QSqlDatabase& db, const QString& table)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table)), {}, -1)
        .toLongLong();
}

// Begun as a write at once: a transaction that first reads and then writes could
// find the file taken by another writer in between and fail instead of waiting.
Transaction::Transaction(QSqlDatabase& db) : db_(db)
{
    QSqlQuery begin(db_);
    started_ = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (started_ && !done_)
        db_.rollback();
}

bool Transaction::commit()
{
    if (!started_ || done_)
        return false;
    done_ = true;
    if (db_.commit())
        return true;
    db_.rollback();
    return false;
}

} // namespace ost::db
