#pragma once
// The fill-in sheet without its widgets: one amount box per bet item of the
// current customer, its own "每码" and "集合散列" boxes, and "确认上列填单", which
// posts every box holding an amount as a posting of its own. The window keeps
// a FillSheet equal to its boxes, hands it to the functions below and redraws
// the boxes from it afterwards.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace ost {

class LedgerContext;
struct AppState;

// The families of boxes, in the order the confirm visits them.
enum class SheetFamily {
    Num,  // txtInNum 1..49, "码01" .. "码49"
    Sx,   // txtInSx 1..12, the zodiac names
    Bose, // txtInBose 1..3, "红波" "蓝波" "绿波"
    BsDs, // txtInBsDS 1..6
    BsDx, // txtInBsDX 1..6
    DxDs, // txtInDxDs 1..4
    Dx,   // txtInDx 1..2, "码大" "码小"
    Ds,   // txtInDs 1..2, "码单" "码双"
    HeDs, // txtInHeDs 1..2, "和单" "和双"
};

struct FillSheet {
    std::array<QString, 50> num;   // 1..49
    std::array<QString, 13> sx;    // 1..12
    std::array<QString, 4> bose;   // 1..3
    std::array<QString, 7> bsds;   // 1..6
    std::array<QString, 7> bsdx;   // 1..6
    std::array<QString, 5> dxds;   // 1..4
    std::array<QString, 3> dx;     // 1..2
    std::array<QString, 3> ds;     // 1..2
    std::array<QString, 3> heds;   // 1..2
    bool meima = true;   // Check6 "每码", ticked at start
    bool sanlie = false; // Check5 "集合散列"

    // The boxes of a family, index 1..count (index 0 unused).
    std::span<QString> boxes(SheetFamily family);
};

// The tooltip of every amount box.
QString sheetBoxTip();

// The digit limit of a family's boxes (none for 和单/和双: -1).
int sheetDigitLimit(const AppState& st, SheetFamily family);

// "确认上列填单": posts every box whose amount reads as a number other than 0, in
// the sheet's order, each through Addict at the current time (or the given
// moment), and empties the boxes. Nothing is posted while the confirm guard
// holds (no box, no selection and no amount box changed since the last
// confirm). A box whose amount does not fit a stake is refused with a message
// and kept, and a posting that cannot be stored stops the sheet there: that box
// and the boxes after it keep their amounts for a retry.
void fillSheetConfirm(LedgerContext& ledger, FillSheet& sheet);
void fillSheetConfirm(LedgerContext& ledger, FillSheet& sheet, const QDateTime& when);

// The confirm button lost the focus: clears the guard.
void fillSheetLostFocus(LedgerContext& ledger);

// What the box does with a typed key.
enum class SheetKey {
    Pass,    // the character goes into the box
    Drop,    // the character is dropped
    NextBox, // Enter in 码01..码48: the focus moves to the next number box
};

// A key typed in box `index` of a family that holds `length` characters
// (Backspace 8, Enter 13). A full-width digit, point or minus sign counts as
// its ASCII one. A character beyond the family's digit limit is dropped after
// the limit message.
SheetKey fillSheetKeyPress(LedgerContext& ledger, SheetFamily family, int index, QChar key, int length);

// The part of a text that an input method hands to such a box at once (its
// full-width digits, say) that the box takes: each character as if typed in
// turn, up to the family's digit limit (told once).
QString fillSheetCommit(LedgerContext& ledger, SheetFamily family, int index, const QString& text, int length);

} // namespace ost
