#include "posting/StakeBlocks.h"

#include "model/Amount.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "model/Rounding.h"
#include "posting/PostingDraft.h"
#include "posting/StakeRows.h"
#include "ledger/AppState.h"

#include <algorithm>
#include <vector>

namespace ost {

namespace {

QString sxColumn(int z) { return QStringLiteral("Sx") + QString::number(z); }

// The numbers of zodiac position z, with 49 for position 1 while 49 is in play.
std::vector<int> zodiacNumbers(int z, bool with49)
{
    std::vector<int> nums{z, z + 12, z + 24, z + 36};
    if (z == 1 && with49)
        nums.push_back(49);
    return nums;
}

// How the plain zodiac amounts are divided, the first that applies winning.
enum class SxMode {
    PerNumber, // the box "每码" is ticked
    PerItem,   // the option "每项"
    Even,      // option "每码" with the box unticked
};

// The amounts of one chosen zodiac: its column, the share of each of its numbers
// and what its staked total grows by.
struct ZodiacAmounts {
    double column = 0;
    double share = 0;            // already in the amount pattern
    std::vector<double> totalAdds; // added to JineSx in turn
};

ZodiacAmounts zodiacAmounts(const PostingDraft& d, SxMode mode, int z, int nums, bool with49)
{
    const Staking& how = d.p.how;
    const double a = d.p.amount;
    const double n = how.divisors.nSx;
    const QString& pat = d.pattern;
    auto F = [&](double x) { return roundToPattern(x, pat); };
    const bool pos1 = d.p.items.bolSltSx[1] && with49; // position 1 chosen with its five numbers

    ZodiacAmounts out;
    switch (mode) {
    case SxMode::PerNumber:
        out.share = F(a / n);
        out.column = how.sxrhm ? nums * a / n : a / n;
        out.totalAdds.assign(std::size_t(nums), out.share);
        return out;
    case SxMode::PerItem:
        if (pos1 && !how.szty) {
            out.share = F(a / (4 * n + 1));
            out.column = how.sxrhm ? F(nums * a / (4 * n + 1)) : F(a / n);
        } else if (pos1) {
            out.share = F(a / (4 * n));
            out.column = how.sxrhm && z == 1 ? F(5 * a / (4 * n)) : F(a / n);
        } else {
            out.share = F(a / (4 * n));
            out.column = F(a / n);
        }
        break;
    case SxMode::Even:
        out.share = F(a / (n * nums));
        out.column = F(a / n);
        break;
    }
    out.totalAdds.assign(1, F(out.column));
    return out;
}

} // namespace

void duoXiaoRows(PostingDraft& d, std::optional<double> amount)
{
    const Selection& sel = d.p.items;
    for (int s = 4; s <= 6; ++s) {
        if (!sel.bolSltDuoXiao[s])
            continue;
        Row r = stakeRow(d);
        addOdds(r, d.st.odds.DuoXiaoPeilv(s), d.st.odds.DuoXiaoHuishui(s));
        r.emplace_back(QStringLiteral("DuoXiao"), s);
        // Every zodiac of the pick takes the same amount; a place that holds no
        // position (no pick of this size confirmed) names no column.
        if (amount) {
            std::array<bool, 13> written{};
            for (int j = 1; j <= s; ++j) {
                const int p = sel.DuoXiaoSx[s][j];
                if (p < 1 || p > 12 || written[p])
                    continue;
                written[p] = true;
                r.emplace_back(sxColumn(p), *amount);
            }
        }
        d.append(QStringLiteral("Shengxiao"), std::move(r));
    }
}

void duoXiaoBlock(PostingDraft& d)
{
    const int nDuo = d.p.how.divisors.nDuo;
    std::optional<double> amount;
    if (nDuo > 0)
        amount = shareToPattern(d.p.amount, nDuo, d.pattern);
    duoXiaoRows(d, amount);
}

void shengxiaoBlock(PostingDraft& d)
{
    const Staking& how = d.p.how;
    const OddsSet& o = d.st.odds;
    Row own = stakeRow(d);
    addOdds(own, o.peilv[RowSx], o.huishui[RowSx]);
    own.emplace_back(QStringLiteral("peilv5"), o.peilv[RowSx5]);
    own.emplace_back(QStringLiteral("Huishui5"), o.huishui[RowSx5]);

    Row tema;
    if (how.sxrhm) {
        tema = temaRow(d, TypeSx);
        tema.emplace_back(QStringLiteral("Meima"), how.meima);
        tema.emplace_back(QStringLiteral("Sanlie"), how.sanlie);
    }

    const SxMode mode = how.meima      ? SxMode::PerNumber
                        : how.meixiang ? SxMode::PerItem
                                       : SxMode::Even;
    const bool with49 = !how.ign49;
    // A divisor of 0 leaves out every amount computed from it.
    if (how.divisors.nSx > 0) {
        std::vector<std::pair<int, double>> numberShares;
        for (int z = 1; z <= 12; ++z) {
            if (!d.p.items.bolSltSx[z])
                continue;
            const auto nums = zodiacNumbers(z, with49);
            const ZodiacAmounts am = zodiacAmounts(d, mode, z, int(nums.size()), with49);
            own.emplace_back(sxColumn(z), am.column);
            for (int k : nums) {
                d.totals.JineNum[k] += am.share;
                numberShares.emplace_back(k, am.share);
            }
            for (double add : am.totalAdds)
                addRoundedOrCap(d.totals.JineSx[z], add);
        }
        if (how.sxrhm) {
            // The number columns in number order, as the table lays them out.
            std::sort(numberShares.begin(), numberShares.end());
            for (const auto& [k, v] : numberShares)
                tema.emplace_back(numColumn(k), v);
        }
    }

    if (how.sxrhm)
        d.append(kTema, std::move(tema));
    own.emplace_back(QStringLiteral("DuoXiao"), 0);
    own.emplace_back(QStringLiteral("Meima"), !how.meixiang);
    d.append(QStringLiteral("Shengxiao"), std::move(own));
}

void ptxStakeRow(PostingDraft& d)
{
    Row r = stakeRow(d);
    addOdds(r, d.st.odds.peilv[RowPtSx], d.st.odds.huishui[RowPtSx]);
    r.emplace_back(QStringLiteral("Sx") + QString::number(d.p.items.PtxIdx), d.p.amount);
    r.emplace_back(QStringLiteral("DuoXiao"), 0);
    d.append(QStringLiteral("PtShengxiao"), std::move(r));
}

void ptlStakeRow(PostingDraft& d, int size, int duoXiao)
{
    Row r = stakeRow(d);
    addOdds(r, d.st.odds.PtlSxPeilv(size), d.st.odds.PtlSxHuishui(size));
    for (int j = 1; j <= size; ++j)
        r.emplace_back(QStringLiteral("S") + QString::number(j), d.p.items.PtlSx[size][j]);
    r.emplace_back(QStringLiteral("Sx") + QString::number(size), d.p.amount);
    r.emplace_back(QStringLiteral("DuoXiao"), duoXiao);
    d.append(QStringLiteral("PtlShengxiao"), std::move(r));
}

} // namespace ost
