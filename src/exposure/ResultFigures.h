#pragma once
// What the main window shows of a run besides the per-number labels: the item
// totals on the board, the result statistics, the stake and rebate totals and
// the bars of the results per number. Computed by the run as texts and sizes;
// the window only draws them.

#include <QString>
#include <array>
#include <cstdint>

namespace ost {

// One number's bar: it rises from the bottom edge of its tile by height, on a
// scale on which the tile is ResultFigures::barScale high.
struct ResultBar {
    float height = 0;        // the absolute result
    std::uint32_t rgb = 0;   // 0xRRGGBB: blue 0x0000FF for a profit, red 0xFF0000 otherwise
};

struct ResultFigures {
    // Item totals, each the decimal text of its stake ("0" for none).
    std::array<QString, 13> lblSxJin;   // zodiac positions 1..12
    std::array<QString, 4> lblBs;       // 1..3
    std::array<QString, 7> lblBsds;     // 1..6
    std::array<QString, 7> lblBsDX;     // 1..6
    std::array<QString, 3> lblDx;       // 1..2
    std::array<QString, 5> lblDxDs;     // 1..4
    std::array<QString, 3> lblDs;       // 1..2
    std::array<QString, 3> lblHeDs;     // 1..2
    std::array<QString, 7> lblDuoXiao;  // 4..6
    QString lblPtXiao;
    std::array<QString, 5> lblPtlXiao;  // 2..4

    QString lblZdlr;    // "最大利润": largest result and its number, e.g. 820(7)
    QString lblZxlr;    // "最小利润"
    QString lblPjlr;    // "平均利润"
    QString lblYm;      // "赢面(%)"
    QString lblCeTotal; // total of the breaches (lblCe 50)
    QString lblHeji;    // "总计特|平特|平特连"
    QString lblHeshui;  // "总水特|平特|平特连"

    // Bars of numbers 1..49. Without any profit the tiles are blank (barsDrawn
    // false) and barScale keeps the height of the last drawing.
    bool barsDrawn = false;
    float barScale = 0;
    std::array<ResultBar, 50> bars{};
};

} // namespace ost
