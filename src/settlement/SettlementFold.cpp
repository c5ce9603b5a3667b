#include "settlement/SettlementFold.h"

#include "model/Numbers.h"
#include "settlement/SettlementPasses.h"
#include "ledger/AppState.h"

#include <initializer_list>
#include <span>

namespace ost {

namespace {

void addRebateWhole(std::int64_t& total, float rebate) { total = addRounded(total, double(rebate)); }

// One kind's stake and rebate, counted while its box is ticked.
struct KindSum {
    // The stake as a number-row total (a real) or an item total (a whole).
    template <class Stake>
    KindSum(bool t, Stake s, float r) : ticked(t), stake(double(s)), rebate(r)
    {
    }
    bool ticked;
    double stake;
    float rebate;
};

// Adds the kinds whose boxes are ticked to a stake and a rebate total, in order.
void addKinds(double& stake, std::int64_t& rebate, std::initializer_list<KindSum> kinds)
{
    for (const KindSum& k : kinds)
        if (k.ticked) {
            stake += k.stake;
            addRebateWhole(rebate, k.rebate);
        }
}

// The customer's stake and rebate open with his 特码 rows.
void openTotals(SettlementWork& w, const AppState& st)
{
    w.XiazhuSum = 0;
    w.HuishuiSum = 0;
    if (st.bolChkTm) {
        w.XiazhuSum = w.TmTypeXiazhu[TypeTm];
        w.HuishuiSum = addRounded(0, double(w.TmTypeHuishui[TypeTm]));
    }
}

// Stakes returned when 49 is drawn under Ign49: the number rows spread from
// zodiac and range bets, the range item bets and the 多肖 bets.
void returnedAt49(SettlementWork& w, const AppState& st)
{
    w.Xiazhu49 = 0;
    w.Huishui49 = 0;
    if (!st.bolIgn49)
        return;
    addKinds(w.Xiazhu49, w.Huishui49, {
        {st.bolChkSx, w.TmTypeXiazhu[TypeSx], w.TmTypeHuishui[TypeSx]},
        {st.bolChkDx, w.TmTypeXiazhu[TypeDx], w.TmTypeHuishui[TypeDx]},
        {st.bolChkDxDs, w.TmTypeXiazhu[TypeDxds], w.TmTypeHuishui[TypeDxds]},
        {st.bolChkDs, w.TmTypeXiazhu[TypeDs], w.TmTypeHuishui[TypeDs]},
        {st.bolChkHeds, w.TmTypeXiazhu[TypeHeds], w.TmTypeHuishui[TypeHeds]},
        {st.bolChkDx, w.XiazhuDxSum, w.HuishuiDx},
        {st.bolChkDxDs, w.XiazhuDxdsSum, w.HuishuiDxds},
        {st.bolChkDs, w.XiazhuDsSum, w.HuishuiDs},
        {st.bolChkHeds, w.XiazhuHedsSum, w.HuishuiHeds},
        {st.bolChkDuoXiao, w.XiazhuDuoXiaoSum, w.HuishuiDuoXiao},
    });
}

// The stake and rebate of every other kind whose box is ticked: the number
// rows by Type, then the item bets.
void addKindTotals(SettlementWork& w, const AppState& st)
{
    addKinds(w.XiazhuSum, w.HuishuiSum, {
        {st.bolChkSx, w.TmTypeXiazhu[TypeSx], w.TmTypeHuishui[TypeSx]},
        {st.bolChkBs, w.TmTypeXiazhu[TypeBs], w.TmTypeHuishui[TypeBs]},
        {st.bolChkBsDs, w.TmTypeXiazhu[TypeBsds], w.TmTypeHuishui[TypeBsds]},
        {st.bolChkBsDx, w.TmTypeXiazhu[TypeBsdx], w.TmTypeHuishui[TypeBsdx]},
        {st.bolChkDx, w.TmTypeXiazhu[TypeDx], w.TmTypeHuishui[TypeDx]},
        {st.bolChkDxDs, w.TmTypeXiazhu[TypeDxds], w.TmTypeHuishui[TypeDxds]},
        {st.bolChkDs, w.TmTypeXiazhu[TypeDs], w.TmTypeHuishui[TypeDs]},
        {st.bolChkHeds, w.TmTypeXiazhu[TypeHeds], w.TmTypeHuishui[TypeHeds]},
        {st.bolChkBs, w.XiazhuBsSum, w.HuishuiBs},
        {st.bolChkBsDs, w.XiazhuBsdsSum, w.HuishuiBsds},
        {st.bolChkBsDx, w.XiazhuBsdxSum, w.HuishuiBsdx},
        {st.bolChkSx && !st.bolSxRHm, w.XiazhuSxSum, w.HuishuiSx},
        {st.bolChkPtx, w.XiazhuPtxSum, w.HuishuiPtx},
        {st.bolChkDx, w.XiazhuDxSum, w.HuishuiDx},
        {st.bolChkDxDs, w.XiazhuDxdsSum, w.HuishuiDxds},
        {st.bolChkDs, w.XiazhuDsSum, w.HuishuiDs},
        {st.bolChkHeds, w.XiazhuHedsSum, w.HuishuiHeds},
        {st.bolChkDuoXiao, w.XiazhuDuoXiaoSum, w.HuishuiDuoXiao},
    });
}

// The number rows of one Type as they enter the prize per number.
struct NumberRowPrize {
    int type;
    bool ticked;
    bool voidAt49; // returned, not paid, when 49 is drawn under Ign49
};

// The item prizes of one kind as they enter the prize per number.
struct ItemPrize {
    const SettlementWork::PerNumber* prize;
    bool ticked;
};

// The prize owed at number n, in the order the prizes are added.
void addPrizesAt(SettlementWork& w, int n, bool void49, std::span<const NumberRowPrize> rows,
                 std::span<const ItemPrize> items)
{
    for (const NumberRowPrize& f : rows)
        if (f.ticked && !(void49 && f.voidAt49))
            w.JiangjinNum[n] = addRounded(w.JiangjinNum[n], w.TmJiangjin[f.type][n]);
    if (!void49)
        for (const ItemPrize& item : items)
            if (item.ticked)
                w.JiangjinNum[n] = addRounded(w.JiangjinNum[n], (*item.prize)[n]);
}

// The customer's result were n the special number, and the amount by which it
// breaches his limit.
void resultAt(SettlementWork& w, const AppState& st, int n, bool void49, std::array<std::int64_t, 50>& chaoXian)
{
    const double h = st.bolKcHuishui ? double(w.HuishuiSum) : 0.0;
    const double v = void49 ? w.Xiazhu49 - (st.bolKcHuishui ? double(w.Huishui49) : 0.0) : 0.0;
    const double z = st.bolSxRHm ? 0.0 : double(w.JiangjinNumSx[n]);
    w.PeiFuNum[n] = addRounded(0, w.XiazhuSum - h - v - double(w.JiangjinNum[n])
                                      - double(w.JiangjinNumPtx[n]) - z);
    const double b = w.XiazhuSum - h - double(w.JiangjinNum[n]) - z + double(st.XianE);
    if (b < 0)
        chaoXian[n] = addRounded(0, b);
}

void resultPerNumber(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian)
{
    const NumberRowPrize rows[] = {
        {TypeTm, st.bolChkTm, false},     {TypeSx, st.bolChkSx, true},
        {TypeBs, st.bolChkBs, false},     {TypeBsds, st.bolChkBsDs, false},
        {TypeBsdx, st.bolChkBsDx, false}, {TypeDx, st.bolChkDx, true},
        {TypeDxds, st.bolChkDxDs, true},  {TypeDs, st.bolChkDs, true},
        {TypeHeds, st.bolChkHeds, true},
    };
    const ItemPrize items[] = {
        {&w.JiangjinNumDx, st.bolChkDx},     {&w.JiangjinNumDs, st.bolChkDs},
        {&w.JiangjinNumHeds, st.bolChkHeds}, {&w.JiangjinNumDuoXiao, st.bolChkDuoXiao},
        {&w.JiangjinNumDxds, st.bolChkDxDs}, {&w.JiangjinNumBs, st.bolChkBs},
        {&w.JiangjinNumBsds, st.bolChkBsDs}, {&w.JiangjinNumBsdx, st.bolChkBsDx},
    };
    for (int n = 1; n <= kNumbers; ++n) {
        const bool void49 = n == 49 && st.bolIgn49;
        addPrizesAt(w, n, void49, rows, items);
        resultAt(w, st, n, void49, chaoXian);
    }
}

// Linked zodiacs count in the customer's stake and rebate, never in PeiFuNum.
void addLinkedZodiacs(SettlementWork& w, const AppState& st)
{
    if (!st.bolChkPtlx)
        return;
    for (int k = 2; k <= 4; ++k)
        w.XiazhuSum += w.XiazhuPtlx[k];
    addRebateWhole(w.HuishuiSum, w.HuishuiPtlx);
}

} // namespace

void foldResults(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian)
{
    openTotals(w, st);
    returnedAt49(w, st);
    addKindTotals(w, st);
    resultPerNumber(w, st, chaoXian);
    addLinkedZodiacs(w, st);
}

} // namespace ost
