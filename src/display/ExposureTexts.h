#pragma once
// The texts that the main window shows of the last exposure computation beside
// each number: the stake and the result, the breach and the two lay-off amounts
// with their totals. Element 50 of the breach and lay-off arrays is the total
// cell. The item stakes on the board come with the run's figures.

#include "exposure/Exposure.h"

#include <QString>
#include <array>

namespace ost {

struct ExposureTexts {
    std::array<QString, 50> lblYa;     // 1..49: the stake on the number, "" for 0
    std::array<QString, 50> lblKai;    // 1..49: the result, "" for 0
    std::array<QString, 51> lblCe;     // 1..49: the breach, "" outside a breach; 50 the total
    std::array<QString, 51> lblMai;    // 1..49: lay-off against the loss limit; 50 the total
    std::array<QString, 51> lblMaiPer; // 1..49: lay-off against the stake limit; 50 the total

};

// A per-number amount of a breach or lay-off cell: fifteen blanks, then the amount.
QString cellAmountText(std::int64_t amount);

ExposureTexts exposureTexts(const Exposure& e);

} // namespace ost
