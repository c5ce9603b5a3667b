#pragma once
// The board of the main window without its widgets: the toggles of numbers and
// bet items, the selection text and the two ways of clearing the selection.
// Every handler leaves what the board must show in AppState::sel (flags, marks,
// strXuanzhe, ptxCaption) and calls LedgerView::showSelection().

#include <QString>
#include <QStringList>
#include <Qt>
#include <span>

namespace ost {

class LedgerContext;
struct AppState;
struct Selection;

// The item labels of the board that toggle one flag each.
enum class BoardItem {
    Sx,   // lblSx / lblSxJin, zodiac positions 1..12
    Bs,   // lblBs 1..3
    BsDs, // lblBsDS 1..6
    BsDx, // lblBsDX 1..6
    DxDs, // lblDxDs 1..4
    Dx,   // lblDx 1..2
    Ds,   // lblDs 1..2
    HeDs, // lblHeDs 1..2
};

// The flags and marks of an item kind, indexed as on the board (index 0 unused).
std::span<bool> itemFlags(Selection& sel, BoardItem item);
std::span<const bool> itemFlags(const Selection& sel, BoardItem item);
std::span<bool> itemMarks(Selection& sel, BoardItem item);

// The item names as the selection text shows them ("红", "红单" …; index 0 empty;
// empty for Sx, whose names follow the year).
const QStringList& itemNames(BoardItem item);

// The selection text built from the flags.
QString xuanzheText(const AppState& st);

// Rebuilds strXuanzhe and shows it.
void XuanzheStr(LedgerContext& ledger);

// Opens the amount menu "下注". A posting from it clears the selection and the
// text keeps showing what was posted; a menu dismissed with the selection still
// standing shows the selection as it now is.
void amountMenu(LedgerContext& ledger);

// Clears the selection after a posting: flags, count, marks, the stake and the
// amount box. The selection text stays.
void bolSltQing(LedgerContext& ledger);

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
