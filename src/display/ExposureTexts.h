#pragma once
// The texts that the main window shows of the last exposure computation: the
// stake and the result beside each number, the breach and the two lay-off
// amounts per number with their totals, and the stake of every item on the
// board. Element 50 of the breach and lay-off arrays is the total cell.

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

    // Item stakes, "0" for none.
    std::array<QString, 13> lblSxJin;  // zodiac positions 1..12
    std::array<QString, 4> lblBs;      // 1..3
    std::array<QString, 7> lblBsDS;    // 1..6
    std::array<QString, 7> lblBsDX;    // 1..6
    std::array<QString, 3> lblDx;      // 1..2
    std::array<QString, 5> lblDxDs;    // 1..4
    std::array<QString, 3> lblDs;      // 1..2
    std::array<QString, 3> lblHeDs;    // 1..2
    std::array<QString, 7> lblDuoXiao; // 4..6
    QString lblPtXiao;                 // all 平特肖 stakes
    std::array<QString, 5> lblPtlXiao; // 2..4
};

// A per-number amount of a breach or lay-off cell: fifteen blanks, then the amount.
QString cellAmountText(std::int32_t amount);

ExposureTexts exposureTexts(const Exposure& e);

} // namespace ost
