/*
 * Checks the tables that decide which of the numbers 1 to kNumbers each betting item covers.
 * numbersOf asks covers about every number in turn and collects the covered ones in ascending
 * order. The cases compare that against hand-written lists for each kind, for paying and
 * spreading, with and without the Ign49 flag. Further tests check that itemOf puts every number
 * under an item in range, that numbers outside the range get item 0, and that itemKindInfo gives
 * the expected table, column, item count and odds row.
 */
#include "model/Items.h"

#include <vector>
#include <gtest/gtest.h>

using namespace ost;

namespace {

// The list comes out ascending because the scan runs upward; for example Danshuang item 2 with
// Spread and no Ign49 yields 2, 4, up to 48, the list a case below expects.
std::vector<int> numbersOf(ItemKind k, int item, ItemUse use, bool ign49)
{
    std::vector<int> out;
    for (int n = 1; n <= kNumbers; ++n)
        if (covers(k, item, n, use, ign49))
            out.push_back(n);
    return out;
}

// The numbers of a few items of every kind, written out: one wrong entry of the
// table, or of the rule for 49, fails here.
TEST(Items, EachItemCoversItsNumbers)
{
    // One item of one kind under one use and Ign49 setting, with the full list of numbers it must
    // cover; a missing or extra number fails the whole comparison.
    struct Case {
        ItemKind kind;
        int item;
        ItemUse use;
        bool ign49;
        std::vector<int> numbers;
    };
    using K = ItemKind;
    const ItemUse spread = ItemUse::Spread, pay = ItemUse::Pay;
    const Case cases[] = {
        // 红波, 蓝波, 绿波; 49 is green whatever Ign49 says.
        {K::Bose, 1, pay, true, {1, 2, 7, 8, 12, 13, 18, 19, 23, 24, 29, 30, 34, 35, 40, 45, 46}},
        {K::Bose, 2, spread, false, {3, 4, 9, 10, 14, 15, 20, 25, 26, 31, 36, 37, 41, 42, 47, 48}},
        {K::Bose, 3, pay, true, {5, 6, 11, 16, 17, 21, 22, 27, 28, 32, 33, 38, 39, 43, 44, 49}},
        // 红单, 绿单, 绿双.
        {K::BoseDs, 1, pay, false, {1, 7, 13, 19, 23, 29, 35, 45}},
        {K::BoseDs, 5, spread, true, {5, 11, 17, 21, 27, 33, 39, 43, 49}},
        {K::BoseDs, 6, pay, false, {6, 16, 22, 28, 32, 38, 44}},
        // 红小, 蓝大, and 绿大: spread over 49, never paid at it.
        {K::BoseDx, 1, pay, false, {1, 2, 7, 8, 12, 13, 18, 19, 23, 24}},
        {K::BoseDx, 4, pay, false, {25, 26, 31, 36, 37, 41, 42, 47, 48}},
        {K::BoseDx, 6, spread, true, {27, 28, 32, 33, 38, 39, 43, 44, 49}},
        {K::BoseDx, 6, pay, false, {27, 28, 32, 33, 38, 39, 43, 44}},
        // 大单 with and without Ign49, 小双.
        {K::DxDs, 1, pay, false, {25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49}},
        {K::DxDs, 1, spread, true, {25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47}},
        {K::DxDs, 4, pay, false, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
        // 大, 小.
        {K::Daxiao, 1, spread, false, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                                       44, 45, 46, 47, 48, 49}},
        {K::Daxiao, 1, pay, true, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                   45, 46, 47, 48}},
        {K::Daxiao, 2, pay, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                    23, 24}},
        // 单 under Ign49, 双.
        {K::Danshuang, 1, pay, true, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41,
                                      43, 45, 47}},
        {K::Danshuang, 2, spread, false, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40,
                                          42, 44, 46, 48}},
        // 和单 (digit sum odd; 49 sums to 13), 和双.
        {K::Hedanshuang, 1, pay, false, {1, 3, 5, 7, 9, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 30, 32, 34, 36, 38,
                                         41, 43, 45, 47, 49}},
        {K::Hedanshuang, 1, spread, true, {1, 3, 5, 7, 9, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 30, 32, 34, 36,
                                           38, 41, 43, 45, 47}},
        {K::Hedanshuang, 2, pay, false, {2, 4, 6, 8, 11, 13, 15, 17, 19, 20, 22, 24, 26, 28, 31, 33, 35, 37, 39, 40,
                                         42, 44, 46, 48}},
    };
    // The message names the table, the item and the flags, so a failure points at the entry to
    // check.
    for (const Case& c : cases)
        EXPECT_EQ(numbersOf(c.kind, c.item, c.use, c.ign49), c.numbers)
            << stakeTableName(itemKindInfo(c.kind).table).toStdString() << " " << c.item << (c.use == pay ? " pay" : " spread")
            << (c.ign49 ? " ign49" : "");
}

// Every number belongs to exactly one item of every kind.
TEST(Items, EveryNumberHasOneItemOfEachKind)
{
    for (const ItemKind k : {ItemKind::Bose, ItemKind::BoseDs, ItemKind::BoseDx, ItemKind::DxDs, ItemKind::Daxiao,
                             ItemKind::Danshuang, ItemKind::Hedanshuang}) {
        // items is the upper bound for itemOf; for DxDs it is 4, as checked below.
        const int items = itemKindInfo(k).items;
        for (int n = 1; n <= kNumbers; ++n) {
            const int i = itemOf(k, n);
            EXPECT_TRUE(i >= 1 && i <= items) << stakeTableName(itemKindInfo(k).table).toStdString() << " " << n;
        }
        // Numbers outside 1 to kNumbers belong to no item and read 0, checked here one step past
        // each end of the range.
        EXPECT_EQ(itemOf(k, 0), 0);
        EXPECT_EQ(itemOf(k, 50), 0);
    }
}

TEST(Items, KindsNameTheirTablesAndColumns)
{
    // BoseDx maps to its table name, its Bs column and the TypeBsdx Tema type; a changed entry in
    // itemKindInfo fails one of these checks.
    EXPECT_EQ(stakeTableName(itemKindInfo(ItemKind::BoseDx).table), "BoseDx");
    EXPECT_STREQ(itemKindInfo(ItemKind::BoseDx).column, "Bs");
    EXPECT_EQ(itemKindInfo(ItemKind::BoseDx).temaType, TypeBsdx);
    EXPECT_STREQ(itemKindInfo(ItemKind::DxDs).column, "Dxds");
    EXPECT_EQ(itemKindInfo(ItemKind::DxDs).items, 4);
    EXPECT_EQ(itemKindInfo(ItemKind::Hedanshuang).odds, RowHeds);
}

} // namespace
