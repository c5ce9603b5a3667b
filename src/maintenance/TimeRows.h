#pragma once
// The rows that carry one time string, as they stood before an amount change
// rewrites them: the journal's and every stake table's, each table's rows in
// stored order with every cell as stored. The amount change reads them once,
// works out from them the new cells of each row (maintenance/AmountChange) and
// how each customer's postings among them were made (maintenance/Replay).

#include "store/Db.h"
#include "store/Schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

// One table's rows of the time string.
struct StoredTable {
    QString name;               // the table's name as the schema writes it
    std::vector<qint64> rowids; // the rows in stored order
    int width = 0;              // the columns of a row
    std::vector<QVariant> cells; // every row's cells, row after row
    QStringList columnNames;     // the columns in the rows' order
    QHash<QString, int> columns; // position of each column, by its name in lower case
    // What each column is to a comparison with a posting's row: the
    // customer, the time, the odds and the running numbers aside; a stake;
    // the journal's amount; any other setting.
    enum class Role : std::uint8_t { Aside, Stake, Money, Setting };
    std::vector<Role> roles;

    std::size_t size() const { return rowids.size(); }
    // The position of a column (names compared without regard to case), or -1.
    int column(const QString& name) const { return columns.value(name.toLower(), -1); }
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
    std::vector<const QVariant*> laidOut(const Row& written) const;
    // What a stored row holds, and what a posting's row writes, as a kept
    // posting is bound to its rows: the two keys are equal where the row holds
    // what it writes as holds() compares them, but for the journal's amount,
    // which is compared as the text written ("100" is not "100.0", which a
    // posting of another precision writes).
    QString rowKey(std::size_t row) const;
    QString writtenKey(const Row& written) const;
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

// Reads every row of the time string (with floors, those above them); false
// (why in *error) when a table cannot be read.
bool readTimeRows(QSqlDatabase& db, const QString& time, TimeRows& out, QString* error = nullptr,
                  const RowFloors* floors = nullptr);

} // namespace ost
