/*
 * Handles the board's clicks. Each handler changes the flags, counts and tick marks in
 * AppState::sel, rebuilds the selection text with xuanzheText and asks the view to show it. A
 * right click selects an item and opens the amount menu. A left click toggles the item, but only
 * while a customer is chosen.
 */
#include "entry/Board.h"

#include "customers/Customers.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

#include <algorithm>

namespace ost {

namespace {

bool hasCustomer(const AppState& st) { return !st.CusName.isEmpty(); }

enum class NumberPick { Unselected, Selected };

// The other state of number n.
NumberPick flipped(const Selection& sel, int n)
{
    // Reads the flag as it is now, so callers that flip must call this before setNumber.
    return sel.bolSltNum[n] ? NumberPick::Unselected : NumberPick::Selected;
}

// Selects number n (when it is not selected yet) or unselects it, keeping the
// count and the tick in step with the flag.
void setNumber(Selection& sel, int n, NumberPick pick)
{
    const bool selected = pick == NumberPick::Selected;
    // An item already in the wanted state changes nothing. This keeps nSltNum equal to the number
    // of set flags: selecting a number twice leaves a count of 3 at 3, and unselecting it then
    // gives 2.
    if (sel.bolSltNum[n] == selected)
        return;
    sel.bolSltNum[n] = selected;
    sel.nSltNum = std::int16_t(sel.nSltNum + (selected ? 1 : -1));
    sel.marks.chkNum[n] = selected;
}

template <std::size_t N>
bool anyOf(const std::array<bool, N>& flags)
{
    return std::find(flags.begin(), flags.end(), true) != flags.end();
}

bool anySelected(const Selection& sel)
{
    // The Ptx flag is a single bool rather than an array, so it is tested directly.
    return anyOf(sel.bolSltNum) || anyOf(sel.bolSltSx) || anyOf(sel.bolSltBs) || anyOf(sel.bolSltBsds)
        || anyOf(sel.bolSltBsdx) || anyOf(sel.bolSltDxds) || anyOf(sel.bolSltDx) || anyOf(sel.bolSltDs)
        || anyOf(sel.bolSltHeds) || anyOf(sel.bolSltDuoXiao) || anyOf(sel.bolSltPtlx) || sel.bolSltPtx;
}

} // namespace

QString xuanzheText(const AppState& st)
{
    const Selection& sel = st.sel;
    QString s;
    // Indexes start at 1 in every loop; index 0 of each flag array is never read.
    for (int n = 1; n <= 49; ++n)
        if (sel.bolSltNum[n])
            s += u' ' + QString::number(n);
    for (int z = 1; z <= 12; ++z)
        if (sel.bolSltSx[z])
            s += u' ' + st.SxName[z];
    auto items = [&](BoardItem item) {
        const auto flags = itemFlags(sel, item);
        const QStringList& names = itemNames(item);
        for (int i = 1; i < int(flags.size()); ++i)
            if (flags[i])
                s += u' ' + names[i];
    };
    for (auto item : {BoardItem::Bs, BoardItem::BsDs, BoardItem::BsDx, BoardItem::DxDs,
                      BoardItem::Dx, BoardItem::Ds, BoardItem::HeDs})
        items(item);
    for (int k = 4; k <= 6; ++k)
        if (sel.bolSltDuoXiao[k])
            s += QStringLiteral(" %1肖").arg(k);
    // Ptx replaces everything built so far with "平特肖-" and the zodiac name, rather than appending.
    // An index outside 1..12 leaves only "平特肖-". Later Ptlx parts are still appended.
    if (sel.bolSltPtx) {
        const int z = sel.PtxIdx;
        s = QStringLiteral("平特肖-") + (z >= 1 && z <= 12 ? st.SxName[z] : QString());
    }
    for (int k = 2; k <= 4; ++k)
        if (sel.bolSltPtlx[k])
            s += QStringLiteral(" %1连肖").arg(k);
    return s;
}

void XuanzheStr(LedgerContext& ledger)
{
    ledger.state().sel.strXuanzhe = xuanzheText(ledger.state());
    ledger.view().showSelection();
}

void amountMenu(LedgerContext& ledger)
{
    ledger.view().popupAmountMenu();
    // A posting from the menu clears the selection, so the text is rebuilt only when something
    // still stands. Otherwise it keeps showing what was posted.
    if (anySelected(ledger.state().sel))
        XuanzheStr(ledger);
}

void Command7Click(LedgerContext& ledger)
{
    AppState& st = ledger.state();
    // The selection text is cleared here as well, since clearing the selection does not rebuild
    // it.
    clearSelection(st.sel);
    st.sel.strXuanzhe.clear();
    ledger.view().showSelection();
}

void lblNumMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button)
{
    if (n < 1 || n > 49)
        return;
    AppState& st = ledger.state();
    // A right click selects even without a customer. It never unselects, unlike a left click.
    if (button == Qt::RightButton) {
        // Selected like a left click, so that a later keypad posting shares
        // the stake over it too; the amount menu may post it at once.
        setNumber(st.sel, n, NumberPick::Selected);
        XuanzheStr(ledger);
        amountMenu(ledger);
        return;
    }
    // Without a customer a left click is ignored silently. Item labels show a prompt in this case
    // instead.
    if (!hasCustomer(st))
        return;
    setNumber(st.sel, n, flipped(st.sel, n));
    XuanzheStr(ledger);
}

void itemMouseUp(LedgerContext& ledger, BoardItem item, int index, Qt::MouseButton button)
{
    AppState& st = ledger.state();
    auto flags = itemFlags(st.sel, item);
    auto marks = itemMarks(st.sel, item);
    // Index 0 and anything at or past the array's size are ignored.
    if (index < 1 || index >= int(flags.size()))
        return;
    if (button == Qt::RightButton) {
        flags[index] = true;
        marks[index] = true;
        XuanzheStr(ledger);
        amountMenu(ledger);
        return;
    }
    if (!hasCustomer(st)) {
        showNoCustomer(ledger.prompter());
        return;
    }
    flags[index] = !flags[index];
    // The tick follows the new flag, so mark and flag stay equal.
    marks[index] = flags[index];
    XuanzheStr(ledger);
}

void lblPtxMouseUp(LedgerContext& ledger, Qt::MouseButton button)
{
    Selection& sel = ledger.state().sel;
    if (button == Qt::RightButton) {
        sel.bolSltPtx = true;
        sel.marks.lblPtx = true;
        ledger.view().showSelection();
        // The text and caption are built after the zodiac menu closes, so they show the index
        // chosen while it was open.
        ledger.view().popupPtxMenu();
        sel.strXuanzhe = xuanzheText(ledger.state());
        sel.ptxCaption = sel.strXuanzhe;
        ledger.view().showSelection();
        return;
    }
    // A left click only unselects. strXuanzhe is not rebuilt here, so the text keeps its last Ptx
    // content until the next rebuild.
    sel.bolSltPtx = false;
    sel.marks.lblPtx = false;
    ledger.view().showSelection();
}

void mnuPtxClick(LedgerContext& ledger, int position)
{
    // A position outside 1..12 keeps the previous index.
    if (position >= 1 && position <= 12)
        ledger.state().sel.PtxIdx = std::int16_t(position);
}

void lblPtXiaoMouseUp(LedgerContext& ledger, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    amountMenu(ledger);
}

void Command6Click(LedgerContext& ledger)
{
    AppState& st = ledger.state();
    if (!hasCustomer(st))
        return;
    // Each number is flipped through setNumber, so the count follows: with 3 numbers selected, 46
    // are selected afterwards.
    for (int n = 1; n <= 49; ++n)
        setNumber(st.sel, n, flipped(st.sel, n));
    XuanzheStr(ledger);
}

} // namespace ost
