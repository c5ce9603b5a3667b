// The recommended lay-off per number: against the loss limit XianE, by cutting
// every number's equivalent special-number stake down to one level, and against
// the stake limit XianEPer. Priced at the current customer's special-number odds
// and rebate in both views.

#include "exposure/Run.h"

namespace ost {

namespace {

// The level search works on groups of numbers with the same equivalent stake.
// Ranks run 1..49; index 50 is the empty rank after the last.
struct Groups {
    std::array<double, 50> EqStake{};
    std::array<bool, 50> Grouped{};
    std::array<std::int16_t, 50> NumGroup{};
    std::int16_t GroupCount = 0;
    std::array<std::int16_t, 51> GroupSize{};
    std::array<std::array<std::int16_t, 50>, 51> GroupNums{};
    std::array<std::int64_t, 51> GroupValue{};
    std::array<std::int16_t, 51> GroupOrder{};
    std::array<std::int64_t, 52> GroupBelow{};
};

// The level L, or nullopt when the numbers at the top already pay for themselves.
std::optional<std::int64_t> level(const Groups& g, const ComputationState& st, std::int16_t& levelCount)
{
    const double peilv = st.odds.TmPeilv();
    const double P = peilv / 100;
    const double h = st.bolKcHuishui ? st.odds.TmHuishui() / 100.0 : 0.0;
    const double keep = 1 - h;
    const double xianE = st.XianE;
    auto sizeAt = [&](int r) { return g.GroupOrder[r] ? g.GroupSize[g.GroupOrder[r]] : 0; };
    auto valueAt = [&](int r) { return g.GroupOrder[r] ? double(g.GroupValue[g.GroupOrder[r]]) : 0.0; };
    // A level from a divisor that is not above zero would sell more than the
    // stakes; every grouped number is then cut to nothing.
    auto solve = [](double num, double div) -> std::int64_t {
        if (!(div > 0))
            return 0;
        return roundedOrZero(num / div);
    };

    if (g.GroupCount >= 2) {
        int m = 0;
        for (int r = 1; r <= g.GroupCount; ++r) {
            const int s = sizeAt(r);
            const double v = valueAt(r);
            m += s;
            if (keep * (double(g.GroupBelow[r + 1]) + v * m) + xianE > v * peilv / 100) {
                m -= s;
                levelCount = std::int16_t(m);
                return solve(keep * double(g.GroupBelow[r]) + xianE, P - keep * m);
            }
        }
        levelCount = std::int16_t(m);
        return solve(xianE, P - keep * m);
    }
    const int m = g.GroupCount == 1 ? sizeAt(1) : 0;
    levelCount = std::int16_t(m);
    const double div = P - keep * m;
    if (!(div > 0))
        return std::nullopt;
    return roundedOrZero(xianE / div);
}

// Numbers with the same equivalent stake form one group, numbered by its lowest member.
void groupByStake(Groups& g)
{
    for (int n = 1; n <= 49; ++n) {
        if (!(g.EqStake[n] > 0))
            continue;
        int j = 1;
        while (j < n && g.EqStake[j] != g.EqStake[n])
            ++j;
        if (j < n) {
            const int grp = g.NumGroup[j];
            g.GroupNums[grp][++g.GroupSize[grp]] = std::int16_t(n);
            g.Grouped[n] = true;
        } else {
            const int grp = ++g.GroupCount;
            g.NumGroup[n] = std::int16_t(grp);
            g.GroupSize[grp] = 1;
            g.GroupNums[grp][1] = std::int16_t(n);
            g.GroupValue[grp] = roundedOrZero(g.EqStake[n]);
        }
    }
}

// Ranks by descending value; equal values keep group order; a group of value 0
// is never ranked and leaves an empty rank at the end. Below each rank: the
// stake of the ranks from it down.
void rankGroups(Groups& g)
{
    std::array<bool, 51> ranked{};
    for (int r = 1; r <= g.GroupCount; ++r) {
        int best = 0;
        for (int grp = 1; grp <= g.GroupCount; ++grp)
            if (!ranked[grp] && g.GroupValue[grp] > 0
                && (best == 0 || g.GroupValue[grp] > g.GroupValue[best]))
                best = grp;
        g.GroupOrder[r] = std::int16_t(best);
        ranked[best] = best != 0;
    }
    for (int r = g.GroupCount; r >= 1; --r) {
        const int grp = g.GroupOrder[r];
        g.GroupBelow[r] = g.GroupBelow[r + 1]
                          + (grp ? std::int64_t(g.GroupSize[grp]) * g.GroupValue[grp] : 0);
    }
}

// Cuts every number above the level down to it, rank by rank.
void cutToLevel(const Groups& g, std::int64_t L, Exposure& e)
{
    for (int r = 1; r <= g.GroupCount; ++r) {
        const int grp = g.GroupOrder[r];
        for (int k = 1; grp && k <= g.GroupSize[grp]; ++k) {
            const int n = g.GroupNums[grp][k];
            if (!(g.EqStake[n] - L > 0))
                break; // every member has the same equivalent stake
            if (const auto v = toInt64(L - g.EqStake[n]))
                e.MaiJinE[n] = *v;
        }
    }
}

void layOffXianE(Run& run)
{
    const ComputationState& st = run.st;
    Exposure& e = run.e;
    e.MaiJinE.fill(0);
    e.MaiSum = 0;
    e.PaoLevel = 0;
    e.LevelCount = 0;
    // Odds of 0 price no number: nothing to lay off.
    if (st.odds.TmPeilv() == 0)
        return;

    Groups g;
    for (int n = 1; n <= 49; ++n)
        g.EqStake[n] = (double(std::int64_t(e.JiangjinNum[n]) + sxAdj(run, n)) / st.odds.TmPeilv()) * 100;
    groupByStake(g);
    rankGroups(g);
    const auto L = level(g, st, e.LevelCount);
    if (!L)
        return;
    e.PaoLevel = *L;
    cutToLevel(g, *L, e);
    for (int n = 1; n <= 49; ++n)
        if (e.MaiJinE[n] < 0)
            addWholeOrKeep(e.MaiSum, e.MaiJinE[n]);
}

void layOffXianEPer(Run& run)
{
    Exposure& e = run.e;
    e.MaiPerSum = 0;
    for (int n = 1; n <= 49; ++n) {
        const double d = double(run.st.XianEPer) - e.XiazhuNum[n];
        e.overXianEPer[n] = d < 0;
        e.MaiJinEPer[n] = d < 0 ? roundedOrZero(d) : 0;
        addWholeOrKeep(e.MaiPerSum, e.MaiJinEPer[n]);
    }
}

} // namespace

void numberLayOff(Run& run)
{
    layOffXianE(run);
    layOffXianEPer(run);
}

} // namespace ost
