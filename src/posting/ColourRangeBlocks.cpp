// The stake blocks of the colour and range kinds: 波色, 波色单双, 波色大小, 大小单双,
// 大小, 单双 and 和单双. Each appends its kind's row with the chosen items and a
// Tema row that spreads them onto their numbers; the Tema row is stored only
// while the box "每码" or "集合散列" is ticked.
//
// The kinds share one walk (items in index order, each item's numbers in
// ascending order) and differ in their members, their spread divisor and which
// amount goes where under each box.

#include "posting/StakeBlocks.h"

#include "model/Numbers.h"
#include "model/Odds.h"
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

struct ItemKind {
    const char* table;
    const char* column;   // item columns: column + index
    int items;
    int temaType;
    OddsRow odds;
    bool temaMeimaAlways; // the Tema row records "每码" as ticked whatever the box says
    int base;             // numbers per item that the spread divisor counts
    Rule rule;
    std::int16_t Entry::*divisor;                    // the item divisor n
    std::span<const bool> (*chosen)(const Selection&); // item flags, index 1..items
    // Whether number m belongs to item i as posting spreads it.
    bool (*member)(int i, int m, bool ign49);
    std::span<std::int64_t> (*totals)(RunTotals&);     // item totals (empty: none)
};

std::span<std::int64_t> noTotals(RunTotals&) { return {}; }

// The colour kinds ignore Ign49 (49 is green, odd and big); the range kinds
// leave 49 out under it.
const ItemKind kBose{"Bose", "Bs", 3, TypeBs, RowBs, false, 16, Rule::Bose, &Entry::nBs,
                     [](const Selection& s) -> std::span<const bool> { return s.bolSltBs; },
                     [](int i, int m, bool) { return colourOf(m) == i - 1; },
                     [](RunTotals& t) -> std::span<std::int64_t> { return t.JineBs; }};
const ItemKind kBoseDs{"BoseDs", "Bs", 6, TypeBsds, RowBsDs, true, 8, Rule::BoseDs, &Entry::nBsds,
                       [](const Selection& s) -> std::span<const bool> { return s.bolSltBsds; },
                       [](int i, int m, bool) { return colourOf(m) == (i - 1) / 2 && m % 2 == i % 2; },
                       noTotals};
const ItemKind kBoseDx{"BoseDx", "Bs", 6, TypeBsdx, RowBsDx, true, 8, Rule::BoseDx, &Entry::nBsdx,
                       [](const Selection& s) -> std::span<const bool> { return s.bolSltBsdx; },
                       [](int i, int m, bool) {
                           return colourOf(m) == (i - 1) / 2 && (m >= 25) == (i % 2 == 0);
                       },
                       noTotals};
const ItemKind kDxDs{"DxDs", "Dxds", 4, TypeDxds, RowDxDs, true, 12, Rule::DxDs, &Entry::nDxds,
                     [](const Selection& s) -> std::span<const bool> { return s.bolSltDxds; },
                     [](int i, int m, bool ign49) {
                         return (i <= 2 ? isBig(m, ign49) : isSmall(m, ign49))
                             && (i % 2 == 1 ? isOdd(m, ign49) : isEven(m, ign49));
                     },
                     noTotals};
const ItemKind kDaxiao{"Daxiao", "Dx", 2, TypeDx, RowDx, false, 24, Rule::Range, &Entry::nDx,
                       [](const Selection& s) -> std::span<const bool> { return s.bolSltDx; },
                       [](int i, int m, bool ign49) { return i == 1 ? isBig(m, ign49) : isSmall(m, ign49); },
                       [](RunTotals& t) -> std::span<std::int64_t> { return t.JineDx; }};
const ItemKind kDanshuang{"Danshuang", "Ds", 2, TypeDs, RowDs, false, 24, Rule::Range, &Entry::nDs,
                          [](const Selection& s) -> std::span<const bool> { return s.bolSltDs; },
                          [](int i, int m, bool ign49) { return i == 1 ? isOdd(m, ign49) : isEven(m, ign49); },
                          [](RunTotals& t) -> std::span<std::int64_t> { return t.JineDs; }};
const ItemKind kHedanshuang{"Hedanshuang", "Heds", 2, TypeHeds, RowHeds, false, 24, Rule::Range, &Entry::nHeds,
                            [](const Selection& s) -> std::span<const bool> { return s.bolSltHeds; },
                            [](int i, int m, bool ign49) {
                                return i == 1 ? isHeDan(m, ign49) : isHeShuang(m, ign49);
                            },
                            [](RunTotals& t) -> std::span<std::int64_t> { return t.JineHeds; }};

int memberCount(const ItemKind& k, int i, bool ign49)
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

ItemAmounts amountsFor(const ItemKind& k, const AppState& st, const Divisors& dv)
{
    const double a = st.entry.Jine;
    const QString& pattern = st.JqFormat;
    const bool meima = st.bolMeima, sanlie = st.bolSanlie, szty = st.bolSzty;
    auto F = [&](int divisor) { return share(a, divisor, pattern); };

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
    db::Row own;
    db::Row tema;
};

KindRows openKind(const PostingDraft& d, const ItemKind& k)
{
    const AppState& st = d.st;
    KindRows rows{stakeRow(d), temaRow(d, k.temaType)};
    rows.own.emplace_back(QStringLiteral("Meima"), st.bolMeima);
    rows.own.emplace_back(QStringLiteral("Sanlie"), st.bolSanlie);
    addOdds(rows.own, st.odds.peilv[k.odds], st.odds.huishui[k.odds]);
    rows.tema.emplace_back(QStringLiteral("Meima"), k.temaMeimaAlways || st.bolMeima);
    rows.tema.emplace_back(QStringLiteral("Sanlie"), st.bolSanlie);
    return rows;
}

// The Tema row is stored first (when a box asks for it), the kind's row second.
void closeKind(PostingDraft& d, const ItemKind& k, KindRows rows)
{
    if (d.st.bolMeima || d.st.bolSanlie)
        d.append(kTema, std::move(rows.tema));
    d.append(QString::fromLatin1(k.table), std::move(rows.own));
}

void itemRows(PostingDraft& d, const ItemKind& k, const std::optional<ItemAmounts>& amt, bool ign49)
{
    const auto chosen = k.chosen(d.st.sel);
    KindRows rows = openKind(d, k);
    if (amt) {
        const auto totals = k.totals(d.totals);
        for (int i = 1; i <= k.items; ++i) {
            if (!chosen[std::size_t(i)])
                continue;
            rows.own.emplace_back(QString::fromLatin1(k.column) + QString::number(i), amt->item);
            for (int m = 1; m <= kNumbers; ++m) {
                if (!k.member(i, m, ign49))
                    continue;
                if (amt->number)
                    rows.tema.emplace_back(numColumn(m), *amt->number);
                if (amt->total) {
                    d.totals.JineNum[std::size_t(m)] += *amt->total;
                    if (!totals.empty())
                        addWhole(totals[std::size_t(i)], *amt->total);
                }
            }
        }
    }
    closeKind(d, k, std::move(rows));
}

void itemKindBlock(PostingDraft& d, const ItemKind& k)
{
    const AppState& st = d.st;
    const bool ign49 = d.nMax < kNumbers;
    const auto chosen = k.chosen(st.sel);

    Divisors dv;
    dv.n = st.entry.*k.divisor;
    dv.fixed = k.base * dv.n;
    dv.D = dv.fixed;
    for (int i = 1; i <= k.items; ++i)
        if (chosen[std::size_t(i)])
            dv.D += memberCount(k, i, ign49) - k.base;

    // No share can be formed without an item divisor: the entry paths always
    // give one while an item is chosen, so a kind without one stores no stake.
    std::optional<ItemAmounts> amt;
    if (dv.n >= 1 && dv.D >= 1)
        amt = amountsFor(k, st, dv);
    itemRows(d, k, amt, ign49);
}

const ItemKind& itemKind(ItemKindId id)
{
    switch (id) {
    case ItemKindId::Bose: return kBose;
    case ItemKindId::BoseDs: return kBoseDs;
    case ItemKindId::BoseDx: return kBoseDx;
    case ItemKindId::DxDs: return kDxDs;
    case ItemKindId::Daxiao: return kDaxiao;
    case ItemKindId::Danshuang: return kDanshuang;
    case ItemKindId::Hedanshuang: break;
    }
    return kHedanshuang;
}

} // namespace

void itemKindRows(PostingDraft& d, ItemKindId kind, const std::optional<ItemAmounts>& amounts, bool ign49)
{
    itemRows(d, itemKind(kind), amounts, ign49);
}

void boseBlock(PostingDraft& d) { itemKindBlock(d, kBose); }
void boseDsBlock(PostingDraft& d) { itemKindBlock(d, kBoseDs); }
void boseDxBlock(PostingDraft& d) { itemKindBlock(d, kBoseDx); }
void dxDsBlock(PostingDraft& d) { itemKindBlock(d, kDxDs); }
void daxiaoBlock(PostingDraft& d) { itemKindBlock(d, kDaxiao); }
void danshuangBlock(PostingDraft& d) { itemKindBlock(d, kDanshuang); }
void hedanshuangBlock(PostingDraft& d) { itemKindBlock(d, kHedanshuang); }

} // namespace ost
