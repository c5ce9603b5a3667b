// The passes over the colour and range item tables. Each is one function over
// its table, called in the run's order whatever the kind boxes say: each kind
// adds only to sums of its own, which a run leaves out while its box is unticked.
//
// Only item rows count: a row posted with "每码" or "集合散列" ticked (or with
// either flag empty) is carried by its Tema row and passed over here. Item bets
// add prizes per number but no stake per number.

#include "exposure/Run.h"
#include "model/Items.h"
#include "model/Kinds.h"
#include "model/Numbers.h"

#include <algorithm>
#include <bit>
#include <span>

namespace ost {

namespace {

// The columns every item table shares, and its item columns 1..items.
struct ItemColumns {
    int meima, sanlie, peilv, huishui;
    std::array<int, 7> item{};
};

ItemColumns columnsOf(StakeTable t, const ItemKindInfo& info)
{
    auto col = [t](const QString& name) { return StakeMirror::column(t, name); };
    ItemColumns c{col(QStringLiteral("Meima")), col(QStringLiteral("Sanlie")),
                  col(QStringLiteral("Peilv")), col(QStringLiteral("Huishui")), {}};
    c.item.fill(-1);
    for (int i = 1; i <= info.items; ++i)
        c.item[std::size_t(i)] = col(QString::fromLatin1(info.column) + QString::number(i));
    return c;
}

// The item of each number 1..49 (0 for none), looked up once per pass.
std::array<std::uint8_t, 50> itemsOf(ItemKind kind)
{
    std::array<std::uint8_t, 50> items{};
    for (int n = 1; n <= kNumbers; ++n)
        items[std::size_t(n)] = std::uint8_t(itemOf(kind, n));
    return items;
}

bool isItemRow(const StakeMirror::RowView& r, const ItemColumns& c)
{
    return isItemBet(r.value(c.meima), r.value(c.sanlie));
}

// The figures of one kind in the work area (Sums: ExposureSums, or const
// ExposureSums to read them): the stake per item beside the figures the
// settlement keeps too (model/Kinds.h).
template <typename Sums>
struct Figures : ItemFigures<Sums> {
    std::span<typename ItemFigures<Sums>::template Like<std::int64_t>> xiazhu; // per item
};
using KindFigures = Figures<ExposureSums>;

template <typename Sums>
Figures<Sums> figuresOf(Sums& e, ItemKind k)
{
    Figures<Sums> f{itemFiguresOf(e, itemKindSums(k).items), {}};
    switch (k) {
    case ItemKind::Bose: f.xiazhu = e.XiazhuBs; break;
    case ItemKind::BoseDs: f.xiazhu = e.XiazhuBsds; break;
    case ItemKind::BoseDx: f.xiazhu = e.XiazhuBsdx; break;
    case ItemKind::Daxiao: f.xiazhu = e.XiazhuDx; break;
    case ItemKind::Danshuang: f.xiazhu = e.XiazhuDs; break;
    case ItemKind::Hedanshuang: f.xiazhu = e.XiazhuHeds; break;
    case ItemKind::DxDs: f.xiazhu = e.XiazhuDxds; break;
    }
    return f;
}

} // namespace

void takeItemKind(ExposureSums& to, const ExposureSums& from, ItemKind kind)
{
    const KindFigures t = figuresOf(to, kind);
    const Figures<const ExposureSums> f = figuresOf(from, kind);
    std::copy(f.xiazhu.begin(), f.xiazhu.end(), t.xiazhu.begin());
    *t.stake = *f.stake;
    *t.rebate = *f.rebate;
    *t.prize = *f.prize;
}

// 波色, 波色单双 and 波色大小 item rows (Bose, BoseDs, BoseDx): stake per item,
// stake and rebate of the kind, prize per number each item pays at. Whether a
// prize at 49 counts in the result is the per-number result's matter.
void colourPass(Run& run, ItemKind kind)
{
    const ItemKindInfo& info = itemKindInfo(kind);
    const StakeTable table = info.table;
    const bool ign49 = run.st.bolIgn49;
    KindFigures f = figuresOf(run.sums, kind);
    const ItemColumns c = columnsOf(table, info);
    // Per item, the numbers it pays at (bit n), found once per pass.
    const auto items = itemsOf(kind);
    std::array<std::uint64_t, 8> pays{};
    for (int n = 1; n <= kNumbers; ++n)
        if (covers(kind, items[std::size_t(n)], n, ItemUse::Pay, ign49))
            pays[items[std::size_t(n)]] |= std::uint64_t(1) << n;

    run.rows(table, [&](const StakeMirror::RowView& r) {
        if (!isItemRow(r, c))
            return;
        const RowPrice price{r.value(c.peilv), r.value(c.huishui)};
        for (int i = 1; i <= info.items; ++i) {
            const auto s = r.value(c.item[std::size_t(i)]);
            if (!s)
                continue; // an empty stake adds nothing anywhere
            addRoundedOrKeep(f.xiazhu[std::size_t(i)], *s);
            addRoundedOrKeep(*f.stake, *s);
            for (std::uint64_t b = pays[std::size_t(i)]; b != 0; b &= b - 1) // numbers in order
                addPrize<OutOfRange::Keep>((*f.prize)[std::size_t(std::countr_zero(b))], *s, price);
            addRebate(*f.rebate, *s, price);
        }
    });
}

// 单双, 大小, 和单双 and 大小单双 item rows (Danshuang, Daxiao, Hedanshuang, DxDs):
// stake per item, stake and rebate of the kind, prize per number of each item.
// They share one walk over the numbers 1..49, each paying its item. Each item's
// stake reaches the kind total at the first number of the item, so the order
// of the numbers decides the order of the additions: 小 before 大, and 小单,
// 小双, 大单, 大双.
void rangePass(Run& run, ItemKind kind)
{
    const ItemKindInfo& info = itemKindInfo(kind);
    const StakeTable table = info.table;
    const bool pays49 = counts49(kind, ItemUse::Pay, run.st.bolIgn49);
    KindFigures f = figuresOf(run.sums, kind);
    const ItemColumns c = columnsOf(table, info);
    const auto items = itemsOf(kind);

    run.rows(table, [&](const StakeMirror::RowView& r) {
        if (!isItemRow(r, c))
            return;
        const RowPrice price{r.value(c.peilv), r.value(c.huishui)};
        std::array<std::optional<double>, 5> s{};
        for (int i = 1; i <= info.items; ++i) {
            s[std::size_t(i)] = r.value(c.item[std::size_t(i)]);
            if (s[std::size_t(i)])
                addRoundedOrKeep(f.xiazhu[std::size_t(i)], *s[std::size_t(i)]);
        }
        std::array<bool, 5> met{};
        for (int n = 1; n <= kNumbers; ++n) {
            const std::size_t i = items[std::size_t(n)];
            if (!s[i])
                continue;
            if (!met[i]) {
                met[i] = true;
                addRoundedOrKeep(*f.stake, *s[i]);
            }
            if (n < kNumbers || pays49)
                addPrize<OutOfRange::Keep>((*f.prize)[std::size_t(n)], *s[i], price);
        }
        for (int i = 1; i <= info.items; ++i)
            if (s[std::size_t(i)])
                addRebate(*f.rebate, *s[std::size_t(i)], price);
    });
}

} // namespace ost
