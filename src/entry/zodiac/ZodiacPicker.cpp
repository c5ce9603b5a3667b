/*
 * Keeps the state of a one-use zodiac picker and handles the board labels that open it. The
 * constructor writes the size into the selection at once. Ticks gather in ticks_[1..12] until
 * finish() sets finished_, and after that further ticks are ignored. confirm() writes the pick and
 * its remark into the selection, while cancel() blanks the remark. finish() records in
 * sel.bolSxCancel whether the pick was cancelled, and runZodiacPicker reads that flag back after
 * the runner returns. labelMouseUp turns the result into the label's chosen flag and mark.
 */
#include "entry/zodiac/ZodiacPicker.h"

#include "customers/Customers.h"
#include "entry/Board.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "model/Numbers.h"

namespace ost {

ZodiacPicker::ZodiacPicker(LedgerContext& ledger, Kind kind, int n) : ledger_(ledger), kind_(kind), n_(n)
{
    // The size is recorded in the shared selection as soon as the picker opens, before any pick is
    // made.
    Selection& sel = ledger_.state().sel;
    (kind_ == Kind::DuoXiao ? sel.DuoXiaoKind : sel.PtlKind) = std::int16_t(n);
}

QString ZodiacPicker::caption(int i) const
{
    return i >= 1 && i <= 12 ? ledger_.state().SxName[std::size_t(i)] : QString();
}

void ZodiacPicker::setTicked(int i, bool on)
{
    // Positions outside 1..12, and any tick after the picker has ended, are ignored.
    if (i >= 1 && i <= 12 && !finished_)
        ticks_[std::size_t(i)] = on;
}

int ZodiacPicker::tickCount() const
{
    int c = 0;
    for (int i = 1; i <= 12; ++i)
        c += ticks_[std::size_t(i)] ? 1 : 0;
    return c;
}

void ZodiacPicker::clear() { ticks_.fill(false); }

void ZodiacPicker::finish(Ending ending)
{
    // Ending clears the ticks, so ticked() reports false for every box afterwards.
    ticks_.fill(false);
    ledger_.state().sel.bolSxCancel = ending == Ending::Cancelled;
    finished_ = true;
}

void ZodiacPicker::cancel()
{
    // Once the picker has ended, cancel does nothing, so an accepted pick keeps its remark and
    // bolSxCancel stays false.
    if (finished_)
        return;
    Selection& sel = ledger_.state().sel;
    if (kind_ == Kind::DuoXiao)
        sel.DuoXiaoBeiZhu[std::size_t(n_)] = QString();
    else
        sel.PtlBeiZhu[std::size_t(n_)] = QString();
    finish(Ending::Cancelled);
}

LinkedOrder linkedOrder(const std::array<bool, 13>& ticks, int n)
{
    // The visit starts after the run that holds position 1, unless that run
    // begins at 1 itself.
    int s = 0;
    // With position 1 ticked, s is 1 plus the number of adjacent ticked pairs among positions
    // 1..n. For example, n=3 with ticks at 1, 2 and 12 gives s=2, so the visit starts at k=3.
    if (ticks[1]) {
        s = 1;
        for (int i = 1; i <= n - 1; ++i)
            if (ticks[std::size_t(i)] && ticks[std::size_t(i + 1)])
                ++s;
        // When position n is ticked too, the visit starts from position 1.
        if (ticks[std::size_t(n)])
            s = 0;
    }
    LinkedOrder out;
    int j = 0;
    // At most twelve steps, stopping once n ticked positions are found, so only places 1..n of pos
    // are written.
    for (int k = s + 1; k <= s + 12 && j < n; ++k) {
        const int p = zodiacPosition(k); // round the wheel of twelve
        if (!ticks[std::size_t(p)])
            continue;
        out.pos[std::size_t(++j)] = p;
        // Any visited position except the last whose next position round the wheel is unticked
        // marks the pick as not contiguous.
        if (j < n && !ticks[std::size_t(zodiacPosition(p + 1))])
            out.contiguous = false;
    }
    return out;
}

bool ZodiacPicker::confirm()
{
    // Refused once ended or unless exactly n boxes are ticked.
    if (finished_ || !okEnabled())
        return false;
    AppState& st = ledger_.state();
    Selection& sel = st.sel;
    const auto n = std::size_t(n_);
    if (kind_ == Kind::DuoXiao) {
        QString remark;
        int j = 0;
        // Ticked positions are stored in increasing order in places 1..n, with the names joined in
        // the same order. For example, n=4 with ticks 2, 5, 7 and 11 stores 2, 5, 7, 11.
        for (int i = 1; i <= 12; ++i)
            if (ticks_[std::size_t(i)]) {
                sel.DuoXiaoSx[n][std::size_t(++j)] = std::int16_t(i);
                remark += st.SxName[std::size_t(i)];
            }
        sel.DuoXiaoBeiZhu[n] = remark;
    } else {
        const LinkedOrder order = linkedOrder(ticks_, n_);
        // When the operator declines, false is returned without finishing, so the ticks stay and
        // the picker is still open.
        if (!order.contiguous
            && !ledger_.prompter().confirm(QStringLiteral("生肖并不连续，是否继续？"),
                                           QStringLiteral("非连续生肖"), MsgIcon::Question))
            return false;
        // The pick is stored only once it is accepted.
        QString remark;
        for (std::size_t j = 1; j <= n; ++j) {
            sel.PtlSx[n][j] = std::int16_t(order.pos[j]);
            remark += st.SxName[std::size_t(order.pos[j])];
        }
        sel.PtlBeiZhu[n] = remark;
    }
    finish(Ending::Accepted);
    return true;
}

// A picker that comes back unfinished was closed with its close box, which
// cancels it.
bool runZodiacPicker(LedgerContext& ledger, ZodiacPicker::Kind kind, int n, const PickerRunner& run)
{
    ZodiacPicker picker(ledger, kind, n);
    // Without a runner the picker stays unfinished, is cancelled, and false comes back.
    if (run)
        run(picker);
    if (!picker.finished())
        picker.cancel();
    // bolSxCancel has just been written by finish() on this picker, whether it was accepted or
    // cancelled.
    return !ledger.state().sel.bolSxCancel;
}

namespace {

// References into the Selection entries for one label's size, so every write lands in the state.
struct KindRefs {
    ZodiacPicker::Kind kind;
    bool& flag;
    bool& mark;
};

void labelMouseUp(LedgerContext& ledger, const KindRefs& k, int n, Qt::MouseButton button,
                  const PickerRunner& run)
{
    AppState& st = ledger.state();
    // The right button always opens the picker, even on an already chosen label and without a
    // customer check. A cancel clears the label; an accept marks it and opens the amount menu.
    if (button == Qt::RightButton) {
        k.flag = true;
        if (!runZodiacPicker(ledger, k.kind, n, run)) {
            // A cancelled pick has no zodiacs to post.
            k.flag = false;
            k.mark = false;
            XuanzheStr(ledger);
            return;
        }
        k.mark = true;
        XuanzheStr(ledger);
        amountMenu(ledger);
        return;
    }
    // A left click on a chosen label unchooses it without opening the picker.
    if (k.flag) {
        k.flag = false;
        k.mark = false;
        XuanzheStr(ledger);
        return;
    }
    // Choosing with the left button needs a current customer.
    if (st.CusName.isEmpty()) {
        showNoCustomer(ledger.prompter());
        return;
    }
    if (!runZodiacPicker(ledger, k.kind, n, run))
        return;
    k.flag = true;
    k.mark = true;
    XuanzheStr(ledger);
}

} // namespace

void lblDuoXiaoMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, const PickerRunner& run)
{
    // Only labels 4..6 exist for 多肖; other n are ignored.
    if (n < 4 || n > 6)
        return;
    Selection& sel = ledger.state().sel;
    labelMouseUp(ledger,
                 {ZodiacPicker::Kind::DuoXiao, sel.bolSltDuoXiao[std::size_t(n)],
                  sel.marks.lblDuoXiao[std::size_t(n)]},
                 n, button, run);
}

void lblPtlXiaoMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, const PickerRunner& run)
{
    // Only labels 2..4 exist for linked zodiacs.
    if (n < 2 || n > 4)
        return;
    Selection& sel = ledger.state().sel;
    labelMouseUp(ledger,
                 {ZodiacPicker::Kind::Linked, sel.bolSltPtlx[std::size_t(n)],
                  sel.marks.lblPtlXiao[std::size_t(n)]},
                 n, button, run);
}

} // namespace ost
