#pragma once
// The board of the main window without its widgets: the toggles of numbers and
// bet items, the selection text and "清除" (a posting clears the selection
// itself, bolSltQing).
// Every handler leaves what the board must show in AppState::sel (flags, marks,
// strXuanzhe, ptxCaption) and calls LedgerView::showSelection().

#include "ledger/Selection.h"

#include <QString>
#include <Qt>

namespace ost {

class LedgerContext;
struct AppState;

// The selection text built from the flags.
QString xuanzheText(const AppState& st);

// Rebuilds strXuanzhe and shows it.
void XuanzheStr(LedgerContext& ledger);

// Opens the amount menu "下注". A posting from it clears the selection and the
// text keeps showing what was posted; a menu dismissed with the selection still
// standing shows the selection as it now is.
void amountMenu(LedgerContext& ledger);

// "清除": clears the selection and its text.
void Command7Click(LedgerContext& ledger);

// A number control (tile, tick box, result bar, amount or lay-off label) with
// the number n; indexes outside 1..49 (total labels) are ignored.
void lblNumMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button);

// An item label (lblSxJin forwards to Sx).
void itemMouseUp(LedgerContext& ledger, BoardItem item, int index, Qt::MouseButton button);

// The 平特肖 label, its zodiac menu and its total label.
void lblPtxMouseUp(LedgerContext& ledger, Qt::MouseButton button);
void mnuPtxClick(LedgerContext& ledger, int position);
void lblPtXiaoMouseUp(LedgerContext& ledger, Qt::MouseButton button);

// "全码选中(&A)": inverts every number.
void Command6Click(LedgerContext& ledger);

} // namespace ost
