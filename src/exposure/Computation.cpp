#include "exposure/Computation.h"

#include "exposure/Run.h"
#include "model/Names.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "store/SettingsStore.h"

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
    if (!(rowsOnlyAppended() || takeUpBeforeTouched()) || !readsTheSame(odds)) {
        tally = PassTally{};
        tally.generation = mirror.generation();
        tally.customer = customView ? st.CusName : QString();
        tally.sxRHm = st.bolSxRHm;
        tally.ign49 = st.bolIgn49;
        firstLeg = mirror.lastTouched();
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

// Rows removed or changed in place only at or beyond the count kept before the
// last rows counted leave the rows before it as they were: the tally goes back
// to that count, and the run counts on from there as if every row were counted,
// keeping the count up to the rows touched.
bool Run::takeUpBeforeTouched()
{
    const auto touched = mirror.touchedSince(tally.generation);
    if (!touched)
        return false;
    for (int t = 0; t < kStakeTables; ++t) {
        const std::size_t counted = tally.before.rows[std::size_t(t)];
        if (counted > (*touched)[std::size_t(t)] || counted > mirror.rowCount(StakeTable(t)))
            return false;
    }
    static_cast<PassCount&>(tally) = tally.before;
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
    zodiacPass(run);
    duoXiaoPass(run);
    rangePass(run, ItemKind::Danshuang);
    rangePass(run, ItemKind::Daxiao);
    rangePass(run, ItemKind::DxDs);
    rangePass(run, ItemKind::Hedanshuang);
    for (int t = 0; t < kStakeTables; ++t)
        run.tally.rows[std::size_t(t)] = std::min(run.end[std::size_t(t)], run.mirror.rowCount(StakeTable(t)));
}

bool rowsToCount(const Run& run)
{
    for (int t = 0; t < kStakeTables; ++t)
        if (run.tally.rows[std::size_t(t)] < run.mirror.rowCount(StakeTable(t)))
            return true;
    return false;
}

} // namespace

// Every pass over the rows not counted yet, whatever the kind boxes say. The
// count before them is kept when there are any; after rows were touched in
// place the rows before those touched are counted first, and that count is kept.
void countRows(Run& run)
{
    if (run.firstLeg) {
        run.end = *run.firstLeg;
        countUpToEnd(run);
        run.end.fill(StakeMirror::kUntouched);
        run.tally.before = run.tally;
    } else if (rowsToCount(run)) {
        run.tally.before = run.tally;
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

// Totals over the ticked kinds and the stakes returned when 49 is void. The
// rebate total is a Long rounded at every addition, so the order matters.
void totals(Run& run)
{
    const ComputationState& st = run.st;
    Exposure& e = run.e;
    struct Step {
        bool on;
        double stake;
        float rebate;
    };
    auto tm = [&](bool on, int type) { return Step{on, e.TmTypeXiazhu[type], e.TmTypeHuishui[type]}; };
    auto add = [&](const Step& s, double& stake, std::int64_t& rebate) {
        if (!s.on)
            return;
        stake += s.stake;
        addLong(rebate, s.rebate);
    };

    // a: the special-number rows of 特码 start the totals.
    e.XiazhuSum = 0;
    e.HuishuiSum = 0;
    if (st.bolChkTm) {
        e.XiazhuSum = e.TmTypeXiazhu[0];
        addLong(e.HuishuiSum, e.TmTypeHuishui[0]);
    }

    // The void-49 sums, in the same order in both views.
    e.Xiazhu49 = 0;
    e.Huishui49 = 0;
    if (st.bolIgn49) {
        const Step void49[] = {
            tm(st.bolChkSx, 1),
            tm(st.bolChkDx, 3),
            tm(st.bolChkDxDs, 8),
            tm(st.bolChkDs, 4),
            tm(st.bolChkHeds, 5),
            {st.bolChkDx, double(e.XiazhuDxSum), e.HuishuiDx},
            {st.bolChkDxDs, double(e.XiazhuDxdsSum), e.HuishuiDxds},
            {st.bolChkDs, double(e.XiazhuDsSum), e.HuishuiDs},
            {st.bolChkHeds, double(e.XiazhuHedsSum), e.HuishuiHeds},
            {st.bolChkDuoXiao, double(e.XiazhuDuoXiaoSum), e.HuishuiDuoXiao},
        };
        for (const Step& s : void49)
            add(s, e.Xiazhu49, e.Huishui49);
    }

    // b..r: the other kinds.
    const Step b = tm(st.bolChkSx, 1), c = tm(st.bolChkBs, 2), d = tm(st.bolChkBsDs, 6),
               e7 = tm(st.bolChkBsDx, 7), f = tm(st.bolChkDx, 3), g = tm(st.bolChkDxDs, 8),
               h = tm(st.bolChkDs, 4), i = tm(st.bolChkHeds, 5);
    const Step j{st.bolChkBs, double(e.XiazhuBsSum), e.HuishuiBs};
    const Step k{st.bolChkBsDs, double(e.XiazhuBsdsSum), e.HuishuiBsds};
    const Step l{st.bolChkBsDx, double(e.XiazhuBsdxSum), e.HuishuiBsdx};
    const Step m{st.bolChkSx && !st.bolSxRHm, double(e.XiazhuSxSum), e.HuishuiSx};
    const Step n{st.bolChkDx, double(e.XiazhuDxSum), e.HuishuiDx};
    const Step o{st.bolChkDxDs, double(e.XiazhuDxdsSum), e.HuishuiDxds};
    const Step p{st.bolChkDs, double(e.XiazhuDsSum), e.HuishuiDs};
    const Step q{st.bolChkHeds, double(e.XiazhuHedsSum), e.HuishuiHeds};
    const Step r{st.bolChkDuoXiao, double(e.XiazhuDuoXiaoSum), e.HuishuiDuoXiao};
    // The current customer's view adds the colour kinds last.
    const Step* overall[] = {&b, &c, &d, &e7, &f, &g, &h, &i, &j, &k, &l, &m, &n, &o, &p, &q, &r};
    const Step* custom[] = {&b, &f, &g, &h, &i, &m, &n, &o, &p, &q, &r, &c, &d, &e7, &j, &k, &l};
    for (const Step* s : run.customView ? custom : overall)
        add(*s, e.XiazhuSum, e.HuishuiSum);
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

void compute(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db,
             bool customView)
{
    Run run(st, mirror, settings, db, customView);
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
    compute(st, mirror, settings, db, false);
}

void JisuanCustom(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db)
{
    compute(st, mirror, settings, db, true);
}

} // namespace ost
