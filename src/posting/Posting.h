#pragma once
// A posting as a value: what was chosen, at what amount and how it was staked,
// as its entry path read it when it posted (the keypad's confirm, the Enter key
// and the fill-in sheet; the amount menu; the lay-off). The path builds it, the
// row builders take it whole (posting/Addict, quickpost/QuickPost,
// posting/Paoshou), and it is kept with the posting (posting/KeptPostings), so
// that a change of amount (maintenance/AmountChange) makes the very same
// posting again at the new amount instead of reading back how it was made.
// Nothing here reads the shared state but postingOf, which takes what a path
// reads from it.

#include "ledger/Selection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;

// Which rows a posting stores: the keypad's (its confirm, the Enter key and the
// fill-in sheet post alike), the amount menu's, or the lay-off's.
enum class EntryPath : std::uint8_t { Keypad, AmountMenu, LayOff };

// The keypad's divisors of a selection: under "每项" the count of chosen items
// of each kind, else 1 for every kind.
ItemDivisors countedDivisors(const Selection& sel, bool meixiang);

// How a posting was staked: its path and the settings that path read.
struct Staking {
    EntryPath path = EntryPath::Keypad;
    bool meima = true;         // the box "每码"
    bool sanlie = false;       // the box "集合散列"
    bool meixiang = false;     // the option "每项"
    bool ign49 = true;         // the switches Ign49, SXRHM and Szty
    bool sxrhm = true;
    bool szty = true;
    std::int16_t decimals = 0; // the amount precision (TzJq) of the keypad's amounts and shares
    ItemDivisors divisors;
    bool operator==(const Staking&) const = default;
};

// One line of a lay-off: a number, a 平特肖 zodiac or a chain of linked zodiacs,
// sold at its own amount.
struct LayOffSale {
    enum class Kind : std::uint8_t { Number, Ptx, Chain };
    Kind kind = Kind::Number;
    std::int16_t which = 0;  // the number, the zodiac position, or the chain's first position
    std::int16_t size = 0;   // a chain's length, 2..4 (0 otherwise)
    std::int64_t amount = 0; // as stored: negative, a sale
    bool shown = true;       // a number's line has a journal row (not at 0)
    bool operator==(const LayOffSale&) const = default;
};

// Which limit a lay-off brings the book back under: the loss limit also sells
// the 平特肖 zodiacs and the chains (its 平特肖 row is stored with or without one).
enum class LayOffLimit : std::uint8_t { Loss, PerNumber };

struct Posting {
    Staking how;
    std::int32_t amount = 0;        // the stake, negative when selling (none for a lay-off)
    Selection items;                // the chosen items and the board's count of numbers
    std::int16_t year = 0;          // the year whose zodiac names its bet texts carry
    std::vector<LayOffSale> layOff; // a lay-off's lines, in the order it stores them
    LayOffLimit limit = LayOffLimit::Loss; // and the limit it sells down to

    bool operator==(const Posting&) const = default;
};

// The chosen items of a selection alone, as a posting keeps them: the board's
// marks, texts and captions left out.
Selection chosenItems(const Selection& sel);

// The posting the path makes of the shared state as it stands: the selection,
// the stake, the boxes and option, the switches, the precision, the divisors
// and the year. A lay-off's lines are added by the lay-off.
Posting postingOf(const AppState& st, EntryPath path);

// The posting at newAmount where it holds oldAmount: a keypad or amount-menu
// posting of that stake, or every line of a lay-off of that amount (a number
// without a journal row keeps its 0). nullopt when nothing of it holds oldAmount.
std::optional<Posting> atNewAmount(const Posting& p, std::int64_t oldAmount, std::int32_t newAmount);

} // namespace ost
