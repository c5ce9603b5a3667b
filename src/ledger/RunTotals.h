#pragma once
// What was posted in this run, per number and per item, as shown on the board.
// Cleared only when all postings are cleared; never rebuilt from the tables.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ost {

struct RunTotals {
    std::array<double, 50> JineNum{};        // numbers 1..49
    std::array<std::int64_t, 13> JineSx{};   // zodiac positions 1..12
    std::array<std::int64_t, 4> JineBs{};    // 1 红, 2 蓝, 3 绿
    std::array<std::int64_t, 3> JineDx{};    // 1 大, 2 小
    std::array<std::int64_t, 3> JineDs{};    // 1 单, 2 双
    std::array<std::int64_t, 3> JineHeds{};  // 1 和单, 2 和双
};

// The largest staked total the ledger takes: twelve digits. The board shows
// such a total whole, and every payout and result computed from stakes of that
// size stays exact.
constexpr double kMaxStakeTotal = 999'999'999'999.0;

// Whether every total lies within kMaxStakeTotal either side of zero.
inline bool totalsInRange(const RunTotals& t)
{
    const auto within = [](const auto& totals) {
        return std::all_of(totals.begin(), totals.end(),
                           [](auto v) { return std::fabs(double(v)) <= kMaxStakeTotal; });
    };
    return within(t.JineNum) && within(t.JineSx) && within(t.JineBs) && within(t.JineDx)
        && within(t.JineDs) && within(t.JineHeds);
}

} // namespace ost
