/*
 * Keeps the stake rows as per-row name ids and cell-set ids, storing each distinct set of cells
 * once per table and finding a stored set by a hash of its columns and value bits. Appends leave
 * the generation as it is. A load, a copy or an edit in place takes a new program-wide generation,
 * and each edit is recorded with the positions it touched, the row counts around it and the sums
 * its rows fed. touchedSince and onlyEditSince read that record, so that a tally counted at an
 * earlier generation knows which rows and which sums it must count again.
 */
#include "exposure/StakeMirror.h"

#include "model/Numbers.h"

#include "exposure/StakeLayout.h"
#include "model/Amount.h"
#include "store/Schema.h"

#include <atomic>
#include <bit>

namespace ost {

namespace {

// Each column and each value's bit pattern go in as eight bytes each, one byte at a time, by xor
// then multiply. Because bits are hashed, 0.0 and -0.0 land apart.
std::uint64_t hashCells(std::span<const std::uint8_t> cols, std::span<const double> vals)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t x) {
        for (int i = 0; i < 8; ++i) {
            h ^= (x >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (std::size_t i = 0; i < cols.size(); ++i) {
        mix(cols[i]);
        mix(std::bit_cast<std::uint64_t>(vals[i]));
    }
    return h;
}

} // namespace

std::optional<double> StakeMirror::RowView::value(int col) const
{
    for (std::size_t i = 0; i < cols_.size(); ++i) {
        if (cols_[i] == col)
            return vals_[i];
        // Cells are stored in column order, so reaching a later column means the one asked for is
        // empty: with cols {2,5,9}, asking for 6 stops at 9.
        if (cols_[i] > col)
            break;
    }
    return std::nullopt;
}

int StakeMirror::column(StakeTable t, const QString& name)
{
    const QStringList& cols = stakeLayouts()[int(t)].columns;
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

StakeMirror::RowView StakeMirror::row(StakeTable t, std::size_t i) const
{
    return viewOf(tables_[int(t)], i);
}

quint64 StakeMirror::nextGeneration()
{
    // One count for the program, not one per mirror: a tally keeps the
    // generation it counted and is compared with whichever mirror (a copy, a
    // new load) the next run reads, so no two loads of any two mirrors may
    // share a generation.
    static std::atomic<quint64> loads{0};
    // Pre-increment makes the first generation 1, so 0 is never a generation and can mean "none".
    return ++loads;
}

StakeMirror& StakeMirror::operator=(const StakeMirror& other)
{
    if (this != &other) {
        tables_ = other.tables_;
        names_ = other.names_;
        stakeTotals_ = other.stakeTotals_;
        // The copied rows take a fresh generation and no edits, so a tally of the source is never
        // taken up on the copy.
        newLoad();
    }
    return *this;
}

StakeMirror& StakeMirror::operator=(StakeMirror&& other) noexcept
{
    if (this != &other) {
        tables_ = std::move(other.tables_);
        names_ = std::move(other.names_);
        stakeTotals_ = std::move(other.stakeTotals_);
        newLoad();
    }
    return *this;
}

void StakeMirror::newLoad()
{
    generation_ = nextGeneration();
    loadedAt_ = generation_;
    edits_.clear();
}

void StakeMirror::touched(const Positions& from, const Positions& countsBefore, const FedSums& fed)
{
    generation_ = nextGeneration();
    if (edits_.size() == kEditsKept) {
        edits_.pop_front();
        // When the oldest of kEditsKept edits goes, loadedAt_ becomes 0. No caller's generation
        // matches 0 (both readers reject it), so a tally from before that edit counts every row
        // again.
        loadedAt_ = 0; // the generations before the oldest edit kept are forgotten
    }
    edits_.push_back({generation_, from, countsBefore, rowCounts(), fed});
}

StakeMirror::Positions StakeMirror::rowCounts() const
{
    Positions counts;
    for (int t = 0; t < kStakeTables; ++t)
        counts[std::size_t(t)] = rowCount(StakeTable(t));
    return counts;
}

std::optional<StakeMirror::OneEdit> StakeMirror::onlyEditSince(quint64 since) const
{
    if (edits_.empty())
        return std::nullopt;
    // The reader must have counted at the generation just before the last edit. Loaded at 5 with
    // one edit at 7: since 5 yields that edit, while since 7 or 3 yields nullopt. After a second
    // edit at 9, only since 7 does.
    const quint64 before = edits_.size() >= 2 ? edits_[edits_.size() - 2].generation : loadedAt_;
    if (since == 0 || since != before)
        return std::nullopt;
    const Edit& last = edits_.back();
    return OneEdit{last.from, last.countsBefore, last.countsAfter, last.fed};
}

void StakeMirror::FedSums::add(StakeTable t, const RowView& row)
{
    if (t == StakeTable::Shengxiao) {
        static const int duoXiaoCol = column(StakeTable::Shengxiao, QStringLiteral("DuoXiao"));
        const auto duoXiao = row.value(duoXiaoCol);
        // A zodiac row with a DuoXiao size above 0 feeds only the 多肖 sums; any other zodiac row
        // feeds the table's own bit.
        sums |= duoXiao && isDuoXiaoSize(*duoXiao) ? kDuoXiaoSums : tableSums(t);
        return;
    }
    if (t != StakeTable::Tema) {
        sums |= tableSums(t);
        return;
    }
    static const int num1Col = column(StakeTable::Tema, QStringLiteral("num1"));
    const TemaHead h = temaHeadOf(row);
    if (h.kind < 0)
        return; // a row without a kind feeds no sum
    sums |= SumsMask(1) << h.kind;
    // Number cells follow the head, and num1's column maps to bit 1, so a cell in num12's column
    // sets bit 12. Columns past the 49th set no bit.
    for (std::size_t i = h.firstNumber; i < row.size(); ++i)
        if (const int n = row.col(i) - num1Col + 1; n <= 49)
            numbers[std::size_t(h.kind)] |= std::uint64_t(1) << n;
}

StakeMirror::FedSums StakeMirror::FedSums::all()
{
    FedSums fed;
    fed.sums = ~SumsMask(0);
    fed.numbers.fill(~std::uint64_t(0));
    return fed;
}

std::optional<StakeMirror::Positions> StakeMirror::touchedSince(quint64 since) const
{
    Positions from;
    from.fill(kUntouched);
    // The edits after `since`, which must be the load's generation or an edit's.
    bool seen = since != 0 && since == loadedAt_;
    for (const Edit& edit : edits_) {
        if (seen)
            for (std::size_t t = 0; t < from.size(); ++t)
                from[t] = std::min(from[t], edit.from[t]);
        seen = seen || edit.generation == since;
    }
    if (!seen)
        return std::nullopt;
    return from;
}

std::optional<StakeMirror::Positions> StakeMirror::lastTouched() const
{
    if (edits_.empty())
        return std::nullopt;
    return edits_.back().from;
}

void StakeMirror::clear()
{
    newLoad();
    for (auto& tb : tables_)
        tb = Table{};
    names_ = NameIds{};
    for (auto& totals : stakeTotals_)
        totals.clear();
}

bool StakeMirror::isStakeColumn(StakeTable t, int col)
{
    const StakeLayout& l = stakeLayouts()[int(t)];
    return col >= 0 && col < int(l.stake.size()) && l.stake[std::size_t(col)];
}

std::int32_t StakeMirror::NameIds::idOf(const QString& name)
{
    const auto it = ids.constFind(name);
    if (it != ids.constEnd())
        return *it;
    // A new name's id is its position in list. The hash compares with case, so names differing
    // only in case get ids of their own.
    const auto id = std::int32_t(list.size());
    list.push_back(name);
    ids.insert(name, id);
    return id;
}

StakeMirror::TemaHead StakeMirror::temaHeadOf(const RowView& row)
{
    static const int typeCol = column(StakeTable::Tema, QStringLiteral("Type"));
    static const int peilvCol = column(StakeTable::Tema, QStringLiteral("Peilv"));
    static const int huishuiCol = column(StakeTable::Tema, QStringLiteral("Huishui"));
    static const int num1Col = column(StakeTable::Tema, QStringLiteral("num1"));
    TemaHead h;
    std::optional<double> type;
    std::size_t i = 0;
    // Only cells before num1's column form the head. peilv and huishui record the cell's index
    // within the row, not its column, and i stops at the first number cell or at the row's end.
    for (; i < row.size() && row.col(i) < num1Col; ++i) {
        if (row.col(i) == typeCol)
            type = row.val(i);
        else if (row.col(i) == peilvCol)
            h.peilv = std::uint8_t(i);
        else if (row.col(i) == huishuiCol)
            h.huishui = std::uint8_t(i);
    }
    h.firstNumber = std::uint8_t(i);
    // A row with no Type cell, or whose Type has no kind code, gets -1 and is skipped by
    // forEachTemaRow.
    h.kind = std::int8_t(temaKindOf(type).value_or(-1));
    return h;
}

std::uint32_t StakeMirror::setOf(Table& tb, StakeTable t, std::span<const std::uint8_t> cols,
                                 std::span<const double> vals)
{
    const std::uint64_t h = hashCells(cols, vals);
    // Several sets may share a hash, so each candidate is checked by length and by the exact bits
    // of every value.
    for (auto it = tb.setIndex.constFind(h); it != tb.setIndex.constEnd() && it.key() == h; ++it) {
        const std::uint32_t s = *it;
        const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
        if (e - b != cols.size())
            continue;
        bool same = true;
        for (std::uint32_t k = 0; k < e - b && same; ++k)
            same = tb.cellCol[b + k] == cols[k]
                   && std::bit_cast<std::uint64_t>(tb.cellVal[b + k]) == std::bit_cast<std::uint64_t>(vals[k]);
        if (same)
            return s;
    }
    // The new set's id is the count of sets so far, and setStart gains the end offset of its
    // cells.
    const auto set = std::uint32_t(tb.setStart.size() - 1);
    tb.cellCol.insert(tb.cellCol.end(), cols.begin(), cols.end());
    tb.cellVal.insert(tb.cellVal.end(), vals.begin(), vals.end());
    tb.setStart.push_back(std::uint32_t(tb.cellCol.size()));
    tb.setIndex.insert(h, set);
    // The head is read once per set, so every special-number row sharing the set shares it.
    if (t == StakeTable::Tema)
        tb.temaHead.push_back(temaHeadOf(RowView(-1, cols, vals)));
    return set;
}

void StakeMirror::addRow(Table& tb, StakeTable t, std::int32_t nameId, const std::vector<Cell>& cells,
                         std::optional<std::int64_t> rowId)
{
    // A rowid is known only while the rowids of every row before it are.
    if (rowId && tb.rowId.size() == tb.rowName.size())
        tb.rowId.push_back(*rowId);
    std::uint8_t cols[256];
    double vals[256];
    const std::size_t n = std::min<std::size_t>(cells.size(), 256); // a table has fewer columns
    for (std::size_t i = 0; i < n; ++i) {
        cols[i] = cells[i].col;
        vals[i] = cells[i].value;
    }
    tb.rowName.push_back(nameId);
    tb.rowSet.push_back(setOf(tb, t, std::span(cols, n), std::span(vals, n)));
}

void StakeMirror::append(const QString& table, const Row& row)
{
    const auto t = stakeTableOf(table);
    if (!t)
        return;
    const StakeLayout& l = stakeLayouts()[int(*t)];
    // Start from the defaults, then take the named columns.
    std::vector<std::optional<double>> values(l.def.begin(), l.def.end());
    std::int32_t nameId = -1;
    for (const auto& [col, val] : row) {
        const int c = column(*t, col);
        if (c < 0)
            continue;
        if (l.columns[c].compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            nameId = val.isNull() ? -1 : names_.idOf(val.toString());
        else
            values[c] = numberOf(val);
    }
    std::vector<Cell> cells;
    // Cells follow kept order, which is column order, as RowView::value and temaHeadOf rely on.
    // Empty values are dropped.
    for (int c : l.kept)
        if (values[c])
            cells.push_back({std::uint8_t(c), *values[c]});
    // A row with no stake cell is neither stored nor added to the totals. Storing one leaves the
    // generation unchanged, so a tally takes up from its count.
    if (holdsStake(l, cells)) {
        Table& tb = tables_[int(*t)];
        addRow(tb, *t, nameId, cells);
        addStakes(*t, viewOf(tb, tb.rowName.size() - 1), 1.0);
    }
}

} // namespace ost
