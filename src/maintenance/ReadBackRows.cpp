#include "maintenance/ReadBackRows.h"

#include "ledger/AppState.h"
#include "maintenance/ReplayRows.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "posting/Journal.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace ost {

namespace {

// A stake cell of a lay-off's tables that holds a number: where it is, what
// line it would be the cell of (the number, the 平特肖 zodiac's position or the
// chain's size) and what it holds.
struct Cell {
    StakeTable table;
    std::size_t row;
    QString column;
    int which;
    double value;
    bool taken = false;
};

// The stake cells of the customer's rows that hold a number; nullopt when a
// row is of another table or kind.
std::optional<std::vector<Cell>> layOffCells(const TimeRows& rows, const CustomerRows& own)
{
    std::vector<Cell> cells;
    for (int t = 0; t < kStakeTables; ++t) {
        const auto table = StakeTable(t);
        const StoredTable& tb = rows.stake(table);
        for (const std::size_t r : own.stakes[std::size_t(t)]) {
            if (table == StakeTable::Tema && tb.number(r, tb.column(QStringLiteral("Type"))).value_or(0) != 0)
                return std::nullopt;
            if (table != StakeTable::Tema && table != StakeTable::PtShengxiao && table != StakeTable::PtlShengxiao)
                return std::nullopt;
            for (int c = 0; c < tb.width; ++c) {
                // A cell that reads as no number stakes nothing, as the computation reads it.
                const auto v = tb.roles[std::size_t(c)] == StoredTable::Role::Stake ? tb.number(r, c) : std::nullopt;
                if (!v)
                    continue;
                const QString& name = tb.columnNames[c];
                const int digits = name.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
                cells.push_back({table, r, name, name.mid(digits).toInt(), *v});
            }
        }
    }
    return cells;
}

// The line a journal row names, under the zodiac names given: its table and
// which; nullopt for any other bet.
std::optional<std::pair<StakeTable, int>> lineOf(const QString& bet, const std::array<QString, 13>& names)
{
    for (int n = 1; n <= kNumbers; ++n)
        if (bet == numberBet(n))
            return std::pair{StakeTable::Tema, n};
    for (int z = 1; z <= kZodiacs; ++z)
        if (bet == ptxBet(names[std::size_t(z)]))
            return std::pair{StakeTable::PtShengxiao, z};
    for (int k = 2; k <= 4; ++k)
        if (bet == ptlBet(k))
            return std::pair{StakeTable::PtlShengxiao, k};
    return std::nullopt;
}

// The lines of the journal rows under one year's names, each paired with the
// first cell left that holds its amount; nullopt where a row names no line,
// holds no whole amount, finds no such cell, or a cell other than 0 is left
// (a lay-off stores a number at 0 without its journal row).
std::optional<std::vector<LayOffLineRead>> linesUnder(const TimeRows& rows, const CustomerRows& own,
                                                  std::vector<Cell> cells, const std::array<QString, 13>& names)
{
    const StoredTable& j = rows.journal;
    std::map<std::pair<int, int>, std::vector<std::size_t>> byLine; // the cells of each line
    for (std::size_t c = 0; c < cells.size(); ++c)
        byLine[{int(cells[c].table), cells[c].which}].push_back(c);
    std::vector<LayOffLineRead> lines;
    for (const std::size_t r : own.journal) {
        const auto amount = wholeAmount(j.cell(r, j.column(QStringLiteral("Money"))));
        const auto line = lineOf(j.cell(r, j.column(QStringLiteral("Bet"))).toString(), names);
        if (!amount || !line)
            return std::nullopt;
        auto& candidates = byLine[{int(line->first), line->second}];
        const auto at = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t c) {
            return !cells[c].taken && cells[c].value == double(*amount);
        });
        if (at == candidates.end())
            return std::nullopt;
        Cell& cell = cells[*at];
        cell.taken = true;
        lines.push_back({r, cell.table, cell.row, cell.column, *amount});
    }
    for (const Cell& c : cells)
        if (!c.taken && c.value != 0)
            return std::nullopt;
    return lines;
}

} // namespace

std::optional<std::vector<LayOffLineRead>> readLayOff(const AppState& st, const TimeRows& rows, const CustomerRows& own)
{
    const auto cells = layOffCells(rows, own);
    if (!cells)
        return std::nullopt;
    // The state's year first, then the years before it whose names a 平特肖 row may carry.
    const StoredTable& j = rows.journal;
    bool named = false;
    for (const std::size_t r : own.journal)
        named = named || j.cell(r, j.column(QStringLiteral("Bet"))).toString().startsWith(QStringLiteral("平特-"));
    for (int k = 0; k < (named ? kNameYears : 1); ++k)
        if (auto lines = linesUnder(rows, own, *cells, k == 0 ? st.SxName : buildSxNames(st.Year - k)))
            return lines;
    return std::nullopt;
}

std::optional<NoWholeAmount> noWholeAmount(const StoredTable& journal, std::int64_t amount)
{
    const int money = journal.column(QStringLiteral("Money"));
    for (std::size_t r = 0; r < journal.size(); ++r) {
        const QVariant cell = journal.cell(r, money);
        if (wholeAmount(cell))
            continue;
        const QString text = cell.toString();
        if (toInt32(parseNumber(text).value_or(leadingNumber(text))) == amount)
            return NoWholeAmount{journal.nameOf(r), journal.cell(r, journal.column(QStringLiteral("Bet"))).toString(),
                                 text};
    }
    return std::nullopt;
}

} // namespace ost
