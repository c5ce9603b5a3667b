#pragma once
// The texts of the board's amount labels for the staked totals of the run: the
// decimal text of each total, empty when it is 0.

#include "ledger/RunTotals.h"

#include <QString>
#include <array>

namespace ost {

struct JineTexts {
    std::array<QString, 50> lblYa;    // numbers 1..49
    std::array<QString, 13> lblSxJin; // zodiac positions 1..12
    std::array<QString, 4> lblBs;     // 1 红, 2 蓝, 3 绿
    std::array<QString, 3> lblDx;     // 1 大, 2 小
    std::array<QString, 3> lblDs;     // 1 单, 2 双
    std::array<QString, 3> lblHeDs;   // 1 和单, 2 和双
};

JineTexts jineXianshiTexts(const RunTotals& totals);

} // namespace ost
