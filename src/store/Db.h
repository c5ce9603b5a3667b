#pragma once
// A small table-access layer over Qt Sql: append a row, read the last row, walk
// a table in stored order, run bound-parameter statements, group writes into one
// transaction. Table and column names come from the program itself; every value
// is a bound parameter.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace ost {

using Row = std::vector<std::pair<QString, QVariant>>;
using Binds = std::vector<QVariant>;

// The value a row gives a column (names compared without regard to case), or
// none where it names no such column.
const QVariant* cellIn(const Row& row, const QString& column);

// Binds followed by more values.
Binds plus(Binds binds, std::initializer_list<QVariant> more);

// Why a statement on a connection failed, as the operator is told: the
// words of FailureWords.h for SQLite's extended result code (which Qt's
// driver gives as the error's native code, or sqlite3_extended_errcode
// reads on the handle), naming the connection's file and its folder. Every
// reason this layer hands out is worded so.
QString failureText(const QSqlDatabase& db, const QSqlError& error);
QString failureText(const QSqlQuery& query); // its last error, on its connection
QString failureText(sqlite3* handle);        // the connection's last failure

// Appends one row: the named columns take the values, the others stay NULL (or
// their default). Returns false (and why in *error, see failureText) on
// failure; the new row's rowid goes to *rowid when given.
bool appendRow(QSqlDatabase& db, const QString& table, const Row& row, QString* error = nullptr,
               qint64* rowid = nullptr);

// The last row in stored order (largest rowid), or nullopt for an empty table
// and for a table that could not be read (why in *error, see failureText;
// left empty for an empty table).
std::optional<QSqlRecord> lastRow(QSqlDatabase& db, const QString& table, QString* error = nullptr);

// Calls visit for each row of the table in stored order; stops early when visit
// returns false. Returns false when the table could not be read.
bool forEachRow(QSqlDatabase& db, const QString& table,
                const std::function<bool(const QSqlRecord&)>& visit);

// A forward-only SELECT with positional parameters ("?"); nullopt (and why in
// *error) when it cannot be run. A SELECT that ran holds its first row or
// none; a later row that cannot be read leaves next() false and lastError() set.
std::optional<QSqlQuery> select(QSqlDatabase& db, const QString& sql, const Binds& binds = {},
                                QString* error = nullptr);

// UPDATE / DELETE / other statements with positional parameters; false (and
// why in *error) on failure. exec() and scalar() run a statement as Qt Sql
// would, through a kept statement on the store's connections (see
// keepStatements in Sqlite.h): the same effect, values and reasons.
bool exec(QSqlDatabase& db, const QString& sql, const Binds& binds = {}, QString* error = nullptr);

// The first column of the first row of a query, or def.
QVariant scalar(QSqlDatabase& db, const QString& sql, const Binds& binds = {},
                const QVariant& def = QVariant());

qint64 rowCount(QSqlDatabase& db, const QString& table);

// A table's or column's name as SQL names it: in double quotes, each one inside doubled.
QString sqlIdentifier(const QString& name);

// Tells whether a table kept the rows it had, as they were, since an earlier
// look: the rows up to a rowid that this connection deleted, changed or stored
// again (counted by temporary triggers, installed on the first look, that live
// and die with the connection), the changes other connections committed to the
// file, and the file's layout. Each look counts from then on the rows up to
// upToRowid; two equal marks mean those rows are all still there as they were.
// A look inside a transaction gives no mark: a rollback takes back what it saw
// uncounted. Marks of two connections (one opened again too) never match.
// (EditMark.cpp)
struct EditMark {
    qint64 edits = 0;
    qint64 dataVersion = 0;
    qint64 schemaVersion = 0;
    qint64 counter = 0; // drawn at random when the connection first looks
    bool operator==(const EditMark&) const = default;
};
// The lowest rowid this connection deleted, changed or stored again among the
// rows watched since the look before (by any reader), which found `fromEdits`
// edits: none, the largest rowid there can be. Two marks that differ only in
// their edits still vouch for the rows below it when the earlier one's edits
// are fromEdits or more. `floor` is the lowest that the table's largest rowid
// stood at since then, through those deletes or at this look: a row stored
// meanwhile took a rowid above it, so a count of the rows up to a rowid holds
// only up to the floor (rows deleted from the end, or all of them, give their
// rowids to the next rows stored).
//
// Those rows are also in the table editLogTable(table), with the table's own
// columns (of the same types and collations) after ost_look, ost_rowid and
// ost_sign: each row that left the rowids watched, deleted or as it was before
// a change, with the sign -1, and each that entered them, as it became after a
// change or stored again in a rowid watched, with +1. A count of the rows up to
// a rowid that hold a condition then takes the sum of the signs of the rows
// there that hold it instead of counting again. The entries of this look's
// period are those with ost_look = `look`; the next look drops them. A period
// of more than kEditLogRows entries is not logged further: `logged` is false
// then, and the log vouches for nothing of it.
struct LowestEdit {
    qint64 rowid = 0;
    qint64 fromEdits = 0;
    qint64 floor = 0;
    qint64 look = 0;
    bool logged = false;
};
inline constexpr qint64 kEditLogRows = 4096;
std::optional<EditMark> editMark(QSqlDatabase& db, const QString& table, qint64 upToRowid,
                                 LowestEdit* lowest = nullptr);
// The log of a table's rows edited since the look before, named for a statement.
QString editLogTable(const QString& table);

// A group of writes that is stored whole or not at all: rolled back unless
// commit() succeeds before the guard ends. It takes the file for writing when it
// begins (BEGIN IMMEDIATE), waiting under the busy timeout while another
// connection writes. A guard made while the connection is already inside a
// transaction joins it: its writes are stored or undone with the enclosing
// ones, and its commit() leaves the decision to the enclosing guard. When a
// failed write inside it made SQLite roll it back already (a full disk, a
// fault of the disk), commit() fails with that write's failure, not the
// COMMIT's: the step's own where a Statement met it (takeEndingFailure), else
// the system's error number met as SQLite rolled back.
class Transaction {
public:
    explicit Transaction(QSqlDatabase& db);
    ~Transaction();
    bool ok() const { return started_ || joined_; }
    bool commit();
    // Why the transaction could not begin or commit (see failureText); empty otherwise.
    const QString& error() const { return error_; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    static void noteRollback(void* transaction);
    QString endingFailure() const;

    QSqlDatabase& db_;
    bool started_ = false;
    bool joined_ = false;
    bool done_ = false;
    bool rolledBack_ = false; // by SQLite, after a failed write
    int rollbackErrno_ = 0;
    QString error_;
};

// Whether the connection is inside a transaction (false when it is not SQLite's).
bool inTransaction(const QSqlDatabase& db);

} // namespace ost
