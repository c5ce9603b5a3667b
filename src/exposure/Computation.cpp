#include "exposure/Computation.h"

#include "exposure/Run.h"
#include "model/Kinds.h"
#include "model/Names.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "store/SettingsStore.h"

#include <algorithm>
#include <numeric>
#include <limits>

namespace ost {

namespace {

// The tally of the view: the current customer's in his view, else the overall one.
PassTally& tallyOf(Exposure& e, bool customView) { return customView ? e.tallies.custom : e.tallies.overall; }

ZodiacOdds readZodiacOdds(const SettingsStore& settings, const StakeMirror& mirror, std::int32_t nameId)
{
    // A key that is missing or does not read as a 16-bit whole number, and a
    // row without a name, take the key's default.
    const OddsSet o = nameId < 0 ? OddsSet::defaults() : readOdds(settings, mirror.names()[std::size_t(nameId)]);
    return {o.peilv[RowSx], o.huishui[RowSx], o.peilv[RowSx5], o.huishui[RowSx5]};
}

} // namespace

Run::Run(ComputationState& state, const StakeMirror& m, SettingsStore& s, QSqlDatabase& database, bool custom)
    : st(state), e(state.exp), mirror(m), settings(s), db(database), customView(custom),
      tally(tallyOf(state.exp, custom)), sums(tally.sums)
{
    end.fill(StakeMirror::kUntouched);
    if (customView) {
        const auto& names = mirror.names();
        selected_.assign(names.size(), false);
        if (!st.CusName.isEmpty())
            for (std::size_t i = 0; i < names.size(); ++i)
                selected_[i] = sameCustomer(names[i], st.CusName);
    }
    const quint64 odds = oddsRevision(settings);
    // The zodiac odds are kept by name id, which only rows of the same load share.
    if (!(rowsOnlyAppended() || takeUpEdited() || takeUpBeforeTouched()) || !readsTheSame(odds)) {
        tally = PassTally{};
        tally.generation = mirror.generation();
        tally.customer = customView ? st.CusName : QString();
        tally.sxRHm = st.bolSxRHm;
        tally.ign49 = st.bolIgn49;
        firstLeg = mirror.lastTouched();
        edited.reset();
    }
    tally.oddsRevision = odds;
}

// Whether what the passes read beside the rows is as it was when the tally was
// counted: the switches, the customer of the view and the zodiac odds.
bool Run::readsTheSame(quint64 odds) const
{
    if (tally.sxRHm != st.bolSxRHm || tally.ign49 != st.bolIgn49 || (customView && tally.customer != st.CusName))
        return false;
    // Zodiac rows priced at their customer's odds were priced at the odds then;
    // they are read again only when the settings may have changed.
    if (odds == tally.oddsRevision)
        return true;
    for (auto it = tally.zodiacOdds.cbegin(); it != tally.zodiacOdds.cend(); ++it)
        if (readZodiacOdds(settings, mirror, it.key()) != it.value())
            return false;
    return true;
}

// Whether the rows counted are still the first rows of the mirror.
bool Run::rowsOnlyAppended() const
{
    if (tally.generation != mirror.generation())
        return false;
    for (int t = 0; t < kStakeTables; ++t)
        if (tally.rows[std::size_t(t)] > mirror.rowCount(StakeTable(t)))
            return false;
    return true;
}

const PassCount* Run::keptBefore(const StakeMirror::Positions& touched)
{
    const auto within = [&](const PassCount& c) {
        for (int t = 0; t < kStakeTables; ++t) {
            const std::size_t counted = c.rows[std::size_t(t)];
            if (counted > touched[std::size_t(t)] || counted > mirror.rowCount(StakeTable(t)))
                return false;
        }
        return true;
    };
    auto& kept = tally.kept;
    auto last = std::find_if(kept.rbegin(), kept.rend(), within);
    kept.erase(last.base(), kept.end());
    return kept.empty() ? nullptr : &kept.back();
}

// One edit right after every row was counted, and a count kept before the
// rows it touched: the sums those rows fed go back to that count and their
// rows are counted again from there; every other sum stands, as none of its
// rows was touched.
bool Run::takeUpEdited()
{
    const auto edit = mirror.onlyEditSince(tally.generation);
    if (!edit || edit->countsBefore != tally.rows)
        return false;
    const PassCount* from = keptBefore(edit->from);
    if (!from)
        return false;
    takeSums(tally, *from, edit->fed);
    for (int t = 0; t < kStakeTables; ++t)
        if (edit->from[std::size_t(t)] != StakeMirror::kUntouched)
            tally.rows[std::size_t(t)] = from->rows[std::size_t(t)];
    tally.generation = mirror.generation();
    edited = edit;
    return true;
}

// Rows removed or changed in place only beyond a count kept leave the rows
// before it as they were: the tally goes back to that count, and the run
// counts on from there as if every row were counted, keeping the count up to
// the rows touched.
bool Run::takeUpBeforeTouched()
{
    const auto touched = mirror.touchedSince(tally.generation);
    if (!touched)
        return false;
    const PassCount* from = keptBefore(*touched);
    if (!from)
        return false;
    static_cast<PassCount&>(tally) = *from;
    tally.generation = mirror.generation();
    // The rows up to those touched are counted first: the same change made
    // again takes up from there.
    firstLeg = touched;
    return true;
}

const ZodiacOdds& Run::zodiacOdds(std::int32_t nameId)
{
    if (const auto it = tally.zodiacOdds.constFind(nameId); it != tally.zodiacOdds.constEnd())
        return *it;
    return *tally.zodiacOdds.insert(nameId, readZodiacOdds(settings, mirror, nameId));
}

void takeSums(PassCount& to, const PassCount& from, const StakeMirror::FedSums& sums)
{
    const auto fed = [&sums](StakeTable t) { return (sums.sums & StakeMirror::tableSums(t)) != 0; };
    for (int k = 0; k < 9; ++k)
        if ((sums.sums >> k) & 1u)
            takeTemaKind(to.sums, from.sums, k, sums.numbers[std::size_t(k)]);
    if (fed(StakeTable::Shengxiao))
        takeZodiac(to.sums, from.sums);
    if (sums.sums & StakeMirror::kDuoXiaoSums)
        takeDuoXiao(to.sums, from.sums);
    if (fed(StakeTable::PtShengxiao)) {
        takePtx(to.sums, from.sums);
        to.ptxRebate = from.ptxRebate;
    }
    if (fed(StakeTable::PtlShengxiao)) {
        takePtlx(to.sums, from.sums);
        to.chain = from.chain;
        to.chainStored = from.chainStored;
    }
    for (const ItemKind kind : {ItemKind::Bose, ItemKind::BoseDs, ItemKind::BoseDx, ItemKind::Daxiao, ItemKind::DxDs,
                                ItemKind::Danshuang, ItemKind::Hedanshuang})
        if (fed(itemKindInfo(kind).table))
            takeItemKind(to.sums, from.sums, kind);
}

namespace {

// Every pass over the rows not counted yet up to run.end, whatever the kind boxes say.
void countUpToEnd(Run& run)
{
    temaPass(run);
    colourPass(run, ItemKind::Bose);
    ptxPass(run);
    ptlxPass(run);
    colourPass(run, ItemKind::BoseDs);
    colourPass(run, ItemKind::BoseDx);
    zodiacPasses(run);
    rangePass(run, ItemKind::Danshuang);
    rangePass(run, ItemKind::Daxiao);
    rangePass(run, ItemKind::DxDs);
    rangePass(run, ItemKind::Hedanshuang);
    for (int t = 0; t < kStakeTables; ++t) {
        std::size_t& counted = run.tally.rows[std::size_t(t)];
        const std::size_t upTo = std::min(run.end[std::size_t(t)], run.mirror.rowCount(StakeTable(t)));
        if (upTo > counted) {
            run.tally.rowsCounted += upTo - counted;
            counted = upTo;
        }
    }
}

std::size_t rowsToCount(const Run& run)
{
    std::size_t rows = 0;
    for (int t = 0; t < kStakeTables; ++t)
        rows += run.mirror.rowCount(StakeTable(t)) - std::min(run.mirror.rowCount(StakeTable(t)),
                                                              run.tally.rows[std::size_t(t)]);
    return rows;
}

// Keeps the count as it stands: the latest few, and older ones spread over the rows.
void keepCount(PassTally& tally)
{
    constexpr std::size_t kLatest = 8, kMost = 24;
    auto& kept = tally.kept;
    if (!kept.empty() && kept.back().rows == tally.rows)
        return; // the same rows counted: the same count
    kept.push_back(tally);
    if (kept.size() <= kMost)
        return;
    // The older count whose neighbours lie closest together goes: the
    // others stay spread over the rows.
    const auto weight = [](const PassCount& c) { return std::accumulate(c.rows.begin(), c.rows.end(), std::size_t(0)); };
    auto drop = std::next(kept.begin());
    std::size_t gap = std::numeric_limits<std::size_t>::max();
    auto before = kept.begin(), it = std::next(before);
    for (std::size_t i = 1; i + kLatest < kept.size(); ++i, before = it++)
        if (const std::size_t g = weight(*std::next(it)) - weight(*before); g < gap) {
            gap = g;
            drop = it;
        }
    kept.erase(drop);
}

// Counts every row from none in legs, keeping the count after each, so that
// an edit anywhere finds a count kept not far before it.
void countInLegs(Run& run)
{
    constexpr std::size_t kLegs = 16;
    for (std::size_t leg = 1; leg < kLegs; ++leg) {
        for (int t = 0; t < kStakeTables; ++t)
            run.end[std::size_t(t)] = run.mirror.rowCount(StakeTable(t)) * leg / kLegs;
        countUpToEnd(run);
        keepCount(run.tally);
    }
    run.end.fill(StakeMirror::kUntouched);
}

} // namespace

// Every pass over the rows not counted yet, whatever the kind boxes say. The
// count before them is kept when there are any; after rows were touched in
// place the rows before those touched are counted first, and that count is
// kept; a count from none is made in legs.
void countRows(Run& run)
{
    constexpr std::size_t kRowsForLegs = 4096;
    run.tally.rowsCounted = 0;
    if (run.edited) {
        // The sums behind catch up over the rows there were after the edit;
        // every other one stands. The rows appended since count as any do.
        run.end = run.edited->countsAfter;
        countUpToEnd(run);
        run.end.fill(StakeMirror::kUntouched);
        run.edited.reset();
    }
    const std::size_t rows = rowsToCount(run);
    if (rows > 0) {
        const auto& counted = run.tally.rows;
        const bool fromNone = std::all_of(counted.begin(), counted.end(), [](std::size_t r) { return r == 0; });
        keepCount(run.tally);
        if (fromNone && rows >= kRowsForLegs)
            countInLegs(run);
        if (run.firstLeg) {
            run.end = *run.firstLeg;
            countUpToEnd(run);
            run.end.fill(StakeMirror::kUntouched);
            keepCount(run.tally);
        }
    }
    countUpToEnd(run);
}

// The work area takes the tally's sums; a kind whose box is not ticked adds
// nothing, as when its pass is skipped.
void tickedSums(Run& run)
{
    const ComputationState& st = run.st;
    Exposure& e = run.e;
    static_cast<ExposureSums&>(e) = run.sums;
    if (!st.bolChkTm)
        clearTemaKind(e, TypeTm);
    if (!st.bolChkSx) {
        clearTemaKind(e, TypeSx); // spread zodiacs count with their box
        clearZodiac(e);
    }
    const std::pair<bool, ItemKind> items[] = {
        {st.bolChkBs, ItemKind::Bose},       {st.bolChkBsDs, ItemKind::BoseDs},
        {st.bolChkBsDx, ItemKind::BoseDx},   {st.bolChkDs, ItemKind::Danshuang},
        {st.bolChkDx, ItemKind::Daxiao},     {st.bolChkDxDs, ItemKind::DxDs},
        {st.bolChkHeds, ItemKind::Hedanshuang},
    };
    for (const auto& [ticked, kind] : items)
        if (!ticked)
            clearItemKind(e, kind);
    if (!st.bolChkDuoXiao)
        clearDuoXiao(e);
    if (!st.bolChkPtx)
        clearPtx(e);
    if (!st.bolChkPtlx)
        clearPtlx(e);
}

// Totals over the ticked kinds and the stakes returned when 49 is void, in the
// order of the kinds' tables (model/Kinds.h). The rebate total is a Long rounded
// at every addition, so the order matters.
void totals(Run& run)
{
    const ComputationState& st = run.st;
    Exposure& e = run.e;
    const auto counts = [&st](const KindTotal& k) { return st.counts(k); };
    const auto rows = [&e](int type) {
        return StakeRebate{e.TmTypeXiazhu[std::size_t(type)], e.TmTypeHuishui[std::size_t(type)]};
    };
    const auto addRebate = [](std::int64_t& rebate, double r) { addRoundedOrKeep(rebate, r); };

    // The special-number rows of 特码 start the totals.
    e.XiazhuSum = 0;
    e.HuishuiSum = 0;
    if (st.bolChkTm) {
        e.XiazhuSum = e.TmTypeXiazhu[TypeTm];
        addRoundedOrKeep(e.HuishuiSum, e.TmTypeHuishui[TypeTm]);
    }

    e.Xiazhu49 = 0;
    e.Huishui49 = 0;
    if (st.bolIgn49)
        addKindTotals(e, kReturnedAt49, counts, rows, e.Xiazhu49, e.Huishui49, addRebate);

    addKindTotals(e, run.customView ? kCustomerTotals : kTotals, counts, rows, e.XiazhuSum, e.HuishuiSum,
                  addRebate);
}

// The average result and the share of numbers in profit.
void figures(Run& run)
{
    Exposure& e = run.e;
    e.YingMian = float(double(std::int16_t(e.YingliCount * 100)) / 49.0);
    if (const auto avg = toInt64(double(e.SumYingli) / 49.0))
        e.AvgYingli = *avg;
}

namespace {

// Whose rows a run counts: every customer's, or the current customer's alone.
enum class View { Overall, Custom };

void compute(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db,
             View view)
{
    Run run(st, mirror, settings, db, view == View::Custom);
    countRows(run);
    tickedSums(run);
    // The lay-off of 平特肖 and 平特连肖 is kept while their box is unticked.
    if (st.bolChkPtx)
        ptxLayOff(run);
    if (st.bolChkPtlx)
        ptlxLayOff(run);
    totals(run);
    numberResults(run);
    resultTable(run);
    numberLayOff(run);
    figures(run);
    resultFigures(run);
}

} // namespace

void Jisuan(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db)
{
    compute(st, mirror, settings, db, View::Overall);
}

void JisuanCustom(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db)
{
    compute(st, mirror, settings, db, View::Custom);
}

} // namespace ost
