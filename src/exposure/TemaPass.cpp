// The special-number rows: stake and payout per kind code and number, stake and
// rebate per kind code. Every row counts whatever the kind boxes say, except the
// rows of 特码 and of spread zodiacs, which count only while their box is ticked.

#include "exposure/Run.h"
#include "model/Numbers.h"

namespace ost::exposure {

void temaPass(Run& run)
{
    static const int typeCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Type"));
    static const int peilvCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Peilv"));
    static const int huishuiCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Huishui"));
    static const int num1Col = StakeMirror::column(StakeTable::Tema, QStringLiteral("num1"));

    Exposure& e = run.e;
    const bool chkTm = run.st.bolChkTm, chkSx = run.st.bolChkSx;
    run.rows(StakeTable::Tema, [&](const StakeMirror::RowView& r) {
        std::optional<double> type, peilv, huishui;
        for (std::size_t i = 0; i < r.size(); ++i) {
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
        // The number columns follow each other, so the cells come in number order.
        for (std::size_t i = 0; i < r.size(); ++i) {
            const int n = r.col(i) - num1Col + 1;
            if (n < 1 || n > 49)
                continue;
            const double s = r.val(i);
            xiazhu[n] += s;
            e.TmTypeXiazhu[k] += s;
            if (peilv)
                addLong(jiangjin[n], s * *peilv / 100);
            if (huishui)
                addSingle(e.TmTypeHuishui[k], s * *huishui / 100);
        }
    });
}

} // namespace ost::exposure
