#pragma once
// The stake rows of the eleven stake tables held in memory in stored order, so
// that the computation never rescans the tables. Loaded at start-up, appended to
// by every posting in the same step as its transaction, brought up to date row
// by row after a posting's rows are deleted or changed, and reloaded after any
// other command that deletes or changes rows.
//
// Only what the computation reads is kept: the customer name of each row and its
// non-empty numeric cells as doubles (a text that does not read as a number is
// kept as empty, as arithmetic on it would fail). Rows of one table that hold the
// same cells share one stored cell set, so the many rows a posting writes with
// nothing but its odds and entry flags cost a few bytes each. Each cell set of
// the special-number table notes what its pass reads first (TemaHead), so that
// a pass after an edit finds the rows of the kinds it counts again without
// reading the others.
//
// Beside the rows it keeps, per stake column, the staked total of every stored
// row, which the postings check against their bound.

#include "store/Db.h"
#include "store/Schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <vector>

struct sqlite3;

namespace ost {

class Statement;

class StakeMirror {
public:
    StakeMirror() = default;
    // A copy or a moved-to copy is a load of its own: it takes a new generation.
    StakeMirror(const StakeMirror& other)
        : tables_(other.tables_), names_(other.names_), stakeTotals_(other.stakeTotals_)
    {
    }
    StakeMirror(StakeMirror&& other) noexcept
        : tables_(std::move(other.tables_)), names_(std::move(other.names_)),
          stakeTotals_(std::move(other.stakeTotals_))
    {
    }
    StakeMirror& operator=(const StakeMirror& other);
    StakeMirror& operator=(StakeMirror&& other) noexcept;

    // Grows whenever the rows are emptied, loaded again, or rows are removed or
    // changed in place, so a reader that saw the same generation has seen only
    // appends since. No two loads of any two copies in one program share a
    // generation.
    quint64 generation() const { return generation_; }

    // Per table, a row position: every row before it is the row that stood
    // there before.
    using Positions = std::array<std::size_t, kStakeTables>;
    static constexpr std::size_t kUntouched = std::numeric_limits<std::size_t>::max();

    // Per table, the lowest row position a removal or change in place touched
    // since the rows were at generation `since` (kUntouched for a table none
    // touched): the rows before it are those the reader saw then, the rows
    // appended since included. nullopt when the rows were emptied or loaded
    // since, or `since` is not a generation these rows have had lately.
    std::optional<Positions> touchedSince(quint64 since) const;
    // The lowest positions the last removal or change in place touched, or
    // nullopt when none was made since the rows were loaded.
    std::optional<Positions> lastTouched() const;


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

    // The sums of the computation a row feeds, as one bit of a mask: a
    // special-number row by its kind code (bits 0..8; none for a row without
    // a kind), a 多肖 row (a zodiac row of a size above 0) by a bit of its
    // own, any other row by its table (bit 9 + the table's number). Rows
    // with no bit in common feed no sum in common.
    using SumsMask = std::uint32_t;
    static constexpr SumsMask kTemaKinds = 0x1ff;
    static constexpr SumsMask tableSums(StakeTable t) { return SumsMask(1) << (9 + int(t)); }
    static constexpr SumsMask kDuoXiaoSums = SumsMask(1) << (9 + kStakeTables);
    // Whether a zodiac row of this size (its DuoXiao cell) is a 多肖 row: the
    // rows whose sums are kDuoXiaoSums, and those the 多肖 pass counts.
    static constexpr bool isDuoXiaoSize(double size) { return size > 0; }
    // The sums some rows fed: the mask, and per special-number kind the
    // numbers (bits 1..49) whose own sums they fed.
    struct FedSums {
        SumsMask sums = 0;
        std::array<std::uint64_t, 9> numbers{};
        void add(StakeTable t, const RowView& row);
        static FedSums all();
    };

    // The one removal or change in place made since generation `since`, when
    // it is the last one made: the lowest positions it touched (a table none
    // of whose rows it took out, changed or put in: kUntouched), the number of
    // rows each table held just before it and just after it (rows may have
    // been appended since), and the sums the rows it touched fed before and
    // after. nullopt when there was none, or more than one, or the rows were
    // loaded since.
    struct OneEdit {
        Positions from;
        Positions countsBefore;
        Positions countsAfter;
        FedSums fed;
    };
    std::optional<OneEdit> onlyEditSince(quint64 since) const;

    // How load reads the tables: straight through SQLite when the connection is
    // Qt's SQLite driver's (else through Qt Sql), or always through Qt Sql. All
    // give the same rows.
    enum class Reader {
        Fastest,       // in stretches on several connections of their own where that helps
        OneConnection, // straight through SQLite on the given connection only
        QtSql,
    };

    // Loads every stake table; returns false when a table could not be read (the
    // rows read until then are kept), and loadError() says why.
    bool load(QSqlDatabase& db, Reader reader = Reader::Fastest);
    // Why the last load failed, in the operator's words (see failureText);
    // empty when it did not, or when no reason is known.
    const QString& loadError() const { return loadError_; }

    // How the tables are split when several connections read them: stretches of
    // at most `stretch` rowids, read by up to `readers` connections at once.
    struct Split {
        int readers = 0;          // 0: as many as the machine has cores (at most 6)
        std::int64_t stretch = 0; // 0: sized so that each reader takes several
        std::int64_t fewest = 20000; // fewer rowids in all are read on the given connection
    };
    // Loads the tables in stretches on connections of their own while the given
    // connection holds its read lock, so that no write can land between two
    // stretches; false when that cannot be done (inside an open transaction,
    // a database without a file, the write-ahead log, a reader refused, too
    // few rows to be worth it) and nothing was loaded, so that the caller reads
    // on the given connection.
    bool loadSplit(QSqlDatabase& db, Split split);

    // Adds a row exactly as it was stored in the named stake table: the named
    // columns take the values, the others are empty or take their default.
    void append(const QString& table, const Row& row);

    void clear();

    // The rowids of the rows of each table, in stored order.
    using RowIds = std::array<std::vector<std::int64_t>, kStakeTables>;

    // Learns the rowids of the rows appended since the last load, by reading
    // the stored rows past the last one whose rowid is known. False when the
    // stored rows there are not those appended (the caller then reloads).
    // Call it before rows are deleted or changed in place.
    bool learnRowIds(QSqlDatabase& db);

    // Takes out the rows with these rowids, once learnRowIds has succeeded; the
    // rows stay as they are and false is returned when it has not.
    bool removeRows(const RowIds& rows);

    // Reads again the rows with these rowids as the tables now hold them: a
    // row changed takes its new cells, a row that no longer holds a stake (or
    // is gone) is taken out, a row that now holds one is put in its place.
    // False when a table could not be read or learnRowIds has not succeeded
    // (the caller then reloads).
    bool refreshRows(QSqlDatabase& db, const RowIds& rows);

    // Readers.
    std::size_t rowCount(StakeTable t) const { return tables_[int(t)].rowName.size(); }
    RowView row(StakeTable t, std::size_t i) const;
    // Calls visit(RowView) for each row of the table in stored order, from row
    // `from` to before row `to`.
    template <typename F>
    void forEachRow(StakeTable t, F&& visit, std::size_t from = 0,
                    std::size_t to = std::numeric_limits<std::size_t>::max()) const
    {
        const Table& tb = tables_[int(t)];
        const std::size_t n = std::min(to, tb.rowName.size());
        for (std::size_t i = from; i < n; ++i)
            visit(viewOf(tb, i));
    }

    // What the special-number pass reads of a row beside its numbers, found
    // once per cell set when the set is stored: the row's kind, where its odds
    // and rebate stand among its cells, and where its number cells start
    // (they follow every other cell, as the table's columns do).
    struct TemaHead {
        static constexpr std::uint8_t kNoCell = 0xff;
        std::int8_t kind = -1;          // the kind code of its Type cell (temaKindOf); -1 for none
        std::uint8_t peilv = kNoCell;   // the index of its Peilv cell
        std::uint8_t huishui = kNoCell; // the index of its Huishui cell
        std::uint8_t firstNumber = 0;   // the index of its first number cell
    };
    // Calls visit(RowView, TemaHead) for each special-number row whose kind is
    // among `kinds` (bit k for kind code k), in stored order, from row `from`
    // to before row `to`; the other rows, and rows of no kind, are passed over
    // without reading their cells.
    template <typename F>
    void forEachTemaRow(SumsMask kinds, F&& visit, std::size_t from, std::size_t to) const
    {
        const Table& tb = tables_[int(StakeTable::Tema)];
        const std::size_t n = std::min(to, tb.rowName.size());
        const auto takes = [kinds](const TemaHead& h) { return h.kind >= 0 && ((kinds >> h.kind) & 1u); };
        for (std::size_t i = from; i < n; ++i) {
            askAhead(tb, i, n, takes);
            const TemaHead& h = tb.temaHead[tb.rowSet[i]];
            if (takes(h))
                visit(viewOf(tb, i), h);
        }
    }

    // Column index of a column name in a table's layout, or -1.
    static int column(StakeTable t, const QString& name);
    // Whether a column holds a stake: a number, zodiac, colour or range item, or
    // a chain length.
    static bool isStakeColumn(StakeTable t, int col);

    // The staked total of a stake column over every stored row, every customer and
    // every kind of the table, each stake counted by its size: no view and no
    // choice of kinds sums more from that column. 0 for a column without stakes.
    double stakeTotal(StakeTable t, int col) const;

    // Customer names by id (as first met, letter case kept).
    const std::vector<QString>& names() const { return names_.list; }

    // Distinct cell sets stored per table (for measuring the compaction).
    std::size_t cellSetCount(StakeTable t) const { return tables_[int(t)].setStart.size() - 1; }

private:
    static quint64 nextGeneration();
    quint64 generation_ = nextGeneration();
    // The rows take a new generation as a new load, forgetting the edits.
    void newLoad();
    // The rows take a new generation after rows were removed or changed in
    // place: the lowest positions touched, the row counts before, the sums fed.
    void touched(const Positions& from, const Positions& countsBefore, const FedSums& fed);
    Positions rowCounts() const;
    // The generations the rows had since the last load: the load's first, then
    // each edit in place's, with the lowest positions it touched (a few kept).
    struct Edit {
        quint64 generation;
        Positions from;
        Positions countsBefore;
        Positions countsAfter;
        FedSums fed;
    };
    quint64 loadedAt_ = generation_;
    QString loadError_; // why the last load failed
    std::deque<Edit> edits_;
    static constexpr std::size_t kEditsKept = 16;
    struct Table {
        std::vector<std::int32_t> rowName;  // name id per row, -1 when empty
        std::vector<std::uint32_t> rowSet;  // cell set per row
        std::vector<std::int64_t> rowId;    // rowid of the first rows; the rows appended
                                            // after them are not known by rowid yet
        // The stored rows from this rowid on were not read since the rows were
        // last learned: the rows before it that hold a stake are the ones known
        // by rowid. Lowered where stored rows go, so that a rowid given again
        // is read again.
        std::int64_t unreadFrom = std::numeric_limits<std::int64_t>::min();
        std::vector<std::uint32_t> setStart{0}; // cell set s spans [setStart[s], setStart[s+1])
        std::vector<std::uint8_t> cellCol;
        std::vector<double> cellVal;
        std::vector<TemaHead> temaHead; // per cell set, of the special-number table only
        QMultiHash<std::uint64_t, std::uint32_t> setIndex; // hash of a cell set -> its ids
    };

    // The walk over the special-number rows asks the memory early for what
    // it reads: the heads of the rows 2 * kAhead rows on and where their cells
    // are stored, and the cells of the row kAhead rows on when it will read
    // them, so that it seldom waits (the rows after an edit are often no
    // longer in the caches). Inlined always: GCC counts a call that only asks
    // ahead as doing nothing and drops it.
    static constexpr std::size_t kAhead = 8;
    template <typename Takes>
    [[gnu::always_inline]] static void askAhead(const Table& tb, std::size_t i, std::size_t n, const Takes& takes)
    {
        if (i + 2 * kAhead < n) {
            const std::uint32_t s = tb.rowSet[i + 2 * kAhead];
            __builtin_prefetch(&tb.setStart[s]);
            __builtin_prefetch(&tb.temaHead[s]);
        }
        if (i + kAhead < n) {
            const std::uint32_t s = tb.rowSet[i + kAhead];
            if (const TemaHead& h = tb.temaHead[s]; takes(h)) {
                const std::uint32_t b = tb.setStart[s];
                __builtin_prefetch(&tb.cellVal[b]); // its odds and rebate
                __builtin_prefetch(&tb.cellVal[b + h.firstNumber]);
                __builtin_prefetch(&tb.cellCol[b + h.firstNumber]);
            }
        }
    }

    RowView viewOf(const Table& tb, std::size_t i) const
    {
        const std::uint32_t s = tb.rowSet[i];
        const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
        return RowView(tb.rowName[i], std::span(tb.cellCol).subspan(b, e - b),
                       std::span(tb.cellVal).subspan(b, e - b));
    }
    // Customer names and their ids, as first met.
    struct NameIds {
        std::vector<QString> list;
        QHash<QString, std::int32_t> ids;
        std::int32_t idOf(const QString& name);
    };
    // The rows one connection read from a stretch of a table, named by ids of its own.
    struct Stretch;

    // Adds a row; its rowid is known when read from the table.
    static void addRow(Table& tb, StakeTable t, std::int32_t nameId, const std::vector<Cell>& cells,
                       std::optional<std::int64_t> rowId = std::nullopt);
    // Whether every row's rowid is known.
    bool rowIdsKnown() const;
    // The highest rowid stored in table t; nullopt when the table holds no row or
    // cannot be read (`readable` then tells which).
    static std::optional<std::int64_t> lastRowId(sqlite3* handle, int t, bool& readable);
    // Notes that the stored rows of a table were read up to rowid `last`.
    static void readUpTo(Table& tb, std::int64_t last);
    // Learns the rowids of table t's rows appended since, reading the stored
    // rows from `from` to `last`; false when those are not the rows appended.
    bool learnRowIds(sqlite3* handle, int t, std::int64_t from, std::int64_t last);
    // The id of a cell set in tb (of table t), added when tb does not hold it yet.
    static std::uint32_t setOf(Table& tb, StakeTable t, std::span<const std::uint8_t> cols,
                               std::span<const double> vals);
    // The head of a special-number row's cells (the one reading of its kind,
    // odds and rebate that the pass and the sums an edit fed share).
    static TemaHead temaHeadOf(const RowView& row);
    // Reads the rows of table t with rowids in [first, last] (every row when
    // there is no range) straight through SQLite; false when they could not be
    // read, and why goes to *why when it is given.
    static bool readRows(sqlite3* handle, int t, std::optional<std::pair<std::int64_t, std::int64_t>> range,
                         Table& tb, NameIds& names, QString* why = nullptr);
    // Appends the rows of a stretch, giving its names and cell sets the ids they
    // would have had if read here in order.
    void appendStretch(int t, const Stretch& part);
    // Reads the stretches on up to `readers` connections of their own to the
    // file and appends them in order; false when one was refused.
    bool readInOrder(const char* file, std::vector<Stretch>& parts, int readers);
    // Sums the staked totals of the rows loaded.
    void sumStakeTotals();
    // The same for one table, when moving its totals row by row was not exact.
    void sumStakeTotals(StakeTable t);
    void addStakes(StakeTable t, const RowView& row, double times);
    // Moves the staked totals by a row's stakes times `times`; false when the
    // totals may then differ from summing every row again (a stake or total
    // that is not a whole number), and the caller sums them again.
    bool shiftStakes(StakeTable t, const RowView& row, double times);

    std::array<Table, kStakeTables> tables_{};
    NameIds names_;
    // The totals, kept from the load on. They assume that every row stored,
    // deleted or changed since went through this mirror (append, the edits in
    // place, or a load) and that each move was exact, else they are summed
    // again; tested by mirror_test's AColumnsStakedTotalCountsEveryRowByItsSize
    // and the command sequences, which hold them to a fresh load's.
    std::array<std::vector<double>, kStakeTables> stakeTotals_{}; // by column; empty: none

};

} // namespace ost
