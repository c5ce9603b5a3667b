// The staked total of every stake column over every stored row, summed at a
// load and moved by each row appended, taken out or changed.

#include "exposure/StakeMirror.h"

#include "exposure/StakeLayout.h"

#include <cmath>

namespace ost {

double StakeMirror::stakeTotal(StakeTable t, int col) const
{
    const auto& totals = stakeTotals_[int(t)];
    return col >= 0 && col < int(totals.size()) ? totals[std::size_t(col)] : 0.0;
}

void StakeMirror::addStakes(StakeTable t, const RowView& row, double times)
{
    auto& totals = stakeTotals_[int(t)];
    totals.resize(stakeLayouts()[int(t)].columns.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        if (isStakeColumn(t, row.col(i)))
            totals[row.col(i)] += times * std::fabs(row.val(i));
}

bool StakeMirror::shiftStakes(StakeTable t, const RowView& row, double times)
{
    // Whole numbers below 2^52 add exactly in any order: the totals are then
    // those of summing every row again.
    constexpr double kExact = 4503599627370496.0;
    const auto whole = [](double v) { return std::trunc(v) == v && std::fabs(v) < kExact; };
    auto& totals = stakeTotals_[int(t)];
    totals.resize(stakeLayouts()[int(t)].columns.size());
    bool exact = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!isStakeColumn(t, row.col(i)))
            continue;
        double& total = totals[row.col(i)];
        const double v = times * std::fabs(row.val(i));
        exact = exact && whole(v) && whole(total);
        total += v;
    }
    return exact;
}

void StakeMirror::sumStakeTotals()
{
    for (int t = 0; t < kStakeTables; ++t)
        sumStakeTotals(StakeTable(t));
}

void StakeMirror::sumStakeTotals(StakeTable t)
{
    // Rows of one table share their cell sets: each set is counted once, times
    // the rows that hold it.
    const Table& tb = tables_[int(t)];
    std::vector<std::uint32_t> rowsOfSet(tb.setStart.size() - 1, 0);
    for (const std::uint32_t s : tb.rowSet)
        ++rowsOfSet[s];
    stakeTotals_[int(t)].clear();
    for (std::size_t s = 0; s < rowsOfSet.size(); ++s) {
        if (rowsOfSet[s] == 0)
            continue;
        const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
        addStakes(t, RowView(-1, std::span(tb.cellCol).subspan(b, e - b), std::span(tb.cellVal).subspan(b, e - b)),
                  double(rowsOfSet[s]));
    }
}

} // namespace ost
