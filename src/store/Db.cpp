#include "store/Db.h"

#include "store/FailureWords.h"
#include "store/Sqlite.h"
#include "store/Store.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QSqlError>
#include <QStringList>
#include <cerrno>

namespace ost {

QString sqlIdentifier(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

namespace {

// The SQLite connection under a connection of Qt's SQLite driver when Qt Sql
// would run the text with the values exactly as a Statement runs them, so
// that exec() and scalar() can run it as one and take a kept statement (see
// keepStatements); nullptr when Qt Sql runs it: another driver, a text with
// more than one statement (which Qt Sql refuses), parameters other than plain
// "?" (Qt Sql counts and binds "?1", ":a" … its own way), or a value that a
// Statement does not bind. A text that does not prepare, or whose
// parameters are not as many as the values, goes to Qt Sql too (see
// preparedAlike), which tells why it fails.
sqlite3* runsAlike(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char16_t c = sql[i].unicode();
        if (c == u';' || c == u':' || c == u'@' || c == u'$'
            || (c == u'?' && i + 1 < sql.size() && sql[i + 1].isDigit()))
            return nullptr;
    }
    for (const QVariant& v : binds) {
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::QString:
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Double:
            break;
        default:
            return nullptr;
        }
    }
    return sqliteHandle(db);
}

bool preparedAlike(const Statement& st, const Binds& binds)
{
    return st.ok() && st.parameterCount() == int(binds.size());
}

bool prepareAndBind(QSqlQuery& q, const QString& sql, const Binds& binds)
{
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < int(binds.size()); ++i)
        q.bindValue(i, binds[i]);
    return true;
}

} // namespace

const QVariant* cellIn(const Row& row, const QString& column)
{
    for (const auto& [name, value] : row)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

Binds plus(Binds binds, std::initializer_list<QVariant> more)
{
    binds.insert(binds.end(), more.begin(), more.end());
    return binds;
}

namespace {
// The system's error number behind a connection's last failure: the one
// SQLite kept as it failed, else the last one met on the file or its journal,
// else the thread's own (a Statement clears it before each step). SQLite keeps
// none for a write that failed as it committed (a file limited in size
// refusing its pages: EFBIG).
int systemError(sqlite3* handle)
{
    if (!handle)
        return 0;
    if (const int kept = sqlite3_system_errno(handle))
        return kept;
    int last = 0;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &last) == SQLITE_OK && last)
        return last;
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal
        && journal->pMethods && journal->pMethods->xFileControl)
        journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &last);
    return last ? last : errno;
}

// The words of a failure on the connection's file: a file opened for reading
// only in a folder that takes no new file either names both.
QString ledgerFailure(sqlite3* handle, int code, const QString& path, const QString& own)
{
    if (code == SQLITE_READONLY && handle && !path.isEmpty() && sqlite3_db_readonly(handle, "main") == 1
        && Store::folderRefusal(QFileInfo(path).absolutePath()) != 0)
        return readOnlyFolderAndFile(path).sentence();
    return sqliteFailure(code, path, systemError(handle), own).sentence();
}

// The driver's native code is SQLite's extended result code; without one (a
// connection that is not open) the driver's own words are all there is.
QString worded(sqlite3* handle, const QString& path, const QSqlError& error)
{
    const char* file = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    bool coded = false;
    const int code = error.nativeErrorCode().toInt(&coded);
    const QString own = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return ledgerFailure(handle, coded ? code : 0, file && *file ? QString::fromUtf8(file) : path, own);
}
} // namespace

QString failureText(const QSqlDatabase& db, const QSqlError& error)
{
    return worded(sqliteHandle(db), db.databaseName(), error);
}

QString failureText(const QSqlQuery& query) { return worded(sqliteHandle(query.driver()), QString(), query.lastError()); }

QString failureText(sqlite3* handle)
{
    if (!handle)
        return QString();
    const char* file = sqlite3_db_filename(handle, "main");
    return ledgerFailure(handle, sqlite3_extended_errcode(handle), QString::fromUtf8(file ? file : ""),
                         QString::fromUtf8(sqlite3_errmsg(handle)));
}

bool appendRow(QSqlDatabase& db, const QString& table, const Row& row, QString* error, qint64* rowid)
{
    QSqlQuery q(db);
    QString sql;
    if (row.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(table));
    } else {
        QStringList cols, marks;
        for (const auto& [col, val] : row) {
            cols << sqlIdentifier(col);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(sqlIdentifier(table), cols.join(u','), marks.join(u','));
    }
    if (!q.prepare(sql)) {
        if (error)
            *error = failureText(db, q.lastError());
        return false;
    }
    int i = 0;
    for (const auto& [col, val] : row)
        q.bindValue(i++, val);
    if (!q.exec()) {
        if (error)
            *error = failureText(db, q.lastError());
        return false;
    }
    if (rowid)
        *rowid = q.lastInsertId().toLongLong();
    return true;
}

std::optional<QSqlRecord> lastRow(QSqlDatabase& db, const QString& table, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool ran = q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid DESC LIMIT 1").arg(sqlIdentifier(table)));
    if (ran && q.next())
        return q.record();
    if (error && (!ran || q.lastError().isValid()))
        *error = failureText(db, q.lastError());
    return std::nullopt;
}

bool forEachRow(QSqlDatabase& db, const QString& table,
                const std::function<bool(const QSqlRecord&)>& visit)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlIdentifier(table))))
        return false;
    while (q.next())
        if (!visit(q.record()))
            break;
    return true;
}

std::optional<QSqlQuery> select(QSqlDatabase& db, const QString& sql, const Binds& binds, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepareAndBind(q, sql, binds) || !q.exec()) {
        if (error)
            *error = failureText(db, q.lastError());
        return std::nullopt;
    }
    return q;
}

// Run as Qt Sql runs it: one step, a row or the end.
bool exec(QSqlDatabase& db, const QString& sql, const Binds& binds, QString* error)
{
    if (sqlite3* const handle = runsAlike(db, sql, binds)) {
        Statement st(handle, sql, binds);
        if (preparedAlike(st, binds)) {
            st.next();
            if (st.failed() && error)
                *error = st.error();
            return !st.failed();
        }
    }
    QSqlQuery q(db);
    if (!prepareAndBind(q, sql, binds) || !q.exec()) {
        if (error)
            *error = failureText(db, q.lastError());
        return false;
    }
    return true;
}

QVariant scalar(QSqlDatabase& db, const QString& sql, const Binds& binds, const QVariant& def)
{
    if (sqlite3* const handle = runsAlike(db, sql, binds)) {
        Statement st(handle, sql, binds);
        if (preparedAlike(st, binds))
            return st.next() ? st.value(0) : def;
    }
    auto q = select(db, sql, binds);
    if (!q || !q->next())
        return def;
    return q->value(0);
}

qint64 rowCount(QSqlDatabase& db, const QString& table)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(sqlIdentifier(table)), {}, -1)
        .toLongLong();
}

bool inTransaction(const QSqlDatabase& db)
{
    sqlite3* const handle = sqliteHandle(db);
    return handle && sqlite3_get_autocommit(handle) == 0;
}

// Begun as a write at once: a transaction that first reads and then writes could
// find the file taken by another writer in between and fail instead of waiting.
Transaction::Transaction(QSqlDatabase& db) : db_(db)
{
    if (inTransaction(db_)) {
        joined_ = true;
        return;
    }
    started_ = exec(db_, QStringLiteral("BEGIN IMMEDIATE"), {}, &error_);
    if (!started_)
        return;
    sqlite3* const handle = sqliteHandle(db_);
    takeEndingFailure(handle); // one left by an earlier connection of this handle
    sqlite3_rollback_hook(handle, &Transaction::noteRollback, this);
}

Transaction::~Transaction()
{
    if (!started_)
        return;
    // The connection may have been closed inside the guard's scope.
    sqlite3* const handle = sqliteHandle(db_);
    if (!handle)
        return;
    sqlite3_rollback_hook(handle, nullptr, nullptr);
    if (!done_)
        db_.rollback();
}

// SQLite rolls back by itself only after a write failed; the system's error
// number is still the one that write met.
void Transaction::noteRollback(void* transaction)
{
    auto* t = static_cast<Transaction*>(transaction);
    if (t->done_ || t->rolledBack_)
        return;
    t->rolledBack_ = true;
    t->rollbackErrno_ = errno;
}

QString Transaction::endingFailure() const
{
    sqlite3* const handle = sqliteHandle(db_);
    const QString stepped = takeEndingFailure(handle);
    if (!stepped.isEmpty())
        return stepped;
    const char* file = sqlite3_db_filename(handle, "main");
    return sqliteFailure(diskFullError(rollbackErrno_) ? SQLITE_FULL : SQLITE_IOERR,
                         QString::fromUtf8(file ? file : ""), rollbackErrno_)
        .sentence();
}

bool Transaction::commit()
{
    if (joined_ && !done_) {
        done_ = true;
        return true;
    }
    if (!started_ || done_)
        return false;
    // Rolled back by SQLite after a failed write: that failure is why.
    if (!inTransaction(db_)) {
        done_ = true;
        error_ = endingFailure();
        return false;
    }
    done_ = true;
    // Run as the BEGIN was, so that a refused commit gives SQLite's own code
    // (Qt Sql's commit() keeps only its message).
    if (exec(db_, QStringLiteral("COMMIT"), {}, &error_))
        return true;
    db_.rollback();
    return false;
}

} // namespace ost
