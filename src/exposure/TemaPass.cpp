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
    static const int num1Col = StakeMirror::column(StakeTable::Tema, QStringLiteral("num1"));
    using Head = StakeMirror::TemaHead;

    ExposureSums& e = run.sums;
    run.temaRows([&](const StakeMirror::RowView& r, const Head& h) {
        // A row's cells come in the order of the table's columns: the kind and
        // its odds first, then the numbers in number order. Its head tells
        // where they stand; a row without a kind, or of no such kind, never
        // counts.
        const auto cell = [&r](std::uint8_t i) {
            return i == Head::kNoCell ? std::nullopt : std::optional<double>(r.val(i));
        };
        const RowPrice price{cell(h.peilv), cell(h.huishui)};
        const auto k = std::size_t(h.kind);
        // After an edit only the numbers whose sums it fed are counted again,
        // beside the kind's totals.
        const std::uint64_t own = run.temaNumbers(h.kind);
        auto& xiazhu = e.TmXiazhu[k];
        auto& jiangjin = e.TmJiangjin[k];
        // The kind's totals are carried through the row's cells apart from
        // the sums of its numbers, which they are never one of.
        double typeXiazhu = e.TmTypeXiazhu[k];
        float typeHuishui = e.TmTypeHuishui[k];
        for (std::size_t i = h.firstNumber; i < r.size(); ++i) {
            const int n = r.col(i) - num1Col + 1;
            if (n > 49)
                break;
            const double s = r.val(i);
            typeXiazhu += s;
            if ((own >> n) & 1u) {
                xiazhu[n] += s;
                addPrize<OutOfRange::Keep>(jiangjin[n], s, price);
            }
            addRebate(typeHuishui, s, price);
        }
        e.TmTypeXiazhu[k] = typeXiazhu;
        e.TmTypeHuishui[k] = typeHuishui;
    });
}

} // namespace ost
