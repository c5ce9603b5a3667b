/*
 * Turns an Exposure into the display texts for numbers 1 to 49, leaving a text empty when its
 * figure is not to be shown, and puts the three sums in slot 50.
 */
#include "display/ExposureTexts.h"

#include "model/Amount.h"

namespace ost {

namespace {
QString whole(std::int64_t v) { return QString::number(v); }

} // namespace

// Fifteen spaces come before the number, e.g. -120 gives fifteen spaces followed by "-120".
QString cellAmountText(std::int64_t amount) { return QString(15, u' ') + whole(amount); }

ExposureTexts exposureTexts(const Exposure& e)
{
    ExposureTexts t;
    for (int n = 1; n <= 49; ++n) {
        t.lblYa[n] = totalText(e.XiazhuNum[n]);
        t.lblKai[n] = e.PeiFuNum[n] == 0 ? QString() : whole(e.PeiFuNum[n]);
        t.lblCe[n] = e.inBreach[n] ? cellAmountText(e.ChaoXian[n]) : QString();
        // Only a negative MaiJinE is shown; zero and positive amounts leave lblMai empty.
        t.lblMai[n] = e.MaiJinE[n] < 0 ? cellAmountText(e.MaiJinE[n]) : QString();
        t.lblMaiPer[n] = e.overXianEPer[n] ? cellAmountText(e.MaiJinEPer[n]) : QString();
    }
    t.lblCe[50] = whole(e.ChaoXianSum);
    t.lblMai[50] = whole(e.MaiSum);
    t.lblMaiPer[50] = whole(e.MaiPerSum);

    return t;
}

} // namespace ost
