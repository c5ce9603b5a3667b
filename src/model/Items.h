#pragma once
// The colour and range items: 波色, 波色单双, 波色大小, 大小单双, 大小, 单双 and 和单双.
// Each kind divides the numbers 1..49 among its items, so every number belongs
// to exactly one item of every kind; this table says which, names each kind's
// stake table and columns, and states once how 49 counts. The posting spreads
// a stake over an item's numbers with it, the computation and the settlement
// pay an item's numbers with it, and an amount change seeks them with it.

#include "model/Numbers.h"
#include "model/Odds.h"
#include "store/Schema.h"

namespace ost {

// The colour kinds first, then 大小单双 and the range kinds.
enum class ItemKind { Bose, BoseDs, BoseDx, DxDs, Daxiao, Danshuang, Hedanshuang };

// Where a kind is stored, and its codes in the special-number rows and the odds.
struct ItemKindInfo {
    StakeTable table;   // its stake table
    const char* column; // its item columns: column + 1..items
    int items;
    TemaType temaType; // the kind code of its special-number rows
    OddsRow odds;      // its row of the odds table
    bool colour;       // a colour kind (波色, 波色单双, 波色大小)
};
const ItemKindInfo& itemKindInfo(ItemKind k);

// The item of kind k that number n (1..49) belongs to, 1..items; 0 outside 1..49.
// 波色: 红 绿 蓝 by wave (1 red, 2 blue, 3 green). 波色单双 and 波色大小: the wave's
// 单/双 or 小/大, odd columns 单 and 小 (1 红单, 2 红双 … 6 绿双; 1 红小, 2 红大 …).
// 大小单双: 大单, 大双, 小单, 小双. 大小: 大 (25..49), 小. 单双: 单, 双. 和单双: the digit
// sum odd (和单) or even (和双).
int itemOf(ItemKind k, int n);

// What an item's numbers are read for.
enum class ItemUse {
    Spread, // the posting spreads the stake over them (and an amount change seeks them)
    Pay,    // the computation and the settlement pay a prize at each of them
};

// Whether 49 counts among its item's numbers. This is the one place the rule lives:
// - 49 is green, odd and big, and its digit sum 13 is odd;
// - the colour kinds keep 49 whatever Ign49 says, except that no 波色大小 item is
//   paid at 49; the posting still spreads a 绿大 stake over 49, on purpose, so its
//   divisor counts nine numbers;
// - the range kinds and 大小单双 leave 49 out while Ign49 is on: their stakes on it
//   are returned, not paid.
bool counts49(ItemKind k, ItemUse use, bool ign49);

// Whether item i of kind k covers number n for the given use.
inline bool covers(ItemKind k, int i, int n, ItemUse use, bool ign49)
{
    return itemOf(k, n) == i && (n != kNumbers || counts49(k, use, ign49));
}

} // namespace ost
