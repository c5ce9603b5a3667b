#include "display/ExposureTexts.h"

#include "model/Amount.h"

namespace ost {

namespace {
QString whole(std::int64_t v) { return QString::number(v); }

// Elements from..N-1 of an item array as whole decimal texts.
template <std::size_t N, std::size_t M>
void items(std::array<QString, N>& labels, const std::array<std::int32_t, M>& stakes, std::size_t from = 1)
{
    static_assert(M >= N);
    for (std::size_t i = from; i < N; ++i)
        labels[i] = whole(stakes[i]);
}
} // namespace

QString cellAmountText(std::int32_t amount) { return QString(15, u' ') + whole(amount); }

ExposureTexts exposureTexts(const Exposure& e)
{
    ExposureTexts t;
    for (int n = 1; n <= 49; ++n) {
        t.lblYa[n] = totalText(e.XiazhuNum[n]);
        t.lblKai[n] = e.PeiFuNum[n] == 0 ? QString() : whole(e.PeiFuNum[n]);
        t.lblCe[n] = e.inBreach[n] ? cellAmountText(e.ChaoXian[n]) : QString();
        t.lblMai[n] = e.MaiJinE[n] < 0 ? cellAmountText(e.MaiJinE[n]) : QString();
        t.lblMaiPer[n] = e.overXianEPer[n] ? cellAmountText(e.MaiJinEPer[n]) : QString();
    }
    t.lblCe[50] = whole(e.ChaoXianSum);
    t.lblMai[50] = whole(e.MaiSum);
    t.lblMaiPer[50] = whole(e.MaiPerSum);

    items(t.lblSxJin, e.XiazhuSx);
    items(t.lblBs, e.XiazhuBs);
    items(t.lblBsDS, e.XiazhuBsds);
    items(t.lblBsDX, e.XiazhuBsdx);
    items(t.lblDx, e.XiazhuDx);
    items(t.lblDxDs, e.XiazhuDxds);
    items(t.lblDs, e.XiazhuDs);
    items(t.lblHeDs, e.XiazhuHeds);
    items(t.lblDuoXiao, e.XiazhuDuoXiao, 4);
    t.lblPtXiao = whole(e.XiazhuPtxSum);
    items(t.lblPtlXiao, e.XiazhuPtlx, 2);
    return t;
}

} // namespace ost
