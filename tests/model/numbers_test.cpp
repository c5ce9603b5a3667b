#include "model/Items.h"
#include "model/Numbers.h"

#include <QStringList>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

using namespace ost;

TEST(Numbers, ZodiacNamesFollowTheYear)
{
    const QStringList y2000 = {"龙", "兔", "虎", "牛", "鼠", "猪", "狗", "鸡", "猴", "羊", "马", "蛇"};
    const auto names2000 = buildSxNames(2000);
    const auto names2300 = buildSxNames(2300);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(names2000[i], y2000[i - 1]) << i;
        EXPECT_EQ(names2300[i], y2000[i - 1]) << i; // the remainder is never negative
    }
    EXPECT_EQ(buildSxNames(2099)[1], QStringLiteral("羊"));
    EXPECT_TRUE(names2000[0].isEmpty());
}

// The three colour waves, written out: one wrong entry in the table fails here.
TEST(Numbers, EveryNumberHasItsColour)
{
    const std::vector<int> waves[3] = {
        {1, 2, 7, 8, 12, 13, 18, 19, 23, 24, 29, 30, 34, 35, 40, 45, 46},     // red
        {3, 4, 9, 10, 14, 15, 20, 25, 26, 31, 36, 37, 41, 42, 47, 48},        // blue
        {5, 6, 11, 16, 17, 21, 22, 27, 28, 32, 33, 38, 39, 43, 44, 49},       // green
    };
    int counted = 0;
    for (int c = 0; c < 3; ++c)
        for (const int n : waves[c]) {
            EXPECT_EQ(colourOf(n), c) << n;
            ++counted;
        }
    EXPECT_EQ(counted, 49);
}

TEST(Numbers, ColourTableHoldsEachNumberOnce)
{
    int seen[50] = {};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 17; ++k)
            ++seen[boseNum()[c][k]];
    EXPECT_EQ(seen[0], 2); // the empty first slots of blue and green
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(seen[n], 1) << n;
    EXPECT_EQ(colourOf(1), 0);
    EXPECT_EQ(colourOf(3), 1);
    EXPECT_EQ(colourOf(49), 2);
    EXPECT_EQ(colourOf(0), -1);
}

TEST(Numbers, RangesLeave49OutWhenIgnored)
{
    EXPECT_TRUE(isBig(49, false));
    EXPECT_TRUE(isOdd(49, false));
    // Small, even, 和单 and 和双 are the items 小 (2), 双 (2), 和单 (1) and 和双 (2).
    const auto isSmall = [](int n, bool ign49) { return covers(ItemKind::Daxiao, 2, n, ItemUse::Pay, ign49); };
    const auto isEven = [](int n, bool ign49) { return covers(ItemKind::Danshuang, 2, n, ItemUse::Pay, ign49); };
    const auto isHeDan = [](int n, bool ign49) { return covers(ItemKind::Hedanshuang, 1, n, ItemUse::Pay, ign49); };
    const auto isHeShuang = [](int n, bool ign49) {
        return covers(ItemKind::Hedanshuang, 2, n, ItemUse::Pay, ign49);
    };
    EXPECT_TRUE(isHeDan(49, false)); // 4 + 9 = 13
    for (bool (*f)(int, bool) : {+isBig, +isSmall, +isOdd, +isEven, +isHeDan, +isHeShuang})
        EXPECT_FALSE(f(49, true));
    EXPECT_TRUE(isSmall(24, true));
    EXPECT_TRUE(isBig(25, true));
    EXPECT_TRUE(isHeDan(10, true));   // 1 + 0
    EXPECT_TRUE(isHeShuang(11, true)); // 1 + 1
    EXPECT_EQ(zodiacPosition(1), 1);
    EXPECT_EQ(zodiacPosition(49), 1);
    EXPECT_EQ(zodiacPosition(12), 12);
    EXPECT_EQ(zodiacPosition(24), 12);
}

// Stored zodiac positions read by their remainder, whatever their size; the
// item flags hold an item bet only when both read as 0.
TEST(Numbers, StoredPositionsAndFlagsRead)
{
    const struct {
        std::optional<double> stored;
        std::optional<int> remainder;
    } positions[] = {{std::nullopt, std::nullopt}, {1, 1}, {12, 0}, {13, 1}, {-1, 11}, {2.5, 2},
                     {3e9, 0}, {3e9 + 1, 1}, {1e300, std::nullopt}};
    for (const auto& p : positions)
        EXPECT_EQ(zodiacRemainderOf(p.stored), p.remainder) << p.stored.value_or(-999);
    EXPECT_TRUE(isItemBet(0, 0));
    EXPECT_FALSE(isItemBet(std::nullopt, 0));
    EXPECT_FALSE(isItemBet(0, 0.4));
    EXPECT_FALSE(isItemBet(1, 0));
}
