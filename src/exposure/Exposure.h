#pragma once
// The work area of the exposure computation and the results of the last run, read
// by the main window's panels and labels and by the lay-off commands.
//
// Long is held in std::int64_t (so that a large book keeps its true figures),
// Integer std::int16_t, Single float, Double double. Arrays
// by number run 0..49 and by item from 0 (index 0 and the indexes below an
// array's first item are never used).

#include "exposure/ResultFigures.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

// The sums of the special-number rows per kind code (Type 0..8) and number.
struct TemaSums {
    std::array<std::array<double, 50>, 9> TmXiazhu{};
    std::array<std::array<std::int64_t, 50>, 9> TmJiangjin{};
    std::array<double, 9> TmTypeXiazhu{};
    std::array<float, 9> TmTypeHuishui{};
    bool operator==(const TemaSums&) const = default;
};

// Every value a run starts from zero: the passes' sums, the totals over the ticked
// kinds and the per-number stakes and payouts.
struct ExposureSums : TemaSums {

    // Item totals of the kinds: stake per item, stake total, rebate total, payout per number.
    std::array<std::int64_t, 4> XiazhuBs{}; // 1 红, 2 蓝, 3 绿
    std::int64_t XiazhuBsSum = 0;
    float HuishuiBs = 0;
    std::array<std::int64_t, 50> JiangjinNumBs{};

    std::array<std::int64_t, 7> XiazhuBsds{}; // 1 红单 .. 6 绿双
    std::int64_t XiazhuBsdsSum = 0;
    float HuishuiBsds = 0;
    std::array<std::int64_t, 50> JiangjinNumBsds{};

    std::array<std::int64_t, 7> XiazhuBsdx{}; // 1 红小 .. 6 绿大
    std::int64_t XiazhuBsdxSum = 0;
    float HuishuiBsdx = 0;
    std::array<std::int64_t, 50> JiangjinNumBsdx{};

    std::array<std::int64_t, 3> XiazhuDx{}; // 1 大, 2 小
    std::int64_t XiazhuDxSum = 0;
    float HuishuiDx = 0;
    std::array<std::int64_t, 50> JiangjinNumDx{};

    std::array<std::int64_t, 3> XiazhuDs{}; // 1 单, 2 双
    std::int64_t XiazhuDsSum = 0;
    float HuishuiDs = 0;
    std::array<std::int64_t, 50> JiangjinNumDs{};

    std::array<std::int64_t, 3> XiazhuHeds{}; // 1 和单, 2 和双
    std::int64_t XiazhuHedsSum = 0;
    float HuishuiHeds = 0;
    std::array<std::int64_t, 50> JiangjinNumHeds{};

    std::array<std::int64_t, 50> XiazhuDxds{}; // items 1..4: 大单 大双 小单 小双
    std::int64_t XiazhuDxdsSum = 0;
    float HuishuiDxds = 0;
    std::array<std::int64_t, 50> JiangjinNumDxds{};

    std::array<std::int64_t, 13> XiazhuSx{}; // zodiac positions 1..12
    std::int64_t XiazhuSxSum = 0;
    float HuishuiSx = 0;
    std::array<std::int64_t, 50> JiangjinNumSx{};
    std::array<std::int64_t, 50> XiazhuNumSx{}; // scratch of the zodiac pass

    std::array<std::int64_t, 7> XiazhuDuoXiao{}; // 4, 5, 6 zodiacs at 4..6
    std::int64_t XiazhuDuoXiaoSum = 0;
    float HuishuiDuoXiao = 0;
    std::array<std::int64_t, 50> JiangjinNumDuoXiao{};

    std::array<std::int64_t, 13> XiazhuPtx{}; // zodiac positions 1..12
    std::int64_t XiazhuPtxSum = 0;
    float HuishuiPtx = 0;

    std::array<std::int64_t, 5> XiazhuPtlx{}; // chain lengths 2..4
    std::int64_t XiazhuPtlxSum = 0;
    float HuishuiPtlx = 0;

    // Per-number stakes of item kinds: item bets put no stake on a number, so
    // these stay zero.
    std::array<std::int64_t, 50> XiazhuNumBs{}, XiazhuNumBsds{}, XiazhuNumBsdx{}, XiazhuNumDx{},
        XiazhuNumDs{}, XiazhuNumHeds{}, XiazhuNumDxds{};

    // Totals over the ticked kinds (平特肖 and 平特连肖 never enter them).
    double XiazhuSum = 0;
    std::int64_t HuishuiSum = 0;
    double Xiazhu49 = 0;        // stakes returned when 49 is drawn under Ign49
    std::int64_t Huishui49 = 0; // their rebates

    // Per number: stake from the special-number rows of the ticked kinds, payout
    // over the ticked kinds.
    std::array<double, 50> XiazhuNum{};
    std::array<std::int64_t, 50> JiangjinNum{};

    bool operator==(const ExposureSums&) const = default;
};

// Colour of a number's result label.
enum class KaiTone : std::uint8_t {
    Win,    // a win or an even result (red)
    Loss,   // a loss within the limit (green)
    Breach, // a loss beyond XianE (blue)
};

struct RankRow {
    std::optional<int> num;             // empty when the stored number is empty
    std::optional<std::int64_t> result; // empty when the stored result is empty
};

// The odds and rebates of plain zodiac bets of one customer, from his settings.
struct ZodiacOdds {
    std::int16_t SxPeilv = 0, SxHuishui = 0;   // positions 2..12
    std::int16_t SxPeilv5 = 0, SxHuishui5 = 0; // position 1, which owns five numbers
    bool operator==(const ZodiacOdds&) const = default;
};

// What the passes over the stake rows have counted: the rows per stake table
// and the sums they added.
struct PassCount {
    std::array<std::size_t, 11> rows{}; // rows counted per stake table
    ExposureSums sums; // what the passes added; the totals and per-number results stay zero
    std::array<std::int64_t, 13> ptxRebate{}; // 平特肖 rebate per zodiac position
    // 平特连肖 stake per chain length 2..4 and first position 1..12, of every
    // customer in both views, and whether any row stored one.
    std::array<std::array<double, 13>, 5> chain{};
    std::array<std::array<bool, 13>, 5> chainStored{};
};

// What the passes over the stake rows have counted so far in one view, kept from
// one run to the next. Postings only append stake rows, so while the rows and
// what the passes read beside them stay the same, a run counts only the rows
// added since, and its sums are those of counting every row again in the same
// order (halves round by the running total). Every pass counts whatever the
// kind boxes say, since each kind adds only to sums of its own: a run takes the
// sums of the ticked kinds and leaves the others at zero.
//
// Beside it the tally keeps what had been counted before the last rows a run
// counted: when rows are removed or changed in place only from there on (the
// last posting deleted or its amount changed), a run takes up from that point
// instead of counting every row again.
struct PassTally : PassCount {
    std::uint64_t generation = 0;       // of the in-memory stake rows counted (no two loads share one)
    QString customer;                   // the current customer, in the customer's view
    bool sxRHm = false, ign49 = false;  // the switches the zodiac and range passes read
    // The zodiac odds of each customer whose rows were priced at them, by name
    // id, and the revision of the odds settings they were last seen at.
    QHash<std::int32_t, ZodiacOdds> zodiacOdds;
    quint64 oddsRevision = 0;

    PassCount before; // the count before the last rows counted (none counted: the empty count)
};

// One tally per view: switching between them counts only what was added since.
struct PassTallies {
    PassTally overall;
    PassTally custom;
};

struct Exposure : ExposureSums {
    PassTallies tallies;

    // Banker's result per number 1..49 (positive: the banker wins).
    std::array<std::int64_t, 50> PeiFuNum{};
    // Breach of XianE per number (0 within the limit), and whether the number is
    // in breach at all (a breach of less than one half rounds to 0 yet counts).
    std::array<std::int64_t, 50> ChaoXian{};
    std::array<bool, 50> inBreach{};
    std::array<KaiTone, 50> kaiTone{};
    std::int64_t ChaoXianSum = 0;

    // Result statistics. The two numbers keep their last value when no result
    // is above (below) zero.
    std::int64_t MaxYingli = 0;
    std::int16_t MaxYingliNum = 0;
    std::int64_t MinYingli = 0;
    std::int16_t MinYingliNum = 0;
    std::int16_t YingliCount = 0;
    std::int64_t SumYingli = 0;
    std::int64_t AvgYingli = 0; // SumYingli / 49, rounded
    float YingMian = 0;         // share of numbers in profit, percent

    // Lay-off against XianE (negative: the stake to sell at the current
    // customer's special-number odds), the level found and the numbers cut to it.
    std::array<std::int64_t, 50> MaiJinE{};
    std::int64_t MaiSum = 0;
    std::int64_t PaoLevel = 0;
    std::int16_t LevelCount = 0;
    // Lay-off against XianEPer (negative: the stake above the limit); overXianEPer
    // marks a number whose stake is above the limit, also by less than one half.
    std::array<std::int64_t, 50> MaiJinEPer{};
    std::array<bool, 50> overXianEPer{};
    std::int64_t MaiPerSum = 0;

    // Lay-off of 平特肖 per zodiac position and of linked-zodiac chains per length
    // 2..4 and first position 1..12; kept while their kind box is unticked.
    std::array<std::int64_t, 13> MaiPtx{};
    std::array<std::array<std::int64_t, 13>, 5> MaiPtlx{};
    std::array<std::int64_t, 5> MaiPtlxSum{};
    // Their labels: the sale of each cut position as a negative amount (empty
    // where nothing is cut), and each length's total sale when there is one.
    std::array<QString, 13> MaiPtxText;
    std::array<QString, 5> MaiPtlxText;

    // Zeroes the zodiac lay-off amounts and empties their labels.
    void clearZodiacLayOff()
    {
        MaiPtx.fill(0);
        for (auto& row : MaiPtlx)
            row.fill(0);
        MaiPtlxSum.fill(0);
        for (QString& t : MaiPtxText)
            t.clear();
        for (QString& t : MaiPtlxText)
            t.clear();
    }

    // The figures and bars of the last run.
    ResultFigures fig;

    // The numbers by result, worst first, as the result table returns them. Left
    // as it was when the table cannot be read.
    std::vector<RankRow> ranking;
};

} // namespace ost
