// The special-number rows: stake and payout per kind code and number, stake and
// rebate per kind code. Every row counts whatever the kind boxes say, except the
// rows of 特码 and of spread zodiacs, which count only while their box is ticked.

#include "exposure/Run.h"
#include "model/Numbers.h"

namespace ost::exposure {

namespace {

// The rows already counted when the last run's sums still hold for this one
// (they are then put back in the work area), else 0.
std::size_t resumeTally(Run& run)
{
    Exposure& e = run.e;
    const TemaTally& t = e.temaTally;
    const bool same = t.generation == run.mirror.generation()
                      && t.rows <= run.mirror.rowCount(StakeTable::Tema) && t.customView == run.customView
                      && (!run.customView || t.customer == run.st.CusName) && t.chkTm == run.st.bolChkTm
                      && t.chkSx == run.st.bolChkSx;
    if (!same)
        return 0;
    static_cast<TemaSums&>(e) = t.sums;
    return t.rows;
}

void keepTally(Run& run)
{
    Exposure& e = run.e;
    TemaTally& t = e.temaTally;
    t.generation = run.mirror.generation();
    t.rows = run.mirror.rowCount(StakeTable::Tema);
    t.customView = run.customView;
    t.customer = run.st.CusName;
    t.chkTm = run.st.bolChkTm;
    t.chkSx = run.st.bolChkSx;
    t.sums = e;
}

} // namespace

void temaPass(Run& run)
{
    static const int typeCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Type"));
    static const int peilvCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Peilv"));
    static const int huishuiCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Huishui"));
    static const int num1Col = StakeMirror::column(StakeTable::Tema, QStringLiteral("num1"));
    Q_ASSERT(typeCol < num1Col && peilvCol < num1Col && huishuiCol < num1Col);

    Exposure& e = run.e;
    const bool chkTm = run.st.bolChkTm, chkSx = run.st.bolChkSx;
    const std::size_t from = resumeTally(run);
    run.rows(StakeTable::Tema, [&](const StakeMirror::RowView& r) {
        // A row's cells come in the order of the table's columns: the kind and
        // its odds first, then the numbers in number order.
        std::optional<double> type, peilv, huishui;
        const std::size_t cells = r.size();
        std::size_t i = 0;
        for (; i < cells && r.col(i) < num1Col; ++i) {
            const int c = r.col(i);
            if (c == typeCol)
                type = r.val(i);
            else if (c == peilvCol)
                peilv = r.val(i);
            else if (c == huishuiCol)
                huishui = r.val(i);
        }
        const auto kind = temaKindOf(type);
        if (!kind)
            return; // a row without a kind, or of no such kind, never counts
        if ((*kind == TypeTm && !chkTm) || (*kind == TypeSx && !chkSx))
            return;
        const int k = *kind;
        auto& xiazhu = e.TmXiazhu[k];
        auto& jiangjin = e.TmJiangjin[k];
        double& typeXiazhu = e.TmTypeXiazhu[k];
        float& typeHuishui = e.TmTypeHuishui[k];
        for (; i < cells; ++i) {
            const int n = r.col(i) - num1Col + 1;
            if (n > 49)
                break;
            const double s = r.val(i);
            xiazhu[n] += s;
            typeXiazhu += s;
            if (peilv)
                addLong(jiangjin[n], s * *peilv / 100);
            if (huishui)
                addSingle(typeHuishui, s * *huishui / 100);
        }
    }, from);
    keepTally(run);
}

} // namespace ost::exposure
