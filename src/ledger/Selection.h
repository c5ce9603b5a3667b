#pragma once
// The selection for the next posting and the entry settings that go with it,
// with the item kinds of the board that index its flags and marks.

#include "model/Items.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace ost {

struct Selection {
    std::array<bool, 50> bolSltNum{};     // numbers 1..49
    std::int16_t nSltNum = 0;             // count of selected numbers
    std::array<bool, 13> bolSltSx{};      // zodiac positions 1..12
    std::array<bool, 4> bolSltBs{};       // 1 红, 2 蓝, 3 绿
    std::array<bool, 7> bolSltBsds{};     // 1 红单 .. 6 绿双
    std::array<bool, 7> bolSltBsdx{};     // 1 红小 .. 6 绿大
    std::array<bool, 5> bolSltDxds{};     // 1 大单, 2 大双, 3 小单, 4 小双
    std::array<bool, 3> bolSltDx{};       // 1 大, 2 小
    std::array<bool, 3> bolSltDs{};       // 1 单, 2 双
    std::array<bool, 3> bolSltHeds{};     // 1 和单, 2 和双
    std::array<bool, 7> bolSltDuoXiao{};  // 4肖, 5肖, 6肖 at 4..6
    std::array<bool, 5> bolSltPtlx{};     // 2, 3, 4 linked zodiacs at 2..4
    bool bolSltPtx = false;               // a 平特肖 bet
    std::int16_t PtxIdx = 0;              // its zodiac position, 0 until chosen
    QString strXuanzhe;                   // the selection text

    // Zodiac pickers.
    std::int16_t DuoXiaoKind = 0;
    std::int16_t PtlKind = 0;
    std::array<std::array<std::int16_t, 7>, 7> DuoXiaoSx{}; // (4..6, 1..n) positions, ascending
    std::array<QString, 7> DuoXiaoBeiZhu;                   // 4..6
    std::array<std::array<std::int16_t, 5>, 5> PtlSx{};     // (2..4, 1..n) positions, circular order
    std::array<QString, 5> PtlBeiZhu;                       // 2..4
    bool bolSxCancel = false;

    // What the board shows of the selection; the window redraws from these.
    struct Marks {
        std::array<bool, 50> chkNum{};     // ticks of the number tiles 1..49
        std::array<bool, 13> lblSx{};
        std::array<bool, 4> lblBs{};
        std::array<bool, 7> lblBsds{};
        std::array<bool, 7> lblBsDX{};
        std::array<bool, 5> lblDxDs{};
        std::array<bool, 3> lblDx{};
        std::array<bool, 3> lblDs{};
        std::array<bool, 3> lblHeDs{};
        std::array<bool, 7> lblDuoXiao{};  // 4..6
        std::array<bool, 5> lblPtlXiao{};  // 2..4
        bool lblPtx = false;
        bool lblPtXiao = false;
        bool operator==(const Marks&) const = default;
    } marks;
    QString ptxCaption = QStringLiteral("平特肖"); // caption of the 平特肖 label

    bool operator==(const Selection&) const = default;
};

// The item labels of the board that toggle one flag each.
enum class BoardItem {
    Sx,   // lblSx / lblSxJin, zodiac positions 1..12
    Bs,   // lblBs 1..3
    Bsds, // lblBsds 1..6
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

// The colour or range kind of the item table that a board kind stakes (Sx: none).
std::optional<ItemKind> itemKindOf(BoardItem item);

// The item names as the selection text shows them ("红", "红单" …; index 0 empty;
// empty for Sx, whose names follow the year).
const QStringList& itemNames(BoardItem item);

// Clears every flag, the count and the marks; the selection text stays.
void clearSelection(Selection& sel);

// What the confirm guard was set on: the selection and the amount box then. A
// confirm is refused only while both are still the same.
struct GuardedBet {
    Selection sel;
    QString amount;
    bool operator==(const GuardedBet&) const = default;
};

// The per-kind divisors of the stake: the keypad's count of chosen items of
// each kind under "每项" (1 otherwise, and always 1 on the fill-in sheet); the
// amount menu reads those of 波色单双 and 波色大小 as the last confirm left them.
struct ItemDivisors {
    std::int16_t nBs = 1, nBsds = 1, nBsdx = 1, nSx = 1, nDxds = 1, nDx = 1, nDs = 1, nHeds = 1, nDuo = 1;
    bool operator==(const ItemDivisors&) const = default;
};

// The stake and entry settings of the keypad, the keyboard and the sheet.
struct StakeEntry {
    std::int32_t Jine = 0;     // stake in whole units, negative in sell mode
    bool bolMeixiang = false;  // the option "每项" is chosen (false: "每码")
    bool bolTuma = false;      // " 卖出(吐码)" is chosen
    ItemDivisors divisors{0, 0, 0, 0, 0, 0, 0, 0, 0}; // as the last confirm counted them (none before one)
    bool bolQueren = false;    // confirm guard
    GuardedBet guarded;        // what the guard was set on
    QStringList guardedSheet;  // and the fill-in sheet's boxes when its confirm set it
    std::int32_t InNum = 0;    // keyboard accumulator
    bool bolInNum = false;     // keyboard in the number phase
    bool bolInJine = false;    // keyboard in the amount phase
    QString BetTime;           // time string of the last posting

    // The main window's entry controls as they stand.
    QString Text2;             // the amount box
    bool chkMeima = true;      // the box "每码" (ticked in the window's design)
    bool chkSanlie = false;    // the box "集合散列"
};

} // namespace ost
