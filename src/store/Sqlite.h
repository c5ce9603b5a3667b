#pragma once
// Direct reads through SQLite's own interface on a connection opened by Qt Sql,
// for the few reads too large for one QVariant per cell (the stake rows at
// start-up, the posting list, the stake rows an amount change seeks in), and
// statements run for many rows in a row (the books of the benchmarks). Cells
// and column names read here come out exactly as Qt Sql's SQLite driver gives
// them, and values bound here are stored as it stores them.
// The store's own connections keep their prepared statements for the next
// statement of the same text (keepStatements).

#include "store/Db.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ost {

// The SQLite connection under an open connection of Qt's SQLite driver, or
// nullptr when there is none (another driver, or a closed connection).
sqlite3* sqliteHandle(const QSqlDatabase& db);
sqlite3* sqliteHandle(const QSqlDriver* driver);

// The file of an open connection that other connections can read as it is
// (sqlite3_db_filename): empty for a database without a file or a connection
// inside an open transaction (sqlite3_get_autocommit; whose rows no other
// connection sees).
std::string sharedFile(sqlite3* of);

// A second connection, for reading only, on the file of an open connection,
// closed when it goes out of scope: one per thread, for reads that run beside
// each other. It sees only what is committed, so there is none while the
// connection holds a transaction open. handle() is nullptr then, and when the
// connection has no file of its own (a database in memory) or it cannot be
// opened: the reads then go through the connection itself. Its cache is
// small: each page is read once, in order.
class ReadConnection {
public:
    // On a file named by sharedFile(), opened on the thread that uses it.
    explicit ReadConnection(const std::string& file);
    ~ReadConnection();
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;
    sqlite3* handle() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

// The statements kept for a connection that lives as long as the program's
// store (the Store's three connections register theirs). A Statement made
// again with the same SQL on such a connection takes an idle kept statement
// instead of preparing it again, and gives it back when it goes out of scope.
// They assume:
// - they live as long as the connection: they are finalized as it closes, by
//   whichever path it is closed (SQLite does not close a connection that still
//   has statements, and its file would stay open), or before by
//   forgetStatements(); keepStatements takes the connection's trace callback
//   (sqlite3_trace_v2) to be told of the close;
// - the SQL text, byte for byte, is the key: one idle statement is kept per
//   text, and two Statements of one text alive at once each have their own;
// - a statement given back has been reset (sqlite3_reset: it holds no lock and
//   no read transaction) and has no bindings left (sqlite3_clear_bindings), so
//   it runs as a fresh one would;
// - at most kKeptStatements are kept per connection, the least recently given
//   back finalized first (some texts vary: IN lists, conditions);
// - a change of the schema (a table dropped and made again, temporary
//   triggers and tables) prepares a kept statement again at its next step, as
//   SQLite does for any statement: one whose table is gone fails at that step
//   (failed() and error() tell), where a fresh one would not have prepared.
// Any other connection prepares and finalizes each Statement as it goes.
// Registered handles are kept for the whole program (Statement is made from a
// bare handle in every layer, and on threads that read beside each other), so
// the register is guarded and may be asked from any thread.
inline constexpr int kKeptStatements = 64;
void keepStatements(sqlite3* handle);
// Finalizes the statements kept for a connection and keeps none from then on.
void forgetStatements(sqlite3* handle);

// The failure of a Statement's step that ended the connection's transaction
// (SQLite rolls a transaction back itself when a write fails for a full disk,
// a fault of the disk or a lack of memory), as worded (failureText), for the
// guard that began it (Transaction) to tell instead of its refused COMMIT.
// Taken once: empty when no step ended a transaction since the last take.
QString takeEndingFailure(sqlite3* handle);

// A prepared statement, finalized when it goes out of scope (or given back to
// the statements kept for its connection, see keepStatements).
class Statement {
public:
    // Prepares sql on the connection (or takes a kept statement of the same
    // text) and binds the values; ok() tells whether both succeeded (a value
    // of a type this layer does not bind fails it).
    Statement(sqlite3* handle, const QString& sql, const Binds& binds = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // How many parameters the statement has (0 when it did not prepare).
    int parameterCount() const;
    // Steps to the next row: true for a row, false at the end or on failure
    // (failed() tells which).
    bool next();
    bool failed() const { return failed_; }
    // Runs the statement once more with other values: resets it, binds them
    // and steps it once, for a statement prepared once and run for many rows:
    // an INSERT runs to its end, a query stands on its first row, read with the
    // cell readers. False when a value cannot be bound or the step fails.
    bool rerun(const Binds& binds);
    // Why the last step, or the statement's preparing, failed, read as it
    // failed (see failureText); empty when neither did.
    const QString& error() const { return error_; }

    // How many columns the rows have, and the name of one as a record of Qt
    // Sql's SQLite driver names it (SQLite's name without its double quotes),
    // rows or none. A kept statement tells those it had when last prepared:
    // after a change of the schema, the ones of its rows from its first step on.
    int columnCount() const;
    QString columnName(int col) const;

    // Cell readers for the current row.
    enum class Type { Integer, Float, Text, Blob, Null };
    Type type(int col) const;
    std::int64_t integer(int col) const;
    double real(int col) const;
    // UTF-16 text of a cell, valid until the next call on this statement.
    std::u16string_view text16(int col) const;
    // UTF-8 text of a cell, NUL-terminated, valid until the next call on this statement.
    std::string_view text8(int col) const;
    // The cell as a text (empty for NULL).
    QString text(int col) const;
    // The cell as Qt Sql gives it (a null QString for NULL).
    QVariant value(int col) const;

private:
    void release();

    sqlite3_stmt* stmt_ = nullptr;
    QByteArray sql_; // the key among the kept statements
    QString error_;
    bool failed_ = false;
};

} // namespace ost
