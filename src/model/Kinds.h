#pragma once
// The kinds' arithmetic, stated once: which kind box counts which Type of the
// special-number rows and which item sums, which kinds return their stakes
// when 49 is void, and the order in which stakes, rebates and prizes are added
// in each view. The computation (exposure/Computation.cpp totals,
// exposure/NumberResult.cpp numberResults) and the settlement
// (settlement/SettlementFold.cpp) both walk these tables; the state answers
// which boxes are ticked (ComputationState::counts).
//
// Where the settlement differs on purpose it is written beside its table:
// it adds 平特肖 to the stake and rebate totals (kSettlementTotals) and its
// prizes to the result, and linked zodiacs to the totals after the results.
// The computation's view of the current customer adds the colour kinds last
// (kCustomerTotals); the rebate total is rounded at every addition, so the
// order is part of the figure.

#include "model/Numbers.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <cstdint>

namespace ost {

// The twelve kind boxes of the main window (display/KindFilters.h sets them).
enum class KindBox { Tm, Sx, Ptx, Ptlx, Bs, BsDs, BsDx, Dx, DxDs, Ds, Heds, DuoXiao };
inline constexpr int kKindBoxes = 12;

// The item sums of a kind in a work area: its item bets' stake and rebate
// totals and their prize per number.
enum class ItemSums : std::uint8_t { Bs, Bsds, Bsdx, Sx, Ptx, Dx, Dxds, Ds, Heds, DuoXiao };

// One addend of the stake and rebate totals, counted while its box is ticked:
// the special-number rows of a Type, or the item sums of a kind.
struct KindTotal {
    KindBox box = KindBox::Tm;
    int type = -1;                 // a Type of the special-number rows; -1 for item sums
    ItemSums items = ItemSums::Bs; // the item sums, where type is -1
    bool ownOddsOnly = false; // counts only while zodiacs are priced at their own odds (SXRHM off)
};

constexpr KindTotal typeRows(KindBox box, int type) { return {box, type, ItemSums::Bs, false}; }
constexpr KindTotal itemSums(KindBox box, ItemSums items) { return {box, -1, items, false}; }
// Item sums that count only while zodiacs are priced at their own odds.
constexpr KindTotal itemSumsAtOwnOdds(KindBox box, ItemSums items) { return {box, -1, items, true}; }

// The stakes returned when 49 is drawn while 49 is void: the number rows spread
// from zodiac and range bets, the range item bets and the 多肖 bets, in this
// order in both views and in the settlement.
inline constexpr std::array<KindTotal, 10> kReturnedAt49 = {
    typeRows(KindBox::Sx, TypeSx),
    typeRows(KindBox::Dx, TypeDx),
    typeRows(KindBox::DxDs, TypeDxds),
    typeRows(KindBox::Ds, TypeDs),
    typeRows(KindBox::Heds, TypeHeds),
    itemSums(KindBox::Dx, ItemSums::Dx),
    itemSums(KindBox::DxDs, ItemSums::Dxds),
    itemSums(KindBox::Ds, ItemSums::Ds),
    itemSums(KindBox::Heds, ItemSums::Heds),
    itemSums(KindBox::DuoXiao, ItemSums::DuoXiao),
};

// The stake and rebate totals after the 特码 rows, which open them: the number
// rows by Type, then the item bets. The computation's view of every customer.
inline constexpr std::array<KindTotal, 17> kTotals = {
    typeRows(KindBox::Sx, TypeSx),
    typeRows(KindBox::Bs, TypeBs),
    typeRows(KindBox::BsDs, TypeBsds),
    typeRows(KindBox::BsDx, TypeBsdx),
    typeRows(KindBox::Dx, TypeDx),
    typeRows(KindBox::DxDs, TypeDxds),
    typeRows(KindBox::Ds, TypeDs),
    typeRows(KindBox::Heds, TypeHeds),
    itemSums(KindBox::Bs, ItemSums::Bs),
    itemSums(KindBox::BsDs, ItemSums::Bsds),
    itemSums(KindBox::BsDx, ItemSums::Bsdx),
    itemSumsAtOwnOdds(KindBox::Sx, ItemSums::Sx),
    itemSums(KindBox::Dx, ItemSums::Dx),
    itemSums(KindBox::DxDs, ItemSums::Dxds),
    itemSums(KindBox::Ds, ItemSums::Ds),
    itemSums(KindBox::Heds, ItemSums::Heds),
    itemSums(KindBox::DuoXiao, ItemSums::DuoXiao),
};

// Whether an addend belongs to a colour kind (波色, 波色单双, 波色大小).
constexpr bool isColour(const KindTotal& k)
{
    return k.box == KindBox::Bs || k.box == KindBox::BsDs || k.box == KindBox::BsDx;
}

// The same totals in the computation's view of the current customer: the colour
// kinds (their rows, then their item bets) come last, the others keep their order.
inline constexpr std::array<KindTotal, kTotals.size()> kCustomerTotals = [] {
    std::array<KindTotal, kTotals.size()> out{};
    std::size_t j = 0;
    for (const bool colour : {false, true})
        for (const KindTotal& k : kTotals)
            if (isColour(k) == colour)
                out[j++] = k;
    return out;
}();

// The settlement's totals of a customer: kTotals with 平特肖, which the
// settlement pays on the draw, right after the plain zodiacs' item sums.
inline constexpr std::array<KindTotal, kTotals.size() + 1> kSettlementTotals = [] {
    std::array<KindTotal, kTotals.size() + 1> out{};
    std::size_t j = 0;
    for (const KindTotal& k : kTotals) {
        out[j++] = k;
        if (k.type < 0 && k.items == ItemSums::Sx)
            out[j++] = itemSums(KindBox::Ptx, ItemSums::Ptx);
    }
    return out;
}();

// The special-number rows of a Type as they enter the prize per number, in the
// order the prizes are added. voidAt49: the Type's stakes are returned, not
// paid, when 49 is drawn while 49 is void (it is in kReturnedAt49); the
// settlement leaves such a prize out at 49, the computation takes the returned
// stakes off the result instead.
struct NumberRowPrize {
    KindBox box;
    int type;
    bool voidAt49;
};
constexpr NumberRowPrize rowPrize(KindBox box, int type)
{
    bool returned = false;
    for (const KindTotal& k : kReturnedAt49)
        returned = returned || k.type == type;
    return {box, type, returned};
}
inline constexpr std::array<NumberRowPrize, 9> kNumberRowPrizes = {
    rowPrize(KindBox::Tm, TypeTm),     rowPrize(KindBox::Sx, TypeSx),     rowPrize(KindBox::Bs, TypeBs),
    rowPrize(KindBox::BsDs, TypeBsds), rowPrize(KindBox::BsDx, TypeBsdx), rowPrize(KindBox::Dx, TypeDx),
    rowPrize(KindBox::DxDs, TypeDxds), rowPrize(KindBox::Ds, TypeDs),     rowPrize(KindBox::Heds, TypeHeds),
};

// The item prizes of a kind as they enter the prize per number, in that order
// after the rows. No item prize is paid at 49 while 49 is void. The plain
// zodiacs' prizes (and the settlement's 平特肖) enter the result on their own.
struct ItemPrize {
    KindBox box;
    ItemSums items;
};
inline constexpr std::array<ItemPrize, 8> kItemPrizes = {{
    {KindBox::Dx, ItemSums::Dx},
    {KindBox::Ds, ItemSums::Ds},
    {KindBox::Heds, ItemSums::Heds},
    {KindBox::DuoXiao, ItemSums::DuoXiao},
    {KindBox::DxDs, ItemSums::Dxds},
    {KindBox::Bs, ItemSums::Bs},
    {KindBox::BsDs, ItemSums::Bsds},
    {KindBox::BsDx, ItemSums::Bsdx},
}};

// A stake and its rebate, as the totals add them.
struct StakeRebate {
    double stake;
    float rebate;
};

// The item sums of a kind in a work area: the computation's Exposure and the
// settlement's SettlementWork name them alike.
template <class Area>
StakeRebate itemTotalsOf(const Area& a, ItemSums s)
{
    switch (s) {
    case ItemSums::Bs: return {double(a.XiazhuBsSum), a.HuishuiBs};
    case ItemSums::Bsds: return {double(a.XiazhuBsdsSum), a.HuishuiBsds};
    case ItemSums::Bsdx: return {double(a.XiazhuBsdxSum), a.HuishuiBsdx};
    case ItemSums::Sx: return {double(a.XiazhuSxSum), a.HuishuiSx};
    case ItemSums::Ptx: return {double(a.XiazhuPtxSum), a.HuishuiPtx};
    case ItemSums::Dx: return {double(a.XiazhuDxSum), a.HuishuiDx};
    case ItemSums::Dxds: return {double(a.XiazhuDxdsSum), a.HuishuiDxds};
    case ItemSums::Ds: return {double(a.XiazhuDsSum), a.HuishuiDs};
    case ItemSums::Heds: return {double(a.XiazhuHedsSum), a.HuishuiHeds};
    case ItemSums::DuoXiao: return {double(a.XiazhuDuoXiaoSum), a.HuishuiDuoXiao};
    }
    return {0, 0};
}

// The prize per number of a kind's item bets in a work area (the 平特肖 has
// none in the computation's).
template <class Area>
const std::array<std::int64_t, 50>& itemPrizesOf(const Area& a, ItemSums s)
{
    switch (s) {
    case ItemSums::Bs: return a.JiangjinNumBs;
    case ItemSums::Bsds: return a.JiangjinNumBsds;
    case ItemSums::Bsdx: return a.JiangjinNumBsdx;
    case ItemSums::Sx: return a.JiangjinNumSx;
    case ItemSums::Dx: return a.JiangjinNumDx;
    case ItemSums::Dxds: return a.JiangjinNumDxds;
    case ItemSums::Ds: return a.JiangjinNumDs;
    case ItemSums::Heds: return a.JiangjinNumHeds;
    case ItemSums::DuoXiao: return a.JiangjinNumDuoXiao;
    case ItemSums::Ptx: break; // in no table of item prizes
    }
    static constexpr std::array<std::int64_t, 50> kNone{};
    return kNone;
}

// Adds the addends of a table that count (counts(KindTotal)) to a stake and a
// rebate total, in the table's order: the stake as it is, the rebate through
// the caller's rounded addition. rowsTotals(type) gives a Type's number rows.
template <class Area, class Table, class Counts, class RowsTotals, class AddRebate>
void addKindTotals(const Area& a, const Table& table, Counts counts, RowsTotals rowsTotals, double& stake,
                   std::int64_t& rebate, AddRebate addRebate)
{
    for (const KindTotal& k : table) {
        if (!counts(k))
            continue;
        const StakeRebate f = k.type >= 0 ? rowsTotals(k.type) : itemTotalsOf(a, k.items);
        stake += f.stake;
        addRebate(rebate, double(f.rebate));
    }
}

} // namespace ost
