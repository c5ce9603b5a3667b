/*
 * Builds the board's staked-total texts by passing each run total through totalText, array by
 * array and position by position.
 */
#include "display/JineXianshi.h"

#include "model/Amount.h"

namespace ost {

namespace {
template <typename T, std::size_t N>
void fill(std::array<QString, N>& labels, const std::array<T, N>& totals)
{
    // Slot 0 of each array is never written and stays an empty QString.
    for (std::size_t i = 1; i < N; ++i)
        labels[i] = totalText(double(totals[i]));
}
} // namespace

JineTexts jineXianshiTexts(const RunTotals& totals)
{
    JineTexts t;
    fill(t.lblYa, totals.JineNum);
    fill(t.lblSxJin, totals.JineSx);
    fill(t.lblBs, totals.JineBs);
    fill(t.lblDx, totals.JineDx);
    fill(t.lblDs, totals.JineDs);
    fill(t.lblHeDs, totals.JineHeds);
    return t;
}

} // namespace ost
