#include "settlement/SettlementFold.h"

#include "model/Kinds.h"
#include "model/Numbers.h"
#include "model/Rounding.h"
#include "settlement/SettlementPasses.h"
#include "ledger/AppState.h"

#include <span>

namespace ost {

namespace {

// Adds the addends of a kinds' table (model/Kinds.h) that count to a stake and
// a rebate total, in the table's order.
template <class Table>
void addKinds(const SettlementWork& w, const AppState& st, const Table& table, double& stake,
              std::int64_t& rebate)
{
    addKindTotals(
        w, table, [&st](const KindTotal& k) { return st.counts(k); },
        [&w](int type) {
            const SettlementWork::TemaFigures& tm = w.Tm[std::size_t(type)];
            return StakeRebate{tm.typeXiazhu, tm.typeHuishui};
        },
        stake, rebate, addRoundedOrClamp);
}

// The customer's stake and rebate open with his 特码 rows.
void openTotals(SettlementWork& w, const AppState& st)
{
    w.XiazhuSum = 0;
    w.HuishuiSum = 0;
    if (st.bolChkTm) {
        w.XiazhuSum = w.Tm[TypeTm].typeXiazhu;
        w.HuishuiSum = roundedOrClamp(double(w.Tm[TypeTm].typeHuishui));
    }
}

// Stakes returned when 49 is drawn under Ign49.
void returnedAt49(SettlementWork& w, const AppState& st)
{
    w.Xiazhu49 = 0;
    w.Huishui49 = 0;
    if (st.bolIgn49)
        addKinds(w, st, kReturnedAt49, w.Xiazhu49, w.Huishui49);
}

// The special-number rows of one Type as they enter the prize per number.
struct RowsPrize {
    const SettlementWork::PerNumber* prize;
    bool ticked;
    const NumberRowPrize* kind;
};

// The item prizes of one kind as they enter the prize per number.
struct ItemsPrize {
    const SettlementWork::PerNumber* prize;
    bool ticked;
};

// The prize owed at number n, in the order the prizes are added.
void addPrizesAt(SettlementWork& w, int n, bool void49, std::span<const RowsPrize> rows,
                 std::span<const ItemsPrize> items)
{
    for (const RowsPrize& f : rows)
        if (f.ticked && settlementPaysRowsAt(*f.kind, void49))
            addRoundedOrClamp(w.JiangjinNum[n], (*f.prize)[n]);
    if (!void49)
        for (const ItemsPrize& item : items)
            if (item.ticked)
                addRoundedOrClamp(w.JiangjinNum[n], (*item.prize)[n]);
}

// The customer's result were n the special number, and the amount by which it
// breaches his limit. Unlike the computation's, it takes off the 平特肖 prizes
// (kSettlementPtxPrize), and the plain zodiacs' whatever their box (their rows
// count only while it is ticked).
void resultAt(SettlementWork& w, const AppState& st, int n, bool void49, std::array<std::int64_t, 50>& chaoXian)
{
    const double h = st.bolKcHuishui ? double(w.HuishuiSum) : 0.0;
    const double v = void49 ? w.Xiazhu49 - (st.bolKcHuishui ? double(w.Huishui49) : 0.0) : 0.0;
    const double z = st.bolSxRHm ? 0.0 : double(w.JiangjinNumSx[n]);
    const double ptx = double(itemPrizesOf(w, kSettlementPtxPrize.items)[n]);
    w.PeiFuNum[n] = roundedOrClamp(w.XiazhuSum - h - v - double(w.JiangjinNum[n]) - ptx - z);
    const double b = w.XiazhuSum - h - double(w.JiangjinNum[n]) - z + double(st.XianE);
    if (b < 0)
        chaoXian[n] = roundedOrClamp(b);
}

void resultPerNumber(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian)
{
    std::array<RowsPrize, kNumberRowPrizes.size()> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NumberRowPrize& r = kNumberRowPrizes[i];
        rows[i] = {&w.Tm[std::size_t(r.type)].jiangjin, st.ticked(r.box), &r};
    }
    std::array<ItemsPrize, kItemPrizes.size()> items;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = {&itemPrizesOf(w, kItemPrizes[i].items), st.ticked(kItemPrizes[i].box)};
    for (int n = 1; n <= kNumbers; ++n) {
        const bool void49 = n == 49 && st.bolIgn49;
        addPrizesAt(w, n, void49, rows, items);
        resultAt(w, st, n, void49, chaoXian);
    }
}

// Linked zodiacs count in the customer's stake and rebate, never in PeiFuNum.
void addLinkedZodiacs(SettlementWork& w, const AppState& st)
{
    if (st.bolChkPtlx)
        addSettledLinkedZodiacs(w, w.XiazhuSum, w.HuishuiSum, addRoundedOrClamp);
}

} // namespace

void foldResults(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian)
{
    openTotals(w, st);
    returnedAt49(w, st);
    addKinds(w, st, kSettlementTotals, w.XiazhuSum, w.HuishuiSum);
    resultPerNumber(w, st, chaoXian);
    addLinkedZodiacs(w, st);
}

} // namespace ost
