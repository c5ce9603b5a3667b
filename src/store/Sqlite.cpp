#include "store/Sqlite.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QSqlDriver>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <unordered_map>

namespace ost {

sqlite3* sqliteHandle(const QSqlDriver* driver)
{
    if (!driver || !driver->isOpen())
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

sqlite3* sqliteHandle(const QSqlDatabase& db) { return db.isOpen() ? sqliteHandle(db.driver()) : nullptr; }

std::string sharedFile(sqlite3* of)
{
    const char* file = of && sqlite3_get_autocommit(of) ? sqlite3_db_filename(of, "main") : nullptr;
    return file ? std::string(file) : std::string();
}

ReadConnection::ReadConnection(const std::string& file)
{
    if (file.empty())
        return;
    if (sqlite3_open_v2(file.c_str(), &handle_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(handle_);
        handle_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(handle_, 2000);
    sqlite3_exec(handle_, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
}

ReadConnection::~ReadConnection() { sqlite3_close(handle_); }

namespace {
// Binds one value the way Qt Sql's SQLite driver does for the types the
// program binds; false for any other type.
bool bindOne(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, i) == SQLITE_OK;
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull()) // as Qt Sql binds it
            return sqlite3_bind_null(st, i) == SQLITE_OK;
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    default:
        return false;
    }
}
} // namespace

namespace {
// The idle statements of one registered connection, the most recently given
// back first, and the same found by their SQL text.
struct KeptStatements {
    struct Hash {
        std::size_t operator()(const QByteArray& b) const { return qHash(b); }
    };
    using Idle = std::list<std::pair<QByteArray, sqlite3_stmt*>>;
    Idle idle;
    std::unordered_map<QByteArray, Idle::iterator, Hash> bySql;
};

// The register of kept statements, one for the program: a Statement is made
// from a bare connection handle, in every layer and on the readers' threads,
// so nothing but the handle leads to a connection's statements. The register
// is found by the handle and guarded by its lock.
std::mutex g_keptMutex;
std::unordered_map<sqlite3*, KeptStatements> g_kept;
// How many connections are registered: while none is, no Statement takes the lock.
std::atomic<int> g_keptConnections{0};

sqlite3_stmt* takeKept(sqlite3* handle, const QByteArray& sql)
{
    if (g_keptConnections.load(std::memory_order_acquire) == 0)
        return nullptr;
    const std::lock_guard lock(g_keptMutex);
    const auto kept = g_kept.find(handle);
    if (kept == g_kept.end())
        return nullptr;
    const auto found = kept->second.bySql.find(sql);
    if (found == kept->second.bySql.end())
        return nullptr;
    sqlite3_stmt* const stmt = found->second->second;
    kept->second.idle.erase(found->second);
    kept->second.bySql.erase(found);
    return stmt;
}

// Keeps an idle statement for its connection when that one is registered and
// has none of the same text; returns what is to be finalized (the statement
// itself, one pushed out by the bound, or nothing).
sqlite3_stmt* keepIdle(sqlite3_stmt* stmt, const QByteArray& sql)
{
    if (g_keptConnections.load(std::memory_order_acquire) == 0)
        return stmt;
    // Reset before the register's lock is taken: SQLite takes the connection's
    // own lock for it, which a connection that closes holds while it forgets
    // its statements (finalizeKeptOnClose).
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3* const handle = sqlite3_db_handle(stmt);
    const std::lock_guard lock(g_keptMutex);
    const auto kept = g_kept.find(handle);
    if (kept == g_kept.end() || kept->second.bySql.contains(sql))
        return stmt;
    KeptStatements& k = kept->second;
    k.idle.emplace_front(sql, stmt);
    k.bySql.emplace(sql, k.idle.begin());
    if (int(k.idle.size()) <= kKeptStatements)
        return nullptr;
    sqlite3_stmt* const oldest = k.idle.back().second;
    k.bySql.erase(k.idle.back().first);
    k.idle.pop_back();
    return oldest;
}
} // namespace

namespace {
// Called by SQLite as a registered connection closes, by whichever path (Qt
// Sql's close, the connection removed or opened again): SQLite tells of the
// close before it looks for statements left, so the kept ones are finalized
// in time and the close goes through, letting go of the file.
int finalizeKeptOnClose(unsigned event, void*, void* connection, void*)
{
    if (event == SQLITE_TRACE_CLOSE)
        forgetStatements(static_cast<sqlite3*>(connection));
    return 0;
}
} // namespace

void keepStatements(sqlite3* handle)
{
    if (!handle)
        return;
    {
        const std::lock_guard lock(g_keptMutex);
        if (!g_kept.try_emplace(handle).second)
            return;
        g_keptConnections.fetch_add(1, std::memory_order_release);
    }
    sqlite3_trace_v2(handle, SQLITE_TRACE_CLOSE, &finalizeKeptOnClose, nullptr);
}

void forgetStatements(sqlite3* handle)
{
    KeptStatements::Idle idle;
    {
        const std::lock_guard lock(g_keptMutex);
        const auto kept = g_kept.find(handle);
        if (kept == g_kept.end())
            return;
        idle.swap(kept->second.idle);
        g_kept.erase(kept);
        g_keptConnections.fetch_sub(1, std::memory_order_release);
    }
    for (const auto& [sql, stmt] : idle)
        sqlite3_finalize(stmt);
}

namespace {
// The failures that ended a transaction, by connection, until the guard of
// that transaction takes its own (Statements run on every thread).
std::mutex g_endingMutex;
std::unordered_map<sqlite3*, QString> g_ending;

// After a failed step: when the connection was inside a transaction before
// it and is no longer, the step's failure ended it.
void noteEnding(sqlite3* handle, bool wasInTransaction, const QString& failure)
{
    if (!wasInTransaction || sqlite3_get_autocommit(handle) == 0)
        return;
    const std::lock_guard lock(g_endingMutex);
    g_ending[handle] = failure;
}
} // namespace

QString takeEndingFailure(sqlite3* handle)
{
    const std::lock_guard lock(g_endingMutex);
    const auto found = g_ending.find(handle);
    if (found == g_ending.end())
        return QString();
    const QString failure = found->second;
    g_ending.erase(found);
    return failure;
}

Statement::Statement(sqlite3* handle, const QString& sql, const Binds& binds)
{
    if (!handle)
        return;
    sql_ = sql.toUtf8();
    stmt_ = takeKept(handle, sql_);
    if (!stmt_
        && (sqlite3_prepare_v2(handle, sql_.constData(), int(sql_.size()), &stmt_, nullptr) != SQLITE_OK
            || !stmt_)) {
        error_ = failureText(handle);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return;
    }
    for (int i = 0; i < int(binds.size()); ++i)
        if (!bindOne(stmt_, i + 1, binds[i])) {
            release();
            return;
        }
}

Statement::~Statement() { release(); }

void Statement::release()
{
    if (stmt_)
        sqlite3_finalize(keepIdle(stmt_, sql_));
    stmt_ = nullptr;
}

int Statement::parameterCount() const { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }

bool Statement::next()
{
    if (!stmt_ || failed_)
        return false;
    sqlite3* const handle = sqlite3_db_handle(stmt_);
    const bool inTransaction = sqlite3_get_autocommit(handle) == 0;
    errno = 0; // so that a failure's system error number is the step's own (failureText)
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    failed_ = rc != SQLITE_DONE;
    if (failed_) {
        error_ = failureText(handle);
        noteEnding(handle, inTransaction, error_);
    }
    return false;
}

bool Statement::rerun(const Binds& binds)
{
    if (!stmt_)
        return false;
    sqlite3_reset(stmt_);
    failed_ = false;
    for (int i = 0; i < int(binds.size()); ++i)
        if (!bindOne(stmt_, i + 1, binds[i]))
            return false;
    sqlite3* const handle = sqlite3_db_handle(stmt_);
    const bool inTransaction = sqlite3_get_autocommit(handle) == 0;
    errno = 0;
    const int rc = sqlite3_step(stmt_);
    failed_ = rc != SQLITE_DONE && rc != SQLITE_ROW;
    if (failed_) {
        error_ = failureText(handle);
        noteEnding(handle, inTransaction, error_);
    }
    return !failed_;
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Statement::columnName(int col) const
{
    const auto* name = static_cast<const QChar*>(sqlite3_column_name16(stmt_, col));
    return name ? QString(name).remove(u'"') : QString();
}

Statement::Type Statement::type(int col) const
{
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Float;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

std::int64_t Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }

double Statement::real(int col) const { return sqlite3_column_double(stmt_, col); }

std::u16string_view Statement::text16(int col) const
{
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, col));
    const int bytes = sqlite3_column_bytes16(stmt_, col);
    return p ? std::u16string_view(p, std::size_t(bytes) / sizeof(char16_t)) : std::u16string_view();
}

std::string_view Statement::text8(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(stmt_, col))) : std::string_view();
}


QVariant Statement::value(int col) const
{
    switch (type(col)) {
    case Type::Integer: return QVariant(qlonglong(integer(col)));
    case Type::Float: return QVariant(real(col));
    case Type::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, col)),
                          sqlite3_column_bytes(stmt_, col));
    case Type::Null: return QVariant(QMetaType::fromType<QString>());
    case Type::Text: break;
    }
    return text(col);
}

QString Statement::text(int col) const
{
    const std::u16string_view t = text16(col);
    return QString(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size()));
}

} // namespace ost
