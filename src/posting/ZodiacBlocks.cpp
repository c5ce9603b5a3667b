#include "posting/StakeBlocks.h"

#include "model/Numbers.h"
#include "model/Odds.h"
#include "posting/PostingDraft.h"
#include "posting/StakeRows.h"
#include "shell/AppState.h"

namespace ost {

void duoXiaoBlock(PostingDraft& d)
{
    const AppState& st = d.st;
    for (int s = 4; s <= 6; ++s) {
        if (!st.sel.bolSltDuoXiao[s])
            continue;
        db::Row r = stakeRow(d);
        addOdds(r, st.odds.DuoXiaoPeilv(s), st.odds.DuoXiaoHuishui(s));
        r.emplace_back(QStringLiteral("DuoXiao"), s);
        d.append(QStringLiteral("Shengxiao"), std::move(r));
    }
}

void shengxiaoBlock(PostingDraft& d)
{
    const AppState& st = d.st;
    const OddsSet& o = st.odds;
    db::Row own = stakeRow(d);
    addOdds(own, o.peilv[RowSx], o.huishui[RowSx]);
    own.emplace_back(QStringLiteral("peilv5"), o.peilv[RowSx5]);
    own.emplace_back(QStringLiteral("Huishui5"), o.huishui[RowSx5]);

    if (st.bolSxRHm) {
        db::Row tema = temaRow(d, TypeSx);
        tema.emplace_back(QStringLiteral("Meima"), st.bolMeima);
        tema.emplace_back(QStringLiteral("Sanlie"), st.bolSanlie);
        d.append(kTema, std::move(tema));
    }
    own.emplace_back(QStringLiteral("DuoXiao"), 0);
    own.emplace_back(QStringLiteral("Meima"), !st.entry.bolMeixiang);
    d.append(QStringLiteral("Shengxiao"), std::move(own));
}

void ptxStakeRow(PostingDraft& d)
{
    const AppState& st = d.st;
    db::Row r = stakeRow(d);
    addOdds(r, st.odds.peilv[RowPtSx], st.odds.huishui[RowPtSx]);
    r.emplace_back(QStringLiteral("Sx") + QString::number(st.sel.PtxIdx), st.entry.Jine);
    r.emplace_back(QStringLiteral("DuoXiao"), 0);
    d.append(QStringLiteral("PtShengxiao"), std::move(r));
}

void ptlStakeRow(PostingDraft& d, int size)
{
    const AppState& st = d.st;
    db::Row r = stakeRow(d);
    addOdds(r, st.odds.PtlSxPeilv(size), st.odds.PtlSxHuishui(size));
    for (int j = 1; j <= size; ++j)
        r.emplace_back(QStringLiteral("S") + QString::number(j), st.sel.PtlSx[size][j]);
    r.emplace_back(QStringLiteral("Sx") + QString::number(size), st.entry.Jine);
    r.emplace_back(QStringLiteral("DuoXiao"), 0);
    d.append(QStringLiteral("PtlShengxiao"), std::move(r));
}

} // namespace ost
