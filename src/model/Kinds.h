#pragma once
// The kinds' arithmetic, stated once: what a row's stake adds to a prize entry
// and a rebate total, which kind box counts which Type of the special-number
// rows and which item sums, which kinds return their stakes when 49 is void,
// and the order in which stakes, rebates and prizes are added in each view.
// The computation (exposure/: its passes, Computation.cpp totals,
// NumberResult.cpp numberResults) and the settlement (settlement/: its passes,
// SettlementFold.cpp) both follow these rules and walk these tables; the state
// answers which boxes are ticked (ComputationState::counts).
//
// Where the settlement differs on purpose, each difference is an entry of its
// own at the end of this file, beside the tables it departs from. The
// computation's view of the current customer adds the colour kinds last
// (kCustomerTotals); the rebate total is rounded at every addition, so the
// order is part of the figure.

#include "model/Items.h"
#include "model/Numbers.h"
#include "model/Rounding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace ost {

// A row's own odds and rebate, in percent of the stake; nullopt where the row
// has none. (Plain zodiac rows are priced at their customer's zodiac odds.)
struct RowPrice {
    std::optional<double> peilv, huishui;
};

// The prize of a stake at odds, or its rebate at a rebate: stake × percent ÷
// 100 in double precision, the product first.
constexpr double percentOfStake(double stake, double percent) { return stake * percent / 100; }

// Adds a stake's prize at the row's odds to a prize entry, rounded halves to
// even at every addition (so the order of the rows counts); a row without odds
// adds none. The computation keeps an entry that a sum beyond 64 bits would
// take (OutOfRange::Keep), the settlement clamps it (OutOfRange::Clamp).
template <OutOfRange rule>
inline void addPrize(std::int64_t& entry, double stake, const RowPrice& p)
{
    if (p.peilv)
        addRounded<rule>(entry, percentOfStake(stake, *p.peilv));
}

// Adds a stake's rebate at the row's rebate to a rebate total, in single
// precision; a row without a rebate adds none.
inline void addRebate(float& total, double stake, const RowPrice& p)
{
    if (p.huishui)
        addRoundedToSingle(total, percentOfStake(stake, *p.huishui));
}

// The twelve kind boxes of the main window (display/KindFilters.h sets them).
enum class KindBox { Tm, Sx, Ptx, Ptlx, Bs, Bsds, BsDx, Dx, DxDs, Ds, Heds, DuoXiao };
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

// The plain zodiacs' item bets: priced at their customer's zodiac odds, they
// count while the box 生肖 is ticked and SXRHM is off; with SXRHM on the number
// rows spread from them count instead (Type 1).
inline constexpr KindTotal kPlainZodiacItems = itemSumsAtOwnOdds(KindBox::Sx, ItemSums::Sx);

// The box and the item sums of each colour and range kind, by ItemKind.
struct ItemKindSums {
    ItemKind kind;
    KindBox box;
    ItemSums items;
};
inline constexpr std::array<ItemKindSums, 7> kItemKinds = {{
    {ItemKind::Bose, KindBox::Bs, ItemSums::Bs},
    {ItemKind::BoseDs, KindBox::Bsds, ItemSums::Bsds},
    {ItemKind::BoseDx, KindBox::BsDx, ItemSums::Bsdx},
    {ItemKind::DxDs, KindBox::DxDs, ItemSums::Dxds},
    {ItemKind::Daxiao, KindBox::Dx, ItemSums::Dx},
    {ItemKind::Danshuang, KindBox::Ds, ItemSums::Ds},
    {ItemKind::Hedanshuang, KindBox::Heds, ItemSums::Heds},
}};
constexpr const ItemKindSums& itemKindSums(ItemKind k) { return kItemKinds[std::size_t(k)]; }
static_assert([] {
    for (std::size_t i = 0; i < kItemKinds.size(); ++i)
        if (std::size_t(kItemKinds[i].kind) != i)
            return false;
    return true;
}());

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
    typeRows(KindBox::Bsds, TypeBsds),
    typeRows(KindBox::BsDx, TypeBsdx),
    typeRows(KindBox::Dx, TypeDx),
    typeRows(KindBox::DxDs, TypeDxds),
    typeRows(KindBox::Ds, TypeDs),
    typeRows(KindBox::Heds, TypeHeds),
    itemSums(KindBox::Bs, ItemSums::Bs),
    itemSums(KindBox::Bsds, ItemSums::Bsds),
    itemSums(KindBox::BsDx, ItemSums::Bsdx),
    kPlainZodiacItems,
    itemSums(KindBox::Dx, ItemSums::Dx),
    itemSums(KindBox::DxDs, ItemSums::Dxds),
    itemSums(KindBox::Ds, ItemSums::Ds),
    itemSums(KindBox::Heds, ItemSums::Heds),
    itemSums(KindBox::DuoXiao, ItemSums::DuoXiao),
};

// Whether an addend belongs to a colour kind (波色, 波色单双, 波色大小).
constexpr bool isColour(const KindTotal& k)
{
    return k.box == KindBox::Bs || k.box == KindBox::Bsds || k.box == KindBox::BsDx;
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

// The special-number rows of a Type as they enter the prize per number, in the
// order the prizes are added. voidAt49: the Type's stakes are returned when 49
// is drawn while 49 is void (it is in kReturnedAt49); what that does to its
// prize at 49 is one of the settlement's differences below.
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
    rowPrize(KindBox::Bsds, TypeBsds), rowPrize(KindBox::BsDx, TypeBsdx), rowPrize(KindBox::Dx, TypeDx),
    rowPrize(KindBox::DxDs, TypeDxds), rowPrize(KindBox::Ds, TypeDs),     rowPrize(KindBox::Heds, TypeHeds),
};

// The item prizes of a kind as they enter the prize per number, in that order
// after the rows. No item prize is paid at 49 while 49 is void. The plain
// zodiacs' prizes (and the settlement's 平特肖, below) enter the result on their
// own.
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
    {KindBox::Bsds, ItemSums::Bsds},
    {KindBox::BsDx, ItemSums::Bsdx},
}};

// A stake and its rebate, as the totals add them.
struct StakeRebate {
    double stake;
    float rebate;
};

// The figures of a kind's item bets in a work area (Area: the computation's
// ExposureSums or the settlement's SettlementWork, const to read them), which
// both name alike: the stake and rebate totals and the prize per number (null
// where the area keeps none: the computation's 平特肖).
template <class Area>
struct ItemFigures {
    template <class T>
    using Like = std::conditional_t<std::is_const_v<Area>, const T, T>;
    Like<std::int64_t>* stake;
    Like<float>* rebate;
    Like<std::array<std::int64_t, 50>>* prize;
};
template <class Area>
ItemFigures<Area> itemFiguresOf(Area& a, ItemSums s)
{
    switch (s) {
    case ItemSums::Bs: return {&a.XiazhuBsSum, &a.HuishuiBs, &a.JiangjinNumBs};
    case ItemSums::Bsds: return {&a.XiazhuBsdsSum, &a.HuishuiBsds, &a.JiangjinNumBsds};
    case ItemSums::Bsdx: return {&a.XiazhuBsdxSum, &a.HuishuiBsdx, &a.JiangjinNumBsdx};
    case ItemSums::Sx: return {&a.XiazhuSxSum, &a.HuishuiSx, &a.JiangjinNumSx};
    case ItemSums::Dx: return {&a.XiazhuDxSum, &a.HuishuiDx, &a.JiangjinNumDx};
    case ItemSums::Dxds: return {&a.XiazhuDxdsSum, &a.HuishuiDxds, &a.JiangjinNumDxds};
    case ItemSums::Ds: return {&a.XiazhuDsSum, &a.HuishuiDs, &a.JiangjinNumDs};
    case ItemSums::Heds: return {&a.XiazhuHedsSum, &a.HuishuiHeds, &a.JiangjinNumHeds};
    case ItemSums::DuoXiao: return {&a.XiazhuDuoXiaoSum, &a.HuishuiDuoXiao, &a.JiangjinNumDuoXiao};
    case ItemSums::Ptx: break;
    }
    if constexpr (requires { a.JiangjinNumPtx; })
        return {&a.XiazhuPtxSum, &a.HuishuiPtx, &a.JiangjinNumPtx};
    else
        return {&a.XiazhuPtxSum, &a.HuishuiPtx, nullptr};
}

// The stake and rebate totals of a kind's item bets in a work area.
template <class Area>
StakeRebate itemTotalsOf(const Area& a, ItemSums s)
{
    const ItemFigures<const Area> f = itemFiguresOf(a, s);
    return {double(*f.stake), *f.rebate};
}

// The prize per number of a kind's item bets in a work area (none for the
// computation's 平特肖).
template <class Area>
const std::array<std::int64_t, 50>& itemPrizesOf(const Area& a, ItemSums s)
{
    static constexpr std::array<std::int64_t, 50> kNone{};
    const ItemFigures<const Area> f = itemFiguresOf(a, s);
    return f.prize ? *f.prize : kNone;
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

// ---- Where the settlement differs on purpose ----
// The computation shows what each possible special number would cost the
// banker; the settlement settles each customer on the period's draw. Every
// rule and table above serves both; these entries are the settlement's alone,
// and its fold (settlement/SettlementFold.cpp) reads each by its name.

// 平特肖 is settled on the seven drawn numbers. Its stake and rebate join the
// totals right after the plain zodiacs' item sums (kSettlementTotals), and its
// prize at the drawn numbers comes off the result per number
// (kSettlementPtxPrize). The computation lays 平特肖 off against PtXianE
// instead and leaves it out of both (exposure/ZodiacLayOff.cpp).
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
inline constexpr ItemPrize kSettlementPtxPrize{KindBox::Ptx, ItemSums::Ptx};

// Linked zodiacs (平特连肖) are settled on the draw too: while their box is
// ticked, their stakes per chain length and then their rebate join the totals
// after the result per number, which they never enter. The computation lays
// them off per chain against PtlXianE instead and leaves them out of its
// totals (exposure/ZodiacLayOff.cpp).
template <class Area, class AddRebate>
void addSettledLinkedZodiacs(const Area& a, double& stake, std::int64_t& rebate, AddRebate addRebate)
{
    for (std::size_t k = 2; k <= 4; ++k)
        stake += double(a.XiazhuPtlx[k]);
    addRebate(rebate, double(a.HuishuiPtlx));
}

// At 49 while 49 is void, the settlement leaves the prizes of the row Types
// whose stakes are returned out of the prize per number. The computation adds
// them all the same and takes only the returned stakes off the result
// (exposure/NumberResult.cpp).
constexpr bool settlementPaysRowsAt(const NumberRowPrize& r, bool void49) { return !(void49 && r.voidAt49); }

} // namespace ost
