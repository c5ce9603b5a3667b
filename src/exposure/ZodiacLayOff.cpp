// The 平特肖 and 平特连肖 passes: their stake and rebate totals and the lay-off
// they recommend, per zodiac position against PtXianE and per chain of
// consecutive positions against PtlXianE. The lay-off is priced at the current
// customer's odds and rebates in both views; its arithmetic is done in 64 bits.

#include "exposure/Run.h"
#include "model/Numbers.h"

#include <algorithm>
#include <cmath>

namespace ost {

void takePtx(ExposureSums& to, const ExposureSums& from)
{
    static_cast<PtxSums&>(to) = from;
}

void takePtlx(ExposureSums& to, const ExposureSums& from)
{
    static_cast<PtlxSums&>(to) = from;
}

// The 平特肖 lay-off against PtXianE: the stake left on each of the positions cut
// to one equal share, as Exposure keeps it.
void ptxLayOff(Run& run)
{
    Exposure& e = run.e;
    const std::array<std::int64_t, 13>& rebate = run.tally.ptxRebate;
    e.MaiPtx.fill(0);
    for (QString& t : e.MaiPtxText)
        t.clear();

    // Ascending stakes by exchange; equal stakes keep position order.
    std::array<int, 13> pos{};
    std::array<std::int64_t, 13> stake{};
    for (int r = 1; r <= 12; ++r) {
        pos[std::size_t(r)] = r;
        stake[std::size_t(r)] = e.XiazhuPtx[std::size_t(r)];
    }
    for (std::size_t a = 1; a <= 11; ++a)
        for (std::size_t b = a + 1; b <= 12; ++b)
            if (stake[a] > stake[b]) {
                std::swap(stake[a], stake[b]);
                std::swap(pos[a], pos[b]);
            }

    // The five smallest lose, the seven largest win and may carry X between them.
    std::int64_t T = run.st.PtXianE, R = 0;
    for (std::size_t r = 1; r <= 5; ++r) {
        T += stake[r];
        R += rebate[std::size_t(pos[r])];
    }
    const std::int64_t divisor =
        std::int64_t(run.st.odds.peilv[RowPtSx]) + run.st.odds.huishui[RowPtSx] - 100;
    if (divisor <= 0)
        return; // odds that do not pay above the stake: nothing to lay off
    const std::int64_t X = (T - R) * 100 / divisor;

    int i = 6;
    std::int64_t s = 0;
    while (i <= 12 && s + stake[std::size_t(i)] * (13 - i) < X) {
        s += stake[std::size_t(i)];
        ++i;
    }
    if (i == 13)
        return;
    const std::int64_t L = (X - s) / (13 - i);
    for (int r = i; r <= 12; ++r) {
        const std::int64_t sale = stake[std::size_t(r)] - L; // both within the stakes' range
        e.MaiPtx[std::size_t(pos[std::size_t(r)])] = sale;
        e.MaiPtxText[std::size_t(pos[std::size_t(r)])] = QString::number(-sale);
    }
}

// 平特肖 rows: stake per zodiac position, stake and rebate of the kind, and the
// rebate per position that the lay-off reads.
void ptxPass(Run& run)
{
    static const int huishuiCol = StakeMirror::column(StakeTable::PtShengxiao, QStringLiteral("Huishui"));
    static const std::array<int, 13> sxCol = [] {
        std::array<int, 13> c{};
        for (int z = 1; z <= 12; ++z)
            c[std::size_t(z)] = StakeMirror::column(StakeTable::PtShengxiao, QStringLiteral("Sx%1").arg(z));
        return c;
    }();

    ExposureSums& e = run.sums;
    std::array<std::int64_t, 13>& rebate = run.tally.ptxRebate;
    run.rows(StakeTable::PtShengxiao, [&](const StakeMirror::RowView& r) {
        const auto huishui = r.value(huishuiCol);
        std::int64_t t = 0;
        for (std::size_t z = 1; z <= 12; ++z) {
            const auto v = r.value(sxCol[z]);
            if (!v)
                continue;
            addRoundedOrKeep(e.XiazhuPtx[z], *v);
            addRoundedOrKeep(e.XiazhuPtxSum, *v);
            addRoundedOrKeep(t, *v);
            if (huishui)
                addRoundedOrKeep(rebate[z], percentOfStake(*v, *huishui));
        }
        // The row's rebate is taken once, on its stakes added up.
        addRebate(e.HuishuiPtx, double(t), RowPrice{std::nullopt, huishui});
    });
}

// 平特连肖 rows: stake per chain length, stake and rebate of the kind, and the
// stake per chain of consecutive positions that the lay-off reads, which covers
// every customer's rows in both views.
void ptlxPass(Run& run)
{
    static const int huishuiCol = StakeMirror::column(StakeTable::PtlShengxiao, QStringLiteral("Huishui"));
    static const std::array<int, 5> sxCol = [] {
        std::array<int, 5> c{};
        for (int k = 2; k <= 4; ++k)
            c[std::size_t(k)] = StakeMirror::column(StakeTable::PtlShengxiao, QStringLiteral("Sx%1").arg(k));
        return c;
    }();
    static const std::array<int, 5> sCol = [] {
        std::array<int, 5> c{};
        for (int j = 1; j <= 4; ++j)
            c[std::size_t(j)] = StakeMirror::column(StakeTable::PtlShengxiao, QStringLiteral("S%1").arg(j));
        return c;
    }();

    ExposureSums& e = run.sums;
    run.rows(StakeTable::PtlShengxiao, [&](const StakeMirror::RowView& r) {
        const RowPrice price{std::nullopt, r.value(huishuiCol)};
        for (std::size_t k = 2; k <= 4; ++k) {
            const auto v = r.value(sxCol[k]);
            if (!v)
                continue;
            addRoundedOrKeep(e.XiazhuPtlx[k], *v);
            addRoundedOrKeep(e.XiazhuPtlxSum, *v);
            addRebate(e.HuishuiPtlx, *v, price);
        }
    });

    // The stake on each chain of k consecutive positions from z, over the whole
    // table; a chain on which nothing is stored has no total.
    auto& chain = run.tally.chain;
    auto& stored = run.tally.chainStored;
    run.everyCustomersRows(StakeTable::PtlShengxiao, [&](const StakeMirror::RowView& r) {
        std::array<std::optional<double>, 5> p;
        for (std::size_t j = 1; j <= 4; ++j)
            p[j] = r.value(sCol[j]);
        if (!p[1] || !(*p[1] >= 1 && *p[1] <= 12) || *p[1] != std::floor(*p[1]))
            return;
        const int z = int(*p[1]);
        bool follows = true;
        for (std::size_t k = 2; k <= 4 && follows; ++k) {
            const int want = zodiacPosition(z + int(k) - 1); // 12 is followed by 1
            follows = p[k] && *p[k] == want;
            if (!follows)
                break;
            if (const auto v = r.value(sxCol[k])) {
                stored[k][std::size_t(z)] = true;
                chain[k][std::size_t(z)] += *v;
            }
        }
    });
}

// The 平特连肖 lay-off per chain against PtlXianE.
void ptlxLayOff(Run& run)
{
    Exposure& e = run.e;
    const auto& chain = run.tally.chain;
    const auto& stored = run.tally.chainStored;
    for (std::size_t k = 2; k <= 4; ++k) {
        std::int64_t sum = 0;
        const std::int64_t F =
            std::int64_t(run.st.odds.PtlSxPeilv(int(k))) - 100 + run.st.odds.PtlSxHuishui(int(k));
        for (std::size_t z = 1; z <= 12; ++z) {
            std::int64_t& mai = e.MaiPtlx[k][z];
            mai = 0;
            // Odds that do not pay above the stake recommend no lay-off.
            if (F <= 0 || !stored[k][z])
                continue;
            // C adds up stake cells, which the rows in memory hold only when
            // finite (numberOf), so neither it nor the sale is ever NaN (at
            // most an infinity): the clamped rounding stops the sale at the
            // nearest limit.
            const double C = chain[k][z];
            if (C * double(F) / 100 > double(run.st.PtlXianE)) {
                mai = roundedOrClamp(double(std::int64_t(run.st.PtlXianE) * 100) / double(F) - C);
                addWholeOrClamp(sum, mai);
            }
        }
        e.MaiPtlxSum[k] = sum;
        e.MaiPtlxText[k] = e.MaiPtlxSum[k] < 0 ? QString::number(e.MaiPtlxSum[k]) : QString();
    }
}

} // namespace ost
