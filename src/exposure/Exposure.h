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
#include <list>
#include <optional>
#include <vector>

namespace ost {

// The sums of the special-number rows per kind code (Type 0..8) and number.
// Kind codes: 0 特码, 1 生肖, 2 波色, 3 大小, 4 单双, 5 和单双, 6 波色单双,
// 7 波色大小, 8 大小单双 (codes 1..8: bets of those kinds spread onto numbers).
struct TemaSums {
    std::array<std::array<double, 50>, 9> TmXiazhu{};         // stake on each number, per kind code
    std::array<std::array<std::int64_t, 50>, 9> TmJiangjin{}; // payout if that number is drawn, per kind code
    std::array<double, 9> TmTypeXiazhu{};                     // stake of each kind code over all numbers
    std::array<float, 9> TmTypeHuishui{};                     // rebate owed on that stake, per kind code
    bool operator==(const TemaSums&) const = default;
};

// Every value a run starts from zero: the passes' sums, the totals over the ticked
// kinds and the per-number stakes and payouts.
struct ExposureSums : TemaSums {

    // Item totals of the kinds bet on items rather than numbers: the stake on
    // each item as numbered on the board, the kind's stake and rebate, and what
    // the banker pays if each number is drawn.
    std::array<std::int64_t, 4> XiazhuBs{};          // 波色 stake per colour: 1 红, 2 蓝, 3 绿
    std::int64_t XiazhuBsSum = 0;                    // 波色 stake in all
    float HuishuiBs = 0;                             // 波色 rebate owed
    std::array<std::int64_t, 50> JiangjinNumBs{};    // 波色 payout if the number is drawn

    std::array<std::int64_t, 7> XiazhuBsds{};        // 波色单双 stake per item: 1 红单 .. 6 绿双
    std::int64_t XiazhuBsdsSum = 0;                  // 波色单双 stake in all
    float HuishuiBsds = 0;                           // 波色单双 rebate owed
    std::array<std::int64_t, 50> JiangjinNumBsds{};  // 波色单双 payout if the number is drawn

    std::array<std::int64_t, 7> XiazhuBsdx{};        // 波色大小 stake per item: 1 红小 .. 6 绿大
    std::int64_t XiazhuBsdxSum = 0;                  // 波色大小 stake in all
    float HuishuiBsdx = 0;                           // 波色大小 rebate owed
    std::array<std::int64_t, 50> JiangjinNumBsdx{};  // 波色大小 payout if the number is drawn

    std::array<std::int64_t, 3> XiazhuDx{};          // 大小 stake per item: 1 大, 2 小
    std::int64_t XiazhuDxSum = 0;                    // 大小 stake in all
    float HuishuiDx = 0;                             // 大小 rebate owed
    std::array<std::int64_t, 50> JiangjinNumDx{};    // 大小 payout if the number is drawn

    std::array<std::int64_t, 3> XiazhuDs{};          // 单双 stake per item: 1 单, 2 双
    std::int64_t XiazhuDsSum = 0;                    // 单双 stake in all
    float HuishuiDs = 0;                             // 单双 rebate owed
    std::array<std::int64_t, 50> JiangjinNumDs{};    // 单双 payout if the number is drawn

    std::array<std::int64_t, 3> XiazhuHeds{};        // 和单双 stake per item: 1 和单, 2 和双
    std::int64_t XiazhuHedsSum = 0;                  // 和单双 stake in all
    float HuishuiHeds = 0;                           // 和单双 rebate owed
    std::array<std::int64_t, 50> JiangjinNumHeds{};  // 和单双 payout if the number is drawn

    std::array<std::int64_t, 50> XiazhuDxds{};       // 大小单双 stake per item: 1 大单, 2 大双, 3 小单, 4 小双
    std::int64_t XiazhuDxdsSum = 0;                  // 大小单双 stake in all
    float HuishuiDxds = 0;                           // 大小单双 rebate owed
    std::array<std::int64_t, 50> JiangjinNumDxds{};  // 大小单双 payout if the number is drawn

    std::array<std::int64_t, 13> XiazhuSx{};         // 生肖 stake per zodiac position 1..12
    std::int64_t XiazhuSxSum = 0;                    // 生肖 stake in all
    float HuishuiSx = 0;                             // 生肖 rebate owed
    std::array<std::int64_t, 50> JiangjinNumSx{};    // 生肖 payout if the number is drawn
    std::array<std::int64_t, 50> XiazhuNumSx{};      // scratch of the zodiac pass: 生肖 stake per number

    std::array<std::int64_t, 7> XiazhuDuoXiao{};     // 多肖 stake per count of zodiacs chosen, 4..6
    std::int64_t XiazhuDuoXiaoSum = 0;               // 多肖 stake in all
    float HuishuiDuoXiao = 0;                        // 多肖 rebate owed
    std::array<std::int64_t, 50> JiangjinNumDuoXiao{}; // 多肖 payout if the number is drawn

    std::array<std::int64_t, 13> XiazhuPtx{};        // 平特肖 stake per zodiac position 1..12
    std::int64_t XiazhuPtxSum = 0;                   // 平特肖 stake in all
    float HuishuiPtx = 0;                            // 平特肖 rebate owed

    std::array<std::int64_t, 5> XiazhuPtlx{};        // 平特连肖 stake per chain length 2..4
    std::int64_t XiazhuPtlxSum = 0;                  // 平特连肖 stake in all
    float HuishuiPtlx = 0;                           // 平特连肖 rebate owed

    // Per-number stakes of item kinds: item bets put no stake on a number, so
    // these stay zero.
    std::array<std::int64_t, 50> XiazhuNumBs{}, XiazhuNumBsds{}, XiazhuNumBsdx{}, XiazhuNumDx{},
        XiazhuNumDs{}, XiazhuNumHeds{}, XiazhuNumDxds{};

    // Totals over the ticked kinds (平特肖 and 平特连肖 never enter them).
    double XiazhuSum = 0;        // stake taken on the ticked kinds
    std::int64_t HuishuiSum = 0; // rebate owed on that stake
    double Xiazhu49 = 0;         // stakes handed back when 49 is drawn while 49 is void (Ign49)
    std::int64_t Huishui49 = 0;  // the rebates not paid on those stakes

    std::array<double, 50> XiazhuNum{};         // stake on each number from the ticked kinds' special-number rows
    std::array<std::int64_t, 50> JiangjinNum{}; // what the banker pays in all if that number is drawn

    bool operator==(const ExposureSums&) const = default;
};

// Colour of a number's result label.
enum class KaiTone : std::uint8_t {
    Win,    // a win or an even result (red)
    Loss,   // a loss within the limit (green)
    Breach, // a loss beyond XianE (blue)
};

// One line of the ranking grid: a number and the banker's result on it.
struct RankRow {
    std::optional<int> num;             // empty when the stored number is empty
    std::optional<std::int64_t> result; // empty when the stored result is empty
};

// The odds and rebates of plain zodiac bets of one customer, from his settings.
struct ZodiacOdds {
    std::int16_t SxPeilv = 0, SxHuishui = 0;   // odds and rebate of zodiac positions 2..12
    std::int16_t SxPeilv5 = 0, SxHuishui5 = 0; // odds and rebate of position 1, which owns five numbers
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
    std::array<std::array<double, 13>, 5> chain{};       // 平特连肖 stake per chain length and first position
    std::array<std::array<bool, 13>, 5> chainStored{};   // whether any row stored a stake there
};

// What the passes over the stake rows have counted so far in one view, kept from
// one run to the next. Postings only append stake rows, so while the rows and
// what the passes read beside them stay the same, a run counts only the rows
// added since, and its sums are those of counting every row again in the same
// order (halves round by the running total). Every pass counts whatever the
// kind boxes say, since each kind adds only to sums of its own: a run takes the
// sums of the ticked kinds and leaves the others at zero.
//
// Beside it the tally keeps earlier counts: the count before each of the last
// runs that counted rows, and counts spread over the rows, taken while every
// row was counted at start-up. When rows are removed or changed in place (a
// posting deleted or its amount changed) a run takes up from the latest count
// before the rows touched instead of counting every row again: after one such
// edit it counts again only the rows that feed the sums the touched rows fed,
// the others standing as they were.
struct PassTally : PassCount {
    std::uint64_t generation = 0;       // of the in-memory stake rows counted (no two loads share one)
    QString customer;                   // the current customer, in the customer's view
    bool sxRHm = false, ign49 = false;  // the switches the zodiac and range passes read
    // The zodiac odds of each customer whose rows were priced at them, by name
    // id, and the revision of the odds settings they were last seen at.
    QHash<std::int32_t, ZodiacOdds> zodiacOdds; // the odds each customer's zodiac rows were priced at
    quint64 oddsRevision = 0;                   // the settings' revision those odds were read at

    // Earlier counts of the first rows of each table, oldest first, each of
    // rows as the tally's generation holds them (none counted: the empty count).
    std::list<PassCount> kept; // a list: the one that goes moves none of the others
    std::size_t rowsCounted = 0; // the rows the last run counted, in every table
};

// One tally per view: switching between them counts only what was added since.
struct PassTallies {
    PassTally overall; // "所有用户总计": every customer's rows
    PassTally custom;  // "当前用户统计": the current customer's rows
};

struct Exposure : ExposureSums {
    PassTallies tallies; // what each view has counted so far

    // Banker's result per number 1..49 (positive: the banker wins).
    std::array<std::int64_t, 50> PeiFuNum{};
    // Breach of XianE per number (0 within the limit), and whether the number is
    // in breach at all (a breach of less than one half rounds to 0 yet counts).
    std::array<std::int64_t, 50> ChaoXian{}; // loss beyond XianE if the number is drawn (negative), else 0
    std::array<bool, 50> inBreach{};         // whether the number's loss is beyond XianE at all
    std::array<KaiTone, 50> kaiTone{};       // colour of the number's result label
    std::int64_t ChaoXianSum = 0;            // every number's loss beyond XianE added up

    // Result statistics. The two numbers keep their last value when no result
    // is above (below) zero.
    std::int64_t MaxYingli = 0;      // the best result on any number (0 when none is a win)
    std::int16_t MaxYingliNum = 0;   // the number it is on
    std::int64_t MinYingli = 0;      // the worst result on any number (0 when none is a loss)
    std::int16_t MinYingliNum = 0;   // the number it is on
    std::int16_t YingliCount = 0;    // how many numbers are a win for the banker
    std::int64_t SumYingli = 0;      // the 49 results added up
    std::int64_t AvgYingli = 0; // SumYingli / 49, rounded
    float YingMian = 0;         // share of numbers in profit, percent

    // Lay-off against XianE (negative: the stake to sell at the current
    // customer's special-number odds), the level found and the numbers cut to it.
    std::array<std::int64_t, 50> MaiJinE{}; // stake to sell on each number to keep its loss within XianE
    std::int64_t MaiSum = 0;                // all of it added up
    std::int64_t PaoLevel = 0;              // the level the worst numbers are cut down to
    std::int16_t LevelCount = 0;            // how many numbers are cut to that level
    // Lay-off against XianEPer (negative: the stake above the limit); overXianEPer
    // marks a number whose stake is above the limit, also by less than one half.
    std::array<std::int64_t, 50> MaiJinEPer{}; // stake on each number above XianEPer, to sell
    std::array<bool, 50> overXianEPer{};       // whether the number's stake is above XianEPer at all
    std::int64_t MaiPerSum = 0;                // all of it added up

    // Lay-off of 平特肖 per zodiac position and of linked-zodiac chains per length
    // 2..4 and first position 1..12; kept while their kind box is unticked.
    std::array<std::int64_t, 13> MaiPtx{};                 // 平特肖 stake to sell per zodiac position (positive)
    std::array<std::array<std::int64_t, 13>, 5> MaiPtlx{}; // 平特连肖 stake to sell per chain (negative)
    std::array<std::int64_t, 5> MaiPtlxSum{};              // 平特连肖 sale per chain length
    // Their labels: the sale of each cut position as a negative amount (empty
    // where nothing is cut), and each length's total sale when there is one.
    std::array<QString, 13> MaiPtxText; // 平特肖 lay-off label per zodiac position
    std::array<QString, 5> MaiPtlxText; // 平特连肖 lay-off label per chain length

    // Zeroes the zodiac lay-off amounts and empties their labels. For the tests
    // only: a run keeps these while their box is unticked, and clearing every
    // figure makes a new Exposure.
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

    ResultFigures fig; // the figures and bars of the last run

    // The numbers by result, worst first, as the result table returns them. Left
    // as it was when the table cannot be read.
    std::vector<RankRow> ranking; // the ranking grid's lines
};

} // namespace ost
