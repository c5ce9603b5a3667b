#include "posting/StakeBlocks.h"

#include "model/Amount.h"
#include "model/Numbers.h"
#include "model/Rounding.h"
#include "posting/PostingDraft.h"
#include "posting/StakeRows.h"

namespace ost {

QString numColumn(int n) { return QStringLiteral("num") + QString::number(n); }

void temaBlock(PostingDraft& d)
{
    const Posting& p = d.p;
    const Selection& sel = p.items;
    Row r = temaRow(d, TypeTm);

    int chosen = 0;
    for (int k = 1; k <= 49; ++k)
        chosen += sel.bolSltNum[k] ? 1 : 0;
    // The stake is shared by the count of numbers the board keeps (nSltNum)
    // whenever it is at least 1, even where it differs from the numbers
    // ticked; only a count below 1 shares it over the numbers ticked.
    const int divisor = sel.nSltNum >= 1 ? sel.nSltNum : chosen;

    if (chosen > 0) {
        const double a = p.how.meima ? roundToPattern(p.amount, d.pattern)
                                     : shareToPattern(p.amount, divisor, d.pattern);
        for (int k = 1; k <= 49; ++k)
            if (sel.bolSltNum[k]) {
                d.totals.JineNum[k] += a;
                r.emplace_back(numColumn(k), a);
            }
    }
    d.append(kTema, std::move(r));
}

void stakeBlocks(PostingDraft& d)
{
    temaBlock(d);
    boseBlock(d);
    boseDsBlock(d);
    boseDxBlock(d);
    dxDsBlock(d);
    duoXiaoBlock(d);
    shengxiaoBlock(d);
    daxiaoBlock(d);
    danshuangBlock(d);
    hedanshuangBlock(d);
}

} // namespace ost
