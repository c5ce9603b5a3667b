#include "quickpost/QuickPost.h"

#include "model/Numbers.h"
#include "model/Odds.h"
#include "model/Rounding.h"
#include "posting/Addict.h"
#include "posting/Journal.h"
#include "posting/PostingDraft.h"
#include "posting/StakeBlocks.h"
#include "posting/StakeRows.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

namespace ost {

std::int32_t quickAmount(int index)
{
    if (index < 0)
        return 0;
    if (index <= 3)
        return index + 1;
    if (index == 4)
        return 5;
    if (index <= 8)
        return (index - 4) * 10;
    if (index <= 18)
        return (index - 8) * 50;
    if (index <= 23)
        return (index - 18) * 100 + 500;
    if (index <= 32)
        return (index - 23) * 1000 + 1000;
    return 0;
}

const std::array<std::int32_t, kQuickAmountCount>& quickAmounts()
{
    static const auto amounts = [] {
        std::array<std::int32_t, kQuickAmountCount> a{};
        for (int i = 0; i < kQuickAmountCount; ++i)
            a[std::size_t(i)] = quickAmount(i);
        return a;
    }();
    return amounts;
}

namespace {

// The amount menu's journal rows, in its order: the whole amount in every row;
// the colour odd/even, colour big/small, big-small-odd-even and 多肖 rows share
// their batch under the option "每项", the others take a new one each; hefen is
// always "每码", and a 大小单双 row records "每码" as ticked whatever the box says.
// A 平特连肖 row's stake row follows it with the chain's size as its DuoXiao; the
// 平特肖 stake row comes with the other stake rows.
constexpr JournalBatch kNew = JournalBatch::New;
constexpr JournalBatch kPerItem = JournalBatch::SharedPerItem;
constexpr JournalEntrySettings kBoxes = JournalEntrySettings::BoxesAndMeima;
const JournalBlockRule kJournalBeforeDxDsStakes[] = {
    {JournalBlock::Numbers, kNew, JournalEntrySettings::Boxes},
    {JournalBlock::Zodiacs, kNew, kBoxes},
    {JournalBlock::Ptx, kNew, JournalEntrySettings::PtFixed},
    {JournalBlock::Ptlx, kNew, JournalEntrySettings::PtFixed,
     [](PostingDraft& d, int size) { ptlStakeRow(d, size, size); }},
    {JournalBlock::Bsds, kPerItem, kBoxes},
    {JournalBlock::BsDx, kPerItem, kBoxes},
    {JournalBlock::DxDs, kPerItem, JournalEntrySettings::MeimaAlways},
};
// After the 大小单双 stake rows.
const JournalBlockRule kJournalAfterDxDsStakes[] = {
    {JournalBlock::Bs, kNew, kBoxes},
    {JournalBlock::Dx, kNew, kBoxes},
    {JournalBlock::Ds, kNew, kBoxes},
    {JournalBlock::HeDs, kNew, kBoxes},
    {JournalBlock::DuoXiao, kPerItem, JournalEntrySettings::None},
};

// A colour kind: every chosen item at a, or at a \ n for the kinds with an
// item count; its numbers and totals take the same value while a box asks
// for the spread.
void colourRows(PostingDraft& d, ItemKind kind, std::int16_t count)
{
    const Staking& how = d.p.how;
    const std::int32_t a = d.p.amount;
    // No count yet (or a count of no items) would leave the item without a
    // stake while its journal row is written: the item takes the whole amount.
    const std::int32_t v = count >= 1 ? a / count : a;
    ItemAmounts amt{double(v), std::nullopt, std::nullopt};
    if (how.meima || how.sanlie)
        amt.number = amt.total = double(v);
    itemKindRows(d, kind, amt, Number49::Kept);
}

// A range kind: every chosen item and each of its numbers at a; the totals grow
// whether or not the numbers are stored. Only 和单双 leaves 49 out under Ign49.
void rangeRows(PostingDraft& d, ItemKind kind)
{
    const Staking& how = d.p.how;
    const double a = d.p.amount;
    ItemAmounts amt{a, std::nullopt, a};
    if (how.meima || how.sanlie)
        amt.number = a;
    const bool leaves49 = kind == ItemKind::Hedanshuang && how.ign49;
    itemKindRows(d, kind, amt, leaves49 ? Number49::LeftOut : Number49::Kept);
}

// Tema row of Type 0: every chosen number at the whole amount.
void numberRow(PostingDraft& d)
{
    const std::int32_t a = d.p.amount;
    Row r = temaRow(d, TypeTm);
    for (int n = 1; n <= kNumbers; ++n)
        if (d.p.items.bolSltNum[std::size_t(n)]) {
            d.totals.JineNum[std::size_t(n)] += a;
            r.emplace_back(numColumn(n), a);
        }
    d.append(kTema, std::move(r));
}

// The plain zodiac row and its Tema row of Type 1 (number columns under SXRHM).
// Under the box "每码" every number of a chosen position takes a and the
// position's column the total on its numbers (a alone without SXRHM); without
// it every number takes its part of a, rounded toward zero.
void zodiacRows(PostingDraft& d)
{
    const Staking& how = d.p.how;
    const OddsSet& o = d.st.odds;
    const std::int32_t a = d.p.amount;
    const int last = how.ign49 ? 48 : 49; // 49 is of position 1 only without Ign49

    Row own = stakeRow(d);
    addOdds(own, o.peilv[RowSx], o.huishui[RowSx]);
    own.emplace_back(QStringLiteral("peilv5"), o.peilv[RowSx5]);
    own.emplace_back(QStringLiteral("Huishui5"), o.huishui[RowSx5]);
    Row tema = temaRow(d, TypeSx);
    tema.emplace_back(QStringLiteral("Meima"), how.meima);
    tema.emplace_back(QStringLiteral("Sanlie"), how.sanlie);

    for (int z = 1; z <= kZodiacs; ++z) {
        if (!d.p.items.bolSltSx[std::size_t(z)])
            continue;
        const int k = (last - z) / 12 + 1;
        const std::int32_t each = how.meima ? a : a / k;
        forNumbersOfZodiac(z, last, [&](int n) {
            d.totals.JineNum[std::size_t(n)] += each;
            if (how.sxrhm)
                tema.emplace_back(numColumn(n), each);
        });
        addRoundedOrCap(d.totals.JineSx[std::size_t(z)], how.meima ? double(k) * a : a);
        own.emplace_back(QStringLiteral("Sx") + QString::number(z),
                         how.meima && how.sxrhm ? double(k) * a : double(a));
    }
    d.append(kTema, std::move(tema));
    own.emplace_back(QStringLiteral("DuoXiao"), 0);
    own.emplace_back(QStringLiteral("Meima"), !how.meixiang);
    d.append(QStringLiteral("Shengxiao"), std::move(own));
}


} // namespace

void quickRows(PostingDraft& d, const JournalTail& tail)
{
    const ItemDivisors& divisors = d.p.how.divisors;
    JournalRows journal(d, tail, QString::number(d.p.amount));
    journal.write(kJournalBeforeDxDsStakes);
    rangeRows(d, ItemKind::DxDs);
    journal.write(kJournalAfterDxDsStakes);

    numberRow(d);
    colourRows(d, ItemKind::Bose, 1);
    colourRows(d, ItemKind::BoseDx, divisors.nBsdx);
    colourRows(d, ItemKind::BoseDs, divisors.nBsds);
    zodiacRows(d);
    if (d.ptxPosted)
        ptxStakeRow(d);
    rangeRows(d, ItemKind::Daxiao);
    rangeRows(d, ItemKind::Danshuang);
    rangeRows(d, ItemKind::Hedanshuang);
    duoXiaoRows(d, double(d.p.amount));
}

bool mnuXiazhuClick(LedgerContext& ledger, int index) { return mnuXiazhuClick(ledger, index, QDateTime::currentDateTime()); }

bool mnuXiazhuClick(LedgerContext& ledger, int index, const QDateTime& when)
{
    if (index < 0 || index >= kQuickAmountCount || !ledger.view().settleCustomerBox())
        return false;
    const AppState& st = ledger.state();
    Posting p = postingOf(st, EntryPath::AmountMenu);
    p.amount = st.entry.bolTuma ? -quickAmount(index) : quickAmount(index);
    PostingDraft d = newDraft(st, std::move(p), when);
    if (!storePosting(ledger, d, quickRows))
        return false; // the stake field stays as the operator left it
    showPosted(ledger, d.ptxPosted);
    return true;
}

} // namespace ost
