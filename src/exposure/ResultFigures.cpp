// The figures of a run as the main window shows them: the item totals on the
// board, the result statistics, the stake and rebate totals, and the bars.

#include "exposure/Run.h"

#include <cmath>
#include <cstdlib>

namespace ost {

namespace {

QString wholeText(std::int64_t v) { return QString::number(v); }

// A Double with up to fifteen significant digits, a Single with up to seven;
// trailing zeros and a trailing decimal point dropped.
QString doubleText(double v) { return v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15); }
QString singleText(float v) { return v == 0 ? QStringLiteral("0") : QString::number(double(v), 'g', 7); }

// The whole part of a Single, rounded down.
QString floorText(float v) { return singleText(std::floor(v)); }

template <std::size_t N, std::size_t M>
void itemTexts(std::array<QString, N>& labels, const std::array<std::int64_t, M>& stakes, std::size_t from,
               std::size_t to)
{
    for (std::size_t i = from; i <= to; ++i)
        labels[i] = wholeText(stakes[i]);
}

void bars(Exposure& e)
{
    ResultFigures& f = e.fig;
    f.bars = {};
    f.barsDrawn = e.MaxYingli > 0;
    if (!f.barsDrawn)
        return;
    const std::int64_t S = std::max<std::int64_t>(e.MaxYingli, -std::int64_t(e.MinYingli));
    f.barScale = float(S);
    for (std::size_t n = 1; n <= 49; ++n) {
        const std::int64_t r = e.PeiFuNum[n];
        f.bars[n] = {float(std::llabs(r)), r > 0 ? 0x0000FFu : 0xFF0000u};
    }
}

} // namespace

void resultFigures(Run& run)
{
    Exposure& e = run.e;
    ResultFigures& f = e.fig;

    itemTexts(f.lblSxJin, e.XiazhuSx, 1, 12);
    itemTexts(f.lblBs, e.XiazhuBs, 1, 3);
    itemTexts(f.lblBsds, e.XiazhuBsds, 1, 6);
    itemTexts(f.lblBsDX, e.XiazhuBsdx, 1, 6);
    itemTexts(f.lblDx, e.XiazhuDx, 1, 2);
    itemTexts(f.lblDxDs, e.XiazhuDxds, 1, 4);
    itemTexts(f.lblDs, e.XiazhuDs, 1, 2);
    itemTexts(f.lblHeDs, e.XiazhuHeds, 1, 2);
    itemTexts(f.lblDuoXiao, e.XiazhuDuoXiao, 4, 6);
    f.lblPtXiao = wholeText(e.XiazhuPtxSum);
    itemTexts(f.lblPtlXiao, e.XiazhuPtlx, 2, 4);

    f.lblZdlr = QStringLiteral("%1(%2)").arg(wholeText(e.MaxYingli), wholeText(e.MaxYingliNum));
    f.lblZxlr = QStringLiteral("%1(%2)").arg(wholeText(e.MinYingli), wholeText(e.MinYingliNum));
    f.lblPjlr = wholeText(e.AvgYingli);
    f.lblYm = singleText(e.YingMian);
    f.lblCeTotal = wholeText(e.ChaoXianSum);
    f.lblHeji = doubleText(e.XiazhuSum) + u'|' + wholeText(e.XiazhuPtxSum) + u'|' + wholeText(e.XiazhuPtlxSum);
    f.lblHeshui = wholeText(e.HuishuiSum) + u'|' + floorText(e.HuishuiPtx) + u'|' + floorText(e.HuishuiPtlx);

    bars(e);
}

} // namespace ost
