// The passes over the zodiac tables. Each is one function over its table,
// called in the run's order whatever the kind boxes say: each kind adds only to
// sums of its own, which a run leaves out while its box is unticked.

#include "exposure/Run.h"
#include "model/Numbers.h"

namespace ost {

namespace {

// Column indexes of a table, looked up once.
struct SxColumns {
    std::array<int, 13> sx{}; // Sx1..Sx12
    int duoXiao, meima, peilv, huishui;
    explicit SxColumns(StakeTable t)
    {
        for (int z = 1; z <= 12; ++z)
            sx[std::size_t(z)] = StakeMirror::column(t, QStringLiteral("Sx%1").arg(z));
        duoXiao = StakeMirror::column(t, QStringLiteral("DuoXiao"));
        meima = StakeMirror::column(t, QStringLiteral("Meima"));
        peilv = StakeMirror::column(t, QStringLiteral("Peilv"));
        huishui = StakeMirror::column(t, QStringLiteral("Huishui"));
    }
};

const SxColumns& shengxiaoColumns()
{
    static const SxColumns c(StakeTable::Shengxiao);
    return c;
}

} // namespace

void takeZodiac(ExposureSums& to, const ExposureSums& from)
{
    to.XiazhuSx = from.XiazhuSx;
    to.XiazhuSxSum = from.XiazhuSxSum;
    to.HuishuiSx = from.HuishuiSx;
    to.JiangjinNumSx = from.JiangjinNumSx;
    to.XiazhuNumSx = from.XiazhuNumSx;
}

void takeDuoXiao(ExposureSums& to, const ExposureSums& from)
{
    to.XiazhuDuoXiao = from.XiazhuDuoXiao;
    to.XiazhuDuoXiaoSum = from.XiazhuDuoXiaoSum;
    to.HuishuiDuoXiao = from.HuishuiDuoXiao;
    to.JiangjinNumDuoXiao = from.JiangjinNumDuoXiao;
}

// Plain zodiac rows (Shengxiao, DuoXiao 0): stake per position, and with SXRHM
// off the prize per number, stake and rebate at each row's customer's zodiac odds.
void zodiacPass(Run& run)
{
    const SxColumns& c = shengxiaoColumns();
    ExposureSums& e = run.sums;
    const bool ownOdds = !run.st.bolSxRHm;
    run.rows(StakeTable::Shengxiao, [&](const StakeMirror::RowView& r) {
        const auto duoXiao = r.value(c.duoXiao);
        if (!duoXiao || *duoXiao != 0)
            return;
        // Priced through their numbers, rows count on the board only when they
        // say how they were entered.
        if (!ownOdds && !r.value(c.meima))
            return;
        const StakeMirror::RowCells cells(r);
        std::array<std::optional<double>, 13> stake;
        for (int z = 1; z <= 12; ++z) {
            stake[std::size_t(z)] = cells.value(c.sx[std::size_t(z)]);
            if (stake[std::size_t(z)])
                addRoundedOrKeep(e.XiazhuSx[std::size_t(z)], *stake[std::size_t(z)]);
        }
        if (!ownOdds)
            return;
        const ZodiacOdds& odds = run.zodiacOdds(r.nameId());
        for (int z = 1; z <= 12; ++z) {
            if (!stake[std::size_t(z)])
                continue;
            const double s = *stake[std::size_t(z)];
            if (const auto whole = toInt64(s)) {
                e.XiazhuNumSx[std::size_t(z)] = *whole;
                addWholeOrKeep(e.XiazhuSxSum, *whole);
            }
            const double peilv = z == 1 ? odds.SxPeilv5 : odds.SxPeilv;
            const double huishui = z == 1 ? odds.SxHuishui5 : odds.SxHuishui;
            const double prize = s * peilv / 100;
            forNumbersOfZodiac(z, kNumbers, [&](int n) { addRoundedOrKeep(e.JiangjinNumSx[std::size_t(n)], prize); });
            addSingle(e.HuishuiSx, s * huishui / 100);
        }
    });
}

// 多肖 rows (Shengxiao, DuoXiao 4..6): stake per kind, stake and rebate total,
// prize per number of the chosen zodiacs. A zodiac is chosen where its column
// holds an amount other than zero, so a sold bet lowers every figure.
void duoXiaoPass(Run& run)
{
    const SxColumns& c = shengxiaoColumns();
    ExposureSums& e = run.sums;
    run.rows(StakeTable::Shengxiao, [&](const StakeMirror::RowView& r) {
        const auto duoXiao = r.value(c.duoXiao);
        if (!duoXiao || !(*duoXiao > 0))
            return;
        const StakeMirror::RowCells cells(r);
        const DuoXiaoChoice chosen = duoXiaoChoice([&](int z) { return cells.value(c.sx[std::size_t(z)]); });
        if (!chosen.first)
            return;
        const auto& amount = chosen.amount;
        const double a = amount[std::size_t(chosen.first)];
        const double k = roundHalfEven(*duoXiao);
        if (k >= 4 && k <= 6)
            addRoundedOrKeep(e.XiazhuDuoXiao[std::size_t(k)], a);
        addRoundedOrKeep(e.XiazhuDuoXiaoSum, a);
        if (const auto huishui = cells.value(c.huishui))
            addSingle(e.HuishuiDuoXiao, a * *huishui / 100);
        const auto peilv = cells.value(c.peilv);
        if (!peilv)
            return;
        // Each zodiac chosen pays the same prize on each of its numbers; 49 is
        // paid by no 多肖 bet.
        for (int z = 1; z <= 12; ++z) {
            const double v = amount[std::size_t(z)];
            if (v == 0)
                continue;
            const double prize = v * *peilv / 100;
            forNumbersOfZodiac(z, kNumbers - 1,
                               [&](int n) { addRoundedOrKeep(e.JiangjinNumDuoXiao[std::size_t(n)], prize); });
        }
    });
}

} // namespace ost
