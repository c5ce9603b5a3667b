#pragma once
// The figures of one customer's settlement. The settlement keeps its own work
// area: the exposure shown on the main window is never touched by it. Every
// entry is zero when a customer's passes begin (a fresh SettlementWork). Whole
// amounts are held in 64 bits, so the largest book the ledger takes settles to
// its true prizes, totals and results.

#include <array>
#include <cstdint>

namespace ost {

struct SettlementWork {
    using PerNumber = std::array<std::int64_t, 50>; // index 1..49, 0 unused

    // The special-number table's rows of one Type. The threaded read counts
    // each Type on one thread and hands over this struct whole.
    struct TemaFigures {
        std::array<double, 50> xiazhu{}; // stake per number 1..49
        PerNumber jiangjin{};            // prize per number
        double typeXiazhu = 0;           // stake over every number
        float typeHuishui = 0;           // rebate owed on that stake
    };
    // Special-number table rows, by Type 0..8.
    std::array<TemaFigures, 9> Tm{};

    // Prize owed per number if it is the special number, over the counted kinds.
    PerNumber JiangjinNum{};

    // Item prizes per number of each kind.
    PerNumber JiangjinNumBs{};
    PerNumber JiangjinNumBsds{};
    PerNumber JiangjinNumBsdx{};
    PerNumber JiangjinNumSx{};
    PerNumber JiangjinNumPtx{};
    PerNumber JiangjinNumDx{};
    PerNumber JiangjinNumDxds{};
    PerNumber JiangjinNumDs{};
    PerNumber JiangjinNumHeds{};
    PerNumber JiangjinNumDuoXiao{};

    // Stake and rebate totals of the item bets of each kind.
    std::int64_t XiazhuBsSum = 0, XiazhuBsdsSum = 0, XiazhuBsdxSum = 0;
    std::int64_t XiazhuSxSum = 0, XiazhuPtxSum = 0, XiazhuDuoXiaoSum = 0;
    std::int64_t XiazhuDxSum = 0, XiazhuDxdsSum = 0, XiazhuDsSum = 0, XiazhuHedsSum = 0;
    float HuishuiBs = 0, HuishuiBsds = 0, HuishuiBsdx = 0;
    float HuishuiSx = 0, HuishuiPtx = 0, HuishuiDuoXiao = 0;
    float HuishuiDx = 0, HuishuiDxds = 0, HuishuiDs = 0, HuishuiHeds = 0;

    // Linked zodiacs, by chain size 2..4.
    std::array<std::int64_t, 5> XiazhuPtlx{};
    std::array<std::int64_t, 5> JiangjinPtlx{};
    std::int64_t XiazhuPtlxSum = 0;
    float HuishuiPtlx = 0;
    // Zodiac positions among the seven drawn numbers, indexed by position mod 12.
    std::array<bool, 12> drawnZodiac{};

    // The customer's totals and his result per number.
    double XiazhuSum = 0;
    std::int64_t HuishuiSum = 0;
    double Xiazhu49 = 0;
    std::int64_t Huishui49 = 0;
    PerNumber PeiFuNum{};
};

} // namespace ost
