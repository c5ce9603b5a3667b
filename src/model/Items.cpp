/*
 * Maps each number from 1 to kNumbers to an item under each of seven kinds, from a table filled
 * once on first use by itemByRule; itemKindInfo gives a kind's fixed entry and counts49 decides
 * per kind and use.
 */
#include "model/Items.h"

#include <array>
#include <cstdint>

namespace ost {

namespace {

constexpr int kKinds = 7;

// Indexed by ItemKind's value, so the entries must stay in that enum's order, as itemKindInfo and
// itemTable cast between the two.
const std::array<ItemKindInfo, kKinds> kInfo = {{
    {StakeTable::Bose, "Bs", 3, TypeBs, RowBs, true},
    {StakeTable::BoseDs, "Bs", 6, TypeBsds, RowBsds, true},
    {StakeTable::BoseDx, "Bs", 6, TypeBsdx, RowBsDx, true},
    {StakeTable::DxDs, "Dxds", 4, TypeDxds, RowDxDs, false},
    {StakeTable::Daxiao, "Dx", 2, TypeDx, RowDx, false},
    {StakeTable::Danshuang, "Ds", 2, TypeDs, RowDs, false},
    {StakeTable::Hedanshuang, "Heds", 2, TypeHeds, RowHeds, false},
}};

bool big(int n) { return n >= 25; }
bool odd(int n) { return n % 2 == 1; }
bool digitSumOdd(int n) { return (n / 10 + n % 10) % 2 == 1; }

// Items count from 1: DxDs gives 1 for big odd, 2 big even, 3 small odd, 4 small even; 30 is big
// and even, so 1 + 1 = 2. Hedanshuang takes the digit sum: 23 sums to 5, item 1.
int itemByRule(ItemKind k, int n)
{
    const int wave = colourOf(n);
    switch (k) {
    case ItemKind::Bose: return wave + 1;
    case ItemKind::BoseDs: return 2 * wave + (odd(n) ? 1 : 2);
    case ItemKind::BoseDx: return 2 * wave + (big(n) ? 2 : 1);
    case ItemKind::DxDs: return (big(n) ? 1 : 3) + (odd(n) ? 0 : 1);
    case ItemKind::Daxiao: return big(n) ? 1 : 2;
    case ItemKind::Danshuang: return odd(n) ? 1 : 2;
    case ItemKind::Hedanshuang: break;
    }
    return digitSumOdd(n) ? 1 : 2;
}

// The item of every number, built once: the passes look it up after every posting.
using ItemTable = std::array<std::array<std::int8_t, kNumbers + 1>, kKinds>;
const ItemTable& itemTable()
{
    static const ItemTable table = [] {
        ItemTable t{};
        for (int k = 0; k < kKinds; ++k)
            for (int n = 1; n <= kNumbers; ++n)
                t[std::size_t(k)][std::size_t(n)] = std::int8_t(itemByRule(ItemKind(k), n));
        return t;
    }();
    return table;
}

} // namespace

const ItemKindInfo& itemKindInfo(ItemKind k) { return kInfo[std::size_t(k)]; }

int itemOf(ItemKind k, int n)
{
    // Numbers outside 1..kNumbers give 0, no item.
    if (n < 1 || n > kNumbers)
        return 0;
    return itemTable()[std::size_t(k)][std::size_t(n)];
}

// BoseDx counts only for Spread, the other colour kinds always, the rest unless ign49 is set.
bool counts49(ItemKind k, ItemUse use, bool ign49)
{
    if (k == ItemKind::BoseDx)
        return use == ItemUse::Spread;
    if (itemKindInfo(k).colour)
        return true;
    return !ign49;
}

} // namespace ost
