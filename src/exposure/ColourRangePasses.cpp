// The passes over the colour and range item tables. Each is one function over
// its table, called in the run's order only while its kind box is ticked.
//
// Only item rows count: a row posted with "每码" or "集合散列" ticked (or with
// either flag empty) is carried by its Tema row and passed over here. Item bets
// add prizes per number but no stake per number.

#include "exposure/Run.h"
#include "model/Numbers.h"

#include <algorithm>
#include <span>

namespace ost::exposure {

namespace {

// The columns every item table shares, and its item columns 1..items.
struct ItemColumns {
    int meima, sanlie, peilv, huishui;
    std::array<int, 7> item{};
};

ItemColumns columnsOf(StakeTable t, const char* prefix, int items)
{
    auto col = [t](const QString& name) { return StakeMirror::column(t, name); };
    ItemColumns c{col(QStringLiteral("Meima")), col(QStringLiteral("Sanlie")),
                  col(QStringLiteral("Peilv")), col(QStringLiteral("Huishui")), {}};
    c.item.fill(-1);
    for (int i = 1; i <= items; ++i)
        c.item[std::size_t(i)] = col(QString::fromLatin1(prefix) + QString::number(i));
    return c;
}

bool isItemRow(const StakeMirror::RowView& r, const ItemColumns& c)
{
    return isItemBet(r.value(c.meima), r.value(c.sanlie));
}

// The figures of one kind in the work area.
struct KindFigures {
    std::span<std::int64_t> xiazhu; // per item
    std::int64_t* sum;
    float* huishui;
    std::array<std::int64_t, 50>* jiangjin;
};

KindFigures figuresOf(ExposureSums& e, StakeTable t)
{
    switch (t) {
    case StakeTable::Bose: return {e.XiazhuBs, &e.XiazhuBsSum, &e.HuishuiBs, &e.JiangjinNumBs};
    case StakeTable::BoseDs: return {e.XiazhuBsds, &e.XiazhuBsdsSum, &e.HuishuiBsds, &e.JiangjinNumBsds};
    case StakeTable::BoseDx: return {e.XiazhuBsdx, &e.XiazhuBsdxSum, &e.HuishuiBsdx, &e.JiangjinNumBsdx};
    case StakeTable::Daxiao: return {e.XiazhuDx, &e.XiazhuDxSum, &e.HuishuiDx, &e.JiangjinNumDx};
    case StakeTable::Danshuang: return {e.XiazhuDs, &e.XiazhuDsSum, &e.HuishuiDs, &e.JiangjinNumDs};
    case StakeTable::Hedanshuang: return {e.XiazhuHeds, &e.XiazhuHedsSum, &e.HuishuiHeds, &e.JiangjinNumHeds};
    default: return {e.XiazhuDxds, &e.XiazhuDxdsSum, &e.HuishuiDxds, &e.JiangjinNumDxds};
    }
}

// Adds a stake to the kind total once per row and item.
void addToSum(KindFigures& f, double s) { addLong(*f.sum, s); }

// The prize of a stake at the row's odds, added to the number's running total.
void addPrize(KindFigures& f, int n, double s, const std::optional<double>& peilv)
{
    if (peilv)
        addLong((*f.jiangjin)[std::size_t(n)], s * *peilv / 100);
}

void addRebate(KindFigures& f, double s, const std::optional<double>& huishui)
{
    if (huishui)
        addSingle(*f.huishui, s * *huishui / 100);
}

} // namespace

void clearItemKind(ExposureSums& e, StakeTable table)
{
    KindFigures f = figuresOf(e, table);
    std::fill(f.xiazhu.begin(), f.xiazhu.end(), 0);
    *f.sum = 0;
    *f.huishui = 0;
    f.jiangjin->fill(0);
}

// 波色, 波色单双 and 波色大小 item rows (Bose, BoseDs, BoseDx): stake per item,
// stake and rebate of the kind, prize per member number of each item. None of
// them reads Ign49: whether a prize at 49 counts is the per-number result's
// matter; no colour big/small item wins at 49.
void colourPass(Run& run, StakeTable table)
{
    KindFigures f = figuresOf(run.sums, table);
    int items = 3;
    bool (*member)(int i, int n) = [](int i, int n) { return colourOf(n) == i - 1; };
    if (table == StakeTable::BoseDs) {
        items = 6;
        member = [](int i, int n) { return colourOf(n) == (i - 1) / 2 && n % 2 == i % 2; };
    } else if (table == StakeTable::BoseDx) {
        items = 6;
        member = [](int i, int n) {
            return n <= 48 && colourOf(n) == (i - 1) / 2 && (n >= 25) == (i % 2 == 0);
        };
    }
    const ItemColumns c = columnsOf(table, "Bs", items);

    run.rows(table, [&](const StakeMirror::RowView& r) {
        if (!isItemRow(r, c))
            return;
        const auto peilv = r.value(c.peilv), huishui = r.value(c.huishui);
        for (int i = 1; i <= items; ++i) {
            const auto s = r.value(c.item[std::size_t(i)]);
            if (!s)
                continue; // an empty stake adds nothing anywhere
            addLong(f.xiazhu[std::size_t(i)], *s);
            addToSum(f, *s);
            for (int n = 1; n <= kNumbers; ++n)
                if (member(i, n))
                    addPrize(f, n, *s, peilv);
            addRebate(f, *s, huishui);
        }
    });
}

namespace {

// The range kinds and 大小单双 share one walk: each number 1..last pays the item
// itemOf(n); with Ign49 off 49 pays item49 in a step of its own before the loop
// (0: 49 is in the loop or pays nothing). Each item's stake reaches the kind
// total at the first number of the item, so the order of the numbers decides
// the order of the additions.
struct RangeKind {
    StakeTable table;
    const char* prefix;
    int items;
    int (*itemOf)(int n);
    int last;
    int item49;
};

void rangeItemPass(Run& run, const RangeKind& k)
{
    const bool ign49 = run.st.bolIgn49;
    KindFigures f = figuresOf(run.sums, k.table);
    const ItemColumns c = columnsOf(k.table, k.prefix, k.items);

    run.rows(k.table, [&](const StakeMirror::RowView& r) {
        if (!isItemRow(r, c))
            return;
        const auto peilv = r.value(c.peilv), huishui = r.value(c.huishui);
        std::array<std::optional<double>, 5> s{};
        for (int i = 1; i <= k.items; ++i) {
            s[std::size_t(i)] = r.value(c.item[std::size_t(i)]);
            if (s[std::size_t(i)])
                addLong(f.xiazhu[std::size_t(i)], *s[std::size_t(i)]);
        }
        if (k.item49 && !ign49 && s[std::size_t(k.item49)])
            addPrize(f, 49, *s[std::size_t(k.item49)], peilv);
        std::array<bool, 5> met{};
        for (int n = 1; n <= k.last; ++n) {
            const auto i = std::size_t(k.itemOf(n));
            if (!s[i])
                continue;
            if (!met[i]) {
                met[i] = true;
                addToSum(f, *s[i]);
            }
            addPrize(f, n, *s[i], peilv);
        }
        for (int i = 1; i <= k.items; ++i)
            if (s[std::size_t(i)])
                addRebate(f, *s[std::size_t(i)], huishui);
    });
}

const RangeKind kDanshuang{StakeTable::Danshuang, "Ds", 2, [](int n) { return n % 2 == 1 ? 1 : 2; }, 48, 1};
const RangeKind kDaxiao{StakeTable::Daxiao, "Dx", 2, [](int n) { return n >= 25 ? 1 : 2; }, 48, 1};
// 49 has digit sum 13 and is paid in the loop as 和单.
const RangeKind kHedanshuang{StakeTable::Hedanshuang, "Heds", 2,
                             [](int n) { return (n / 10 + n % 10) % 2 == 1 ? 1 : 2; }, 49, 0};
// 大单, 大双, 小单, 小双; only 大单 reaches 49.
const RangeKind kDxDs{StakeTable::DxDs, "Dxds", 4,
                      [](int n) { return (n >= 25 ? 1 : 3) + (n % 2 == 1 ? 0 : 1); }, 48, 1};

} // namespace

// 单双, 大小 and 和单双 item rows (Danshuang, Daxiao, Hedanshuang): stake per item,
// stake and rebate of the kind, prize per number of each item; 小 reaches the
// kind total before 大.
void rangePass(Run& run, StakeTable table)
{
    if (table == StakeTable::Daxiao)
        rangeItemPass(run, kDaxiao);
    else if (table == StakeTable::Hedanshuang)
        rangeItemPass(run, kHedanshuang);
    else
        rangeItemPass(run, kDanshuang);
}

// 大小单双 item rows (DxDs): stake per item, stake and rebate of the kind, prize
// per number of each item. The stakes reach the kind total in the order the
// items are first met: 小单, 小双, 大单, 大双.
void dxdsPass(Run& run) { rangeItemPass(run, kDxDs); }

} // namespace ost::exposure
