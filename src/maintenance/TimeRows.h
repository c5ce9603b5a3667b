#pragma once
// The rows that carry one time string, as they stood before an amount change
// rewrites them: the journal's and every stake table's, each table's rows in
// stored order with every cell as stored. The amount change reads them once,
// works out from them the new cells of each row (maintenance/AmountChange) and
// how each customer's postings among them were made (maintenance/Replay).

#include "store/Db.h"
#include "store/Schema.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace ost {

// One table's rows of the time string.
struct StoredTable {
    QString name;               // the table's name as the schema writes it
    std::vector<qint64> rowids; // the rows in stored order
    int width = 0;              // the columns of a row
    std::vector<QVariant> cells; // every row's cells, row after row
    QStringList columnNames;     // the columns in the rows' order
    QHash<QString, int> columns; // position of each column, by its name in lower case
    mutable QHash<QString, int> spelled; // and by each spelling looked up so far
    // What each column is to a comparison with a posting's row: the
    // customer, the time, the odds and the running numbers aside; a stake;
    // the journal's amount; any other setting.
    enum class Role : std::uint8_t { Aside, Stake, Money, Setting };
    std::vector<Role> roles;

    std::size_t size() const { return rowids.size(); }
    // The position of a column (names compared without regard to case), or -1.
    int column(const QString& name) const
    {
        if (const auto at = spelled.constFind(name); at != spelled.constEnd())
            return *at;
        const int c = columns.value(name.toLower(), -1);
        spelled.insert(name, c);
        return c;
    }
    // A cell as stored (a null QVariant at column -1).
    QVariant cell(std::size_t row, int column) const
    {
        return column < 0 ? QVariant() : cells[row * std::size_t(width) + std::size_t(column)];
    }
    // A cell as the ledger's arithmetic reads it (see numberOf).
    std::optional<double> number(std::size_t row, int column) const;
    // The customer a row belongs to.
    QString nameOf(std::size_t row) const;
    // Whether a stored row holds what a posting's row writes: every stake (and
    // the journal's amount) as one number to 15 significant digits or none,
    // every other cell alike (no value, 0, no and an empty text alike); the
    // customer, the time, the odds and the running numbers aside.
    enum class Kind { Journal, Stake };
    bool holds(std::size_t row, const Row& written, Kind kind) const;
    // A posting's row laid out as the table's: each column's value in it (by
    // the column's name, letter case aside), or none.
    using Laid = std::vector<const QVariant*>;
    Laid laidOut(const Row& written) const;
    // The same for a row already laid out.
    bool holds(std::size_t row, const Laid& written, Kind kind) const;
    // Whether two postings' rows laid out here hold the same stakes (and the
    // same journal amount), each as holds compares it.
    bool sameAmounts(const Laid& a, const Laid& b, Kind kind) const;
    // What a stored row holds, and what a posting's row writes, as a kept
    // posting is bound to its rows: the two keys are equal where the row holds
    // what it writes as holds() compares them, but for the journal's amount,
    // which is compared as the text written ("100" is not "100.0", which a
    // posting of another precision writes).
    QByteArray rowKey(std::size_t row) const;
    QByteArray writtenKey(const Row& written) const;
    // The columns of the table a posting's row writes, each once (its first
    // value), in the table's order.
    std::vector<std::pair<const QVariant*, int>> writtenColumns(const Row& written) const;
};

// One customer's rows among them: their places in each table, in stored order.
struct CustomerRows {
    std::vector<std::size_t> journal;
    std::array<std::vector<std::size_t>, kStakeTables> stakes;
};

struct TimeRows {
    StoredTable journal;
    std::vector<StoredTable> stakes; // indexed by StakeTable

    const StoredTable& stake(StakeTable t) const { return stakes[std::size_t(t)]; }
    // The customer's rows (his exact name).
    CustomerRows rowsOf(const QString& name) const;
    // The customers of the rows, each once, in the order their first rows come
    // (the journal's first, then each stake table's).
    QStringList customers() const;
};

// The rowid above which a table's rows are read, for the journal (first) and
// each stake table (in StakeTable's order): an import reads the rows it
// appended.
using RowFloors = std::array<qint64, kStakeTables + 1>;

// Reads every row of the time string; false (why in *error) when a table cannot be read.
bool readTimeRows(QSqlDatabase& db, const QString& time, TimeRows& out, QString* error = nullptr);
// The journal's rows of the time string alone.
bool readTimeJournal(QSqlDatabase& db, const QString& time, StoredTable& out, QString* error = nullptr);

// Every time string's rows one time string after another, each table read
// once from end to end (with floors, its rows above them), in the order of
// the time strings: an import binds what it brought and the export checks
// every kept posting in one pass, not one look-up per table and time string.
// The time strings are asked in ascending order as SQLite sorts texts (their
// bytes: ORDER BY Time); the rows of those not asked are passed over. Each
// table is read through one statement, as it stood when first read, so its
// layout (its columns, their names and roles) is worked out once.
class TimeRowsScan {
public:
    explicit TimeRowsScan(sqlite3* handle, const RowFloors* floors = nullptr);
    ~TimeRowsScan();
    TimeRowsScan(const TimeRowsScan&) = delete;
    TimeRowsScan& operator=(const TimeRowsScan&) = delete;
    bool read(const QString& time, TimeRows& out, QString* error = nullptr);

private:
    struct Cursor;
    std::vector<std::unique_ptr<Cursor>> cursors_; // the journal's, then each stake table's
};

} // namespace ost
