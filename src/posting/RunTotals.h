#pragma once
// What was posted in this run, per number and per item, as shown on the board.
// Cleared only when all postings are cleared; never rebuilt from the tables.

#include <array>
#include <cstdint>

namespace ost {

struct RunTotals {
    std::array<double, 50> JineNum{};        // numbers 1..49
    std::array<std::int32_t, 13> JineSx{};   // zodiac positions 1..12
    std::array<std::int32_t, 4> JineBs{};    // 1 红, 2 蓝, 3 绿
    std::array<std::int32_t, 3> JineDx{};    // 1 大, 2 小
    std::array<std::int32_t, 3> JineDs{};    // 1 单, 2 双
    std::array<std::int32_t, 3> JineHeds{};  // 1 和单, 2 和双
};

} // namespace ost
