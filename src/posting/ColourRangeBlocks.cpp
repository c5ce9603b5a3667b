// The stake blocks of the colour and range kinds: 波色, 波色单双, 波色大小, 大小单双,
// 大小, 单双 and 和单双. Each appends its kind's row with the chosen items and a
// Tema row that spreads them onto their numbers; the Tema row is stored only
// while the box "每码" or "集合散列" is ticked.
//
// The kinds share one walk (items in index order, each item's numbers in
// ascending order, the numbers as the item table spreads them) and differ in
// their spread divisor and which amount goes where under each box.

#include "posting/StakeBlocks.h"

#include "model/Items.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "model/Rounding.h"
#include "posting/PostingDraft.h"
#include "posting/StakeRows.h"
#include "ledger/AppState.h"

#include <optional>
#include <span>

namespace ost {

namespace {

// How a kind spreads a chosen item's stake.
enum class Rule {
    Bose,  // colour: item and numbers at a/n under "每码", a/D and a/U under "集合散列" only
    BoseDs, // colour odd/even: a/n under "每码", a/d under "集合散列" only (d = 8n with Szty)
    BoseDx, // colour big/small: a/n under "每码", a/D under "集合散列" only; Szty plays no part
    DxDs,  // the numbers hold a/D under "集合散列", a/n otherwise; every number's total a/n
    Range, // the numbers hold a/n under "每码", a/D under "集合散列" only; totals a/n always
};

// How posting stakes one kind: the table, columns and 49 rule come from the
// item table, the rest is the entry's.
struct ItemBlock {
    ItemKind kind;
    bool temaMeimaAlways; // the Tema row records "每码" as ticked whatever the box says
    Rule rule;
    std::int16_t ItemDivisors::*divisor;             // the item divisor n
    std::span<const bool> (*chosen)(const Selection&); // item flags, index 1..items
    std::span<std::int64_t> (*totals)(RunTotals&);     // item totals (empty: none)

    const ItemKindInfo& info() const { return itemKindInfo(kind); }
    // The numbers per item that the spread divisor counts: the items share 1..48.
    int base() const { return (kNumbers - 1) / info().items; }
    // Whether number m takes a share of item i's stake.
    bool member(int i, int m, bool ign49) const { return covers(kind, i, m, ItemUse::Spread, ign49); }
};

std::span<std::int64_t> noTotals(RunTotals&) { return {}; }

const ItemBlock kBose{ItemKind::Bose, false, Rule::Bose, &ItemDivisors::nBs,
                      [](const Selection& s) -> std::span<const bool> { return s.bolSltBs; },
                      [](RunTotals& t) -> std::span<std::int64_t> { return t.JineBs; }};
const ItemBlock kBoseDs{ItemKind::BoseDs, true, Rule::BoseDs, &ItemDivisors::nBsds,
                        [](const Selection& s) -> std::span<const bool> { return s.bolSltBsds; }, noTotals};
const ItemBlock kBoseDx{ItemKind::BoseDx, true, Rule::BoseDx, &ItemDivisors::nBsdx,
                        [](const Selection& s) -> std::span<const bool> { return s.bolSltBsdx; }, noTotals};
const ItemBlock kDxDs{ItemKind::DxDs, true, Rule::DxDs, &ItemDivisors::nDxds,
                      [](const Selection& s) -> std::span<const bool> { return s.bolSltDxds; }, noTotals};
const ItemBlock kDaxiao{ItemKind::Daxiao, false, Rule::Range, &ItemDivisors::nDx,
                        [](const Selection& s) -> std::span<const bool> { return s.bolSltDx; },
                        [](RunTotals& t) -> std::span<std::int64_t> { return t.JineDx; }};
const ItemBlock kDanshuang{ItemKind::Danshuang, false, Rule::Range, &ItemDivisors::nDs,
                           [](const Selection& s) -> std::span<const bool> { return s.bolSltDs; },
                           [](RunTotals& t) -> std::span<std::int64_t> { return t.JineDs; }};
const ItemBlock kHedanshuang{ItemKind::Hedanshuang, false, Rule::Range, &ItemDivisors::nHeds,
                             [](const Selection& s) -> std::span<const bool> { return s.bolSltHeds; },
                             [](RunTotals& t) -> std::span<std::int64_t> { return t.JineHeds; }};

int memberCount(const ItemBlock& k, int i, bool ign49)
{
    int count = 0;
    for (int m = 1; m <= kNumbers; ++m)
        count += k.member(i, m, ign49) ? 1 : 0;
    return count;
}

struct Divisors {
    int n = 0; // the item divisor
    int D = 0; // the spread divisor: the numbers that the chosen items cover
    int fixed = 0; // base × n, the divisor the switch Szty fixes
};

ItemAmounts amountsFor(const ItemBlock& k, const PostingDraft& d, const Divisors& dv)
{
    const double a = d.p.amount;
    const QString& pattern = d.pattern;
    const bool meima = d.p.how.meima, sanlie = d.p.how.sanlie, szty = d.p.how.szty;
    auto F = [&](int divisor) { return shareToPattern(a, divisor, pattern); };

    ItemAmounts out;
    out.item = F(dv.n);
    switch (k.rule) {
    case Rule::Bose:
    case Rule::BoseDs:
    case Rule::BoseDx:
        if (meima) {
            out.number = out.total = F(dv.n);
        } else if (sanlie) {
            const int itemD = k.rule == Rule::BoseDs && szty ? dv.fixed : dv.D;
            const int numberD = k.rule != Rule::BoseDx && szty ? dv.fixed : dv.D;
            out.item = F(itemD);
            out.number = out.total = F(numberD);
        }
        break;
    case Rule::DxDs:
        out.total = F(dv.n);
        if (sanlie)
            out.number = F(szty ? dv.fixed : dv.D);
        else if (meima)
            out.number = F(dv.n);
        break;
    case Rule::Range:
        out.total = F(dv.n);
        if (meima)
            out.number = F(dv.n);
        else if (sanlie)
            out.number = F(szty ? dv.fixed : dv.D);
        break;
    }
    return out;
}

struct KindRows {
    Row own;
    Row tema;
};

KindRows openKind(const PostingDraft& d, const ItemBlock& k)
{
    const Staking& how = d.p.how;
    const OddsSet& odds = d.st.odds;
    KindRows rows{stakeRow(d), temaRow(d, k.info().temaType)};
    rows.own.emplace_back(QStringLiteral("Meima"), how.meima);
    rows.own.emplace_back(QStringLiteral("Sanlie"), how.sanlie);
    addOdds(rows.own, odds.peilv[k.info().odds], odds.huishui[k.info().odds]);
    rows.tema.emplace_back(QStringLiteral("Meima"), k.temaMeimaAlways || how.meima);
    rows.tema.emplace_back(QStringLiteral("Sanlie"), how.sanlie);
    return rows;
}

// The Tema row is stored first (when a box asks for it), the kind's row second.
void closeKind(PostingDraft& d, const ItemBlock& k, KindRows rows)
{
    if (d.p.how.meima || d.p.how.sanlie)
        d.append(kTema, std::move(rows.tema));
    d.append(stakeTableName(k.info().table), std::move(rows.own));
}

void itemRows(PostingDraft& d, const ItemBlock& k, const std::optional<ItemAmounts>& amt, bool ign49)
{
    const auto chosen = k.chosen(d.p.items);
    KindRows rows = openKind(d, k);
    if (amt) {
        const auto totals = k.totals(d.totals);
        for (int i = 1; i <= k.info().items; ++i) {
            if (!chosen[std::size_t(i)])
                continue;
            rows.own.emplace_back(QString::fromLatin1(k.info().column) + QString::number(i), amt->item);
            for (int m = 1; m <= kNumbers; ++m) {
                if (!k.member(i, m, ign49))
                    continue;
                if (amt->number)
                    rows.tema.emplace_back(numColumn(m), *amt->number);
                if (amt->total) {
                    d.totals.JineNum[std::size_t(m)] += *amt->total;
                    if (!totals.empty())
                        addRoundedOrCap(totals[std::size_t(i)], *amt->total);
                }
            }
        }
    }
    closeKind(d, k, std::move(rows));
}

void itemKindBlock(PostingDraft& d, const ItemBlock& k)
{
    const bool ign49 = d.nMax < kNumbers;
    const auto chosen = k.chosen(d.p.items);

    Divisors dv;
    dv.n = d.p.how.divisors.*k.divisor;
    dv.fixed = k.base() * dv.n;
    dv.D = dv.fixed;
    for (int i = 1; i <= k.info().items; ++i)
        if (chosen[std::size_t(i)])
            dv.D += memberCount(k, i, ign49) - k.base();

    // No share can be formed without an item divisor: the entry paths always
    // give one while an item is chosen, so a kind without one stores no stake.
    std::optional<ItemAmounts> amt;
    if (dv.n >= 1 && dv.D >= 1)
        amt = amountsFor(k, d, dv);
    itemRows(d, k, amt, ign49);
}

const ItemBlock& itemBlock(ItemKind id)
{
    switch (id) {
    case ItemKind::Bose: return kBose;
    case ItemKind::BoseDs: return kBoseDs;
    case ItemKind::BoseDx: return kBoseDx;
    case ItemKind::DxDs: return kDxDs;
    case ItemKind::Daxiao: return kDaxiao;
    case ItemKind::Danshuang: return kDanshuang;
    case ItemKind::Hedanshuang: break;
    }
    return kHedanshuang;
}

} // namespace

void itemKindRows(PostingDraft& d, ItemKind kind, const std::optional<ItemAmounts>& amounts, Number49 n49)
{
    itemRows(d, itemBlock(kind), amounts, n49 == Number49::LeftOut);
}

void boseBlock(PostingDraft& d) { itemKindBlock(d, kBose); }
void boseDsBlock(PostingDraft& d) { itemKindBlock(d, kBoseDs); }
void boseDxBlock(PostingDraft& d) { itemKindBlock(d, kBoseDx); }
void dxDsBlock(PostingDraft& d) { itemKindBlock(d, kDxDs); }
void daxiaoBlock(PostingDraft& d) { itemKindBlock(d, kDaxiao); }
void danshuangBlock(PostingDraft& d) { itemKindBlock(d, kDanshuang); }
void hedanshuangBlock(PostingDraft& d) { itemKindBlock(d, kHedanshuang); }

} // namespace ost
