// The special-number rows: stake and payout per kind code and number, stake and
// rebate per kind code. Every row counts whatever the kind boxes say: each kind
// code adds only to sums of its own, so the pass counts them all and a run
// leaves out the kinds of an unticked box.

#include "exposure/Run.h"
#include "model/Numbers.h"

namespace ost {

void takeTemaKind(ExposureSums& to, const ExposureSums& from, int type, std::uint64_t numbers)
{
    const auto k = std::size_t(type);
    for (std::size_t n = 0; n < 50; ++n)
        if ((numbers >> n) & 1u) {
            to.TmXiazhu[k][n] = from.TmXiazhu[k][n];
            to.TmJiangjin[k][n] = from.TmJiangjin[k][n];
        }
    to.TmTypeXiazhu[k] = from.TmTypeXiazhu[k];
    to.TmTypeHuishui[k] = from.TmTypeHuishui[k];
}

void temaPass(Run& run)
{
    static const int typeCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Type"));
    static const int peilvCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Peilv"));
    static const int huishuiCol = StakeMirror::column(StakeTable::Tema, QStringLiteral("Huishui"));
    static const int num1Col = StakeMirror::column(StakeTable::Tema, QStringLiteral("num1"));
    Q_ASSERT(typeCol < num1Col && peilvCol < num1Col && huishuiCol < num1Col);

    ExposureSums& e = run.sums;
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
        const int k = *kind;
        if (!run.countsTemaKind(k))
            return; // counted already, or not counted again after an edit
        // After an edit only the numbers whose sums it fed are counted again,
        // beside the kind's totals.
        const std::uint64_t own = run.temaNumbers(k);
        auto& xiazhu = e.TmXiazhu[k];
        auto& jiangjin = e.TmJiangjin[k];
        double& typeXiazhu = e.TmTypeXiazhu[k];
        float& typeHuishui = e.TmTypeHuishui[k];
        for (; i < cells; ++i) {
            const int n = r.col(i) - num1Col + 1;
            if (n > 49)
                break;
            const double s = r.val(i);
            typeXiazhu += s;
            if ((own >> n) & 1u) {
                xiazhu[n] += s;
                if (peilv)
                    addRoundedOrKeep(jiangjin[n], s * *peilv / 100);
            }
            if (huishui)
                addSingle(typeHuishui, s * *huishui / 100);
        }
    });
}

} // namespace ost
