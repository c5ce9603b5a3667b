#pragma once
// The stake rows of the eleven stake tables held in memory in stored order, so
// that the computation never rescans the tables. Loaded at start-up, appended to
// by every posting in the same step as its transaction, and reloaded after any
// command that deletes or changes rows.
//
// Only what the computation reads is kept: the customer name of each row and its
// non-empty numeric cells as doubles (a text that does not read as a number is
// kept as empty, as arithmetic on it would fail). Rows of one table that hold the
// same cells share one stored cell set, so the many rows a posting writes with
// nothing but its odds and entry flags cost a few bytes each.

#include "store/Db.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct sqlite3;

namespace ost {

namespace db {
class Statement;
}

// The stake tables, in the order the start-up opens them.
enum class StakeTable : int {
    Tema,
    Shengxiao,
    PtShengxiao,
    PtlShengxiao,
    Bose,
    BoseDs,
    BoseDx,
    Daxiao,
    DxDs,
    Danshuang,
    Hedanshuang,
};
inline constexpr int kStakeTables = 11;

// Index of a table's name in stakeTableNames(), or nullopt.
std::optional<StakeTable> stakeTableOf(const QString& name);

class StakeMirror {
public:
    // Grows whenever the rows are emptied or loaded again: every command that
    // deletes or changes stored rows reloads them, so a reader that saw the same
    // generation has seen only appends since.
    quint64 generation() const { return generation_; }

    struct Cell {
        std::uint8_t col; // column index in the table's layout (Schema)
        double value;
    };

    // One row as the computation sees it: its customer and its non-empty cells in
    // the order of the table's columns.
    class RowView {
    public:
        RowView(std::int32_t nameId, std::span<const std::uint8_t> cols, std::span<const double> vals)
            : nameId_(nameId), cols_(cols), vals_(vals)
        {
        }
        std::int32_t nameId() const { return nameId_; } // -1 for an empty name
        std::size_t size() const { return cols_.size(); }
        std::uint8_t col(std::size_t i) const { return cols_[i]; }
        double val(std::size_t i) const { return vals_[i]; }
        // The value of a column, nullopt when it is empty.
        std::optional<double> value(int col) const;

    private:
        std::int32_t nameId_;
        std::span<const std::uint8_t> cols_;
        std::span<const double> vals_;
    };

    // How load reads the tables: straight through SQLite when the connection is
    // Qt's SQLite driver's (else through Qt Sql), or always through Qt Sql. Both
    // give the same rows.
    enum class Reader { Fastest, QtSql };

    // Loads every stake table; returns false when a table could not be read (the
    // rows read until then are kept).
    bool load(QSqlDatabase& db, Reader reader = Reader::Fastest);

    // Adds a row exactly as it was stored in the named stake table: the named
    // columns take the values, the others are empty or take their default.
    void append(const QString& table, const db::Row& row);

    void clear();

    // Readers.
    std::size_t rowCount(StakeTable t) const { return tables_[int(t)].rowName.size(); }
    RowView row(StakeTable t, std::size_t i) const;
    // Calls visit(RowView) for each row of the table in stored order.
    template <typename F>
    void forEachRow(StakeTable t, F&& visit) const
    {
        const Table& tb = tables_[int(t)];
        const std::size_t n = tb.rowName.size();
        for (std::size_t i = 0; i < n; ++i)
            visit(viewOf(tb, i));
    }

    // Column index of a column name in a table's layout, or -1.
    static int column(StakeTable t, const QString& name);

    // Customer names by id (as first met, letter case kept).
    const std::vector<QString>& names() const { return names_; }

    // Distinct cell sets stored per table (for measuring the compaction).
    std::size_t cellSetCount(StakeTable t) const { return tables_[int(t)].setStart.size() - 1; }

private:
    quint64 generation_ = 0;
    struct Table {
        std::vector<std::int32_t> rowName;  // name id per row, -1 when empty
        std::vector<std::uint32_t> rowSet;  // cell set per row
        std::vector<std::uint32_t> setStart{0}; // cell set s spans [setStart[s], setStart[s+1])
        std::vector<std::uint8_t> cellCol;
        std::vector<double> cellVal;
        QMultiHash<std::uint64_t, std::uint32_t> setIndex; // hash of a cell set -> its ids
    };

    RowView viewOf(const Table& tb, std::size_t i) const
    {
        const std::uint32_t s = tb.rowSet[i];
        const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
        return RowView(tb.rowName[i], std::span(tb.cellCol).subspan(b, e - b),
                       std::span(tb.cellVal).subspan(b, e - b));
    }
    void addRow(Table& tb, std::int32_t nameId, const std::vector<Cell>& cells);
    // Reads table t straight through SQLite; false when it could not be read.
    bool loadTable(sqlite3* handle, int t);
    struct NameCache;
    std::int32_t nameIdAt(const db::Statement& st, NameCache& cache);
    std::int32_t nameIdOf(const QString& name);

    std::array<Table, kStakeTables> tables_{};
    std::vector<QString> names_;
    QHash<QString, std::int32_t> nameIds_;
};

} // namespace ost
