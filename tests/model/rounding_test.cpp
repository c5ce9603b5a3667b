#include "model/Kinds.h"
#include "model/Rounding.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace ost;

namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

// The rounded additions of whole figures agree on every sum 64 bits hold
// (halves to even) and differ only beyond: the computation keeps the figure,
// the settlement clamps it, the posting caps it at the largest.
TEST(Rounding, WholeFiguresDifferOnlyWhereASumIsBeyond64Bits)
{
    const struct {
        std::int64_t total;
        double addend;
        std::int64_t keep, clamp, cap;
    } cases[] = {
        {2, 2.5, 4, 4, 4},
        {0, -2.5, -2, -2, -2},
        {4'700'000'001, 0.5, 4'700'000'002, 4'700'000'002, 4'700'000'002},
        {7, kNaN, 7, 7, kMax},
        {7, 1e19, 7, kMax, kMax},
        {7, -1e19, 7, kMin, kMax},
        {0, kInf, 0, kMax, kMax},
        {0, -kInf, 0, kMin, kMax},
        {0, -9223372036854775808.0, kMin, kMin, kMin}, // -2^63 is held
        {0, 9223372036854775808.0, 0, kMax, kMax},     // 2^63 is not
    };
    for (const auto& c : cases) {
        std::int64_t keep = c.total, clamp = c.total, cap = c.total;
        addRounded<OutOfRange::Keep>(keep, c.addend);
        addRounded<OutOfRange::Clamp>(clamp, c.addend);
        addRoundedOrCap(cap, c.addend);
        EXPECT_EQ(keep, c.keep) << c.total << " + " << c.addend;
        EXPECT_EQ(clamp, c.clamp) << c.total << " + " << c.addend;
        EXPECT_EQ(cap, c.cap) << c.total << " + " << c.addend;
    }
}

// A value rounded alone: the settlement's is clamped, NaN giving 0; the
// lay-off's is 0 wherever 64 bits cannot hold it.
TEST(Rounding, ARoundedValueIsClampedOrNone)
{
    const struct {
        double v;
        std::int64_t clamp, zero;
    } cases[] = {
        {2.5, 2, 2},        {3.5, 4, 4},           {-2.5, -2, -2},  {-0.4, 0, 0},
        {kNaN, 0, 0},       {1e19, kMax, 0},       {-kInf, kMin, 0}, {-9223372036854775808.0, kMin, kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundedOrClamp(c.v), c.clamp) << c.v;
        EXPECT_EQ(roundedOrZero(c.v), c.zero) << c.v;
    }
}

// Whole sums (the linked-zodiac lay-off's sale totals) stop at the limit
// they pass.
TEST(Rounding, WholeSumsStopAtTheLimitTheyPass)
{
    const struct {
        std::int64_t total, addend, sum;
    } cases[] = {
        {3, 4, 7},
        {kMax - 1, 5, kMax},
        {kMin + 1, -5, kMin},
        {kMax, -1, kMax - 1},
        {kMin, kMin, kMin},
        {kMax, kMin, -1},
    };
    for (const auto& c : cases) {
        std::int64_t total = c.total;
        addWholeOrClamp(total, c.addend);
        EXPECT_EQ(total, c.sum) << c.total << " + " << c.addend;
    }
}

// A rebate total is single precision: the sum is formed in double precision
// and rounded once, halves to the even single.
TEST(Rounding, RebateTotalsRoundTheDoubleSumToTheNearestSingle)
{
    const struct {
        float total;
        double addend;
        float sum;
    } cases[] = {
        {0.5f, 0.25, 0.75f},
        {16777216.0f, 1.0, 16777216.0f},       // a half: to the even single
        {16777216.0f, 3.0, 16777220.0f},       // a half: to the even single
        {16777216.0f, 1.00000001, 16777218.0f}, // past the half; the addend alone rounds to 1
        {-16777216.0f, -1.0, -16777216.0f},
    };
    for (const auto& c : cases) {
        float total = c.total;
        addRoundedToSingle(total, c.addend);
        EXPECT_EQ(total, c.sum) << c.total << " + " << c.addend;
    }
    float total = 1.0f;
    addRoundedToSingle(total, kNaN);
    EXPECT_TRUE(std::isnan(total));
}

// A shared stake is an amount in the pattern: halves away from zero on its
// decimal form, where every figure rounds halves to even.
TEST(Rounding, SharedStakesRoundHalvesAwayFromZeroInThePattern)
{
    const struct {
        double stake;
        int divisor;
        const char* pattern;
        double share;
    } cases[] = {
        {10, 4, "0", 3},   {-10, 4, "0", -3},    {14, 4, "0", 4},         {7, 2, "0", 4},
        {1, 8, "0.00", 0.13}, {100, 3, "0.0", 33.3}, {100, 3, "0.00", 33.33}, {100, 7, "0", 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shareToPattern(c.stake, c.divisor, QString::fromLatin1(c.pattern)), c.share)
            << c.stake << " / " << c.divisor << " " << c.pattern;
}

// A row's prize and rebate, as the computation and the settlement add them:
// the prize rounded at every addition (so the order of the rows counts), the
// rebate in single precision; a row without odds or rebate adds none.
TEST(RowPrice, PrizesRoundAtEveryAdditionAndRebatesAddInSinglePrecision)
{
    const RowPrice a{450.0, 10.0}, b{407.0, 2.5};
    std::int64_t prize = 0;
    addPrize<OutOfRange::Keep>(prize, 9, a); // 40.5
    EXPECT_EQ(prize, 40);
    addPrize<OutOfRange::Keep>(prize, 10, b); // 40.7
    EXPECT_EQ(prize, 81);
    prize = 0;
    addPrize<OutOfRange::Clamp>(prize, 10, b);
    addPrize<OutOfRange::Clamp>(prize, 9, a);
    EXPECT_EQ(prize, 82);
    addPrize<OutOfRange::Clamp>(prize, 100, RowPrice{std::nullopt, 10.0});
    EXPECT_EQ(prize, 82);

    std::int64_t kept = 7, clamped = 7;
    addPrize<OutOfRange::Keep>(kept, 1e19, a);
    addPrize<OutOfRange::Clamp>(clamped, 1e19, a);
    EXPECT_EQ(kept, 7);
    EXPECT_EQ(clamped, kMax);

    float rebate = 0;
    addRebate(rebate, 9, a);
    addRebate(rebate, 10, b);
    addRebate(rebate, 100, RowPrice{450.0, std::nullopt});
    EXPECT_EQ(rebate, float(double(float(0.9)) + 0.25));
    // The rebate is added to the total in double precision: 1.00000001 as a
    // single would be 1, and the sum a half rounded to the even 16777216.
    rebate = 16777216.0f;
    addRebate(rebate, 100.000001, RowPrice{450.0, 1.0});
    EXPECT_EQ(rebate, 16777218.0f);
}

// A zodiac row is a plain one at DuoXiao 0, a 多肖 row above 0, and neither
// otherwise.
TEST(ZodiacRows, TheDuoXiaoCellSortsTheRows)
{
    EXPECT_EQ(zodiacRowOf(0), ZodiacRow::Plain);
    EXPECT_EQ(zodiacRowOf(-0.0), ZodiacRow::Plain);
    for (const double size : {4.0, 5.0, 6.0, 0.5, 7.0})
        EXPECT_EQ(zodiacRowOf(size), ZodiacRow::DuoXiao) << size;
    for (const double size : {-4.0, -0.5, kNaN})
        EXPECT_EQ(zodiacRowOf(size), ZodiacRow::Neither) << size;
}

TEST(SettlementArithmetic, EntriesKeepTheirTrueValueBeyond32Bits)
{
    const struct {
        std::int64_t entry;
        double add;
        std::int64_t sum;
    } cases[] = {
        {2147483000, 1000.0, 2147484000},
        {-2147483000, -1000.0, -2147484000},
        {4'700'000'000, 0.5, 4'700'000'000}, // halves to the even neighbour
        {4'700'000'001, 0.5, 4'700'000'002},
        {2, 2.5, 4},
        {0, -2.5, -2},
        {7, std::nan(""), 7},
        {0, 1e19, kMax}, // beyond 64 bits: the nearest limit
        {0, -1e19, kMin},
    };
    for (const auto& c : cases) {
        std::int64_t entry = c.entry;
        addRoundedOrClamp(entry, c.add);
        EXPECT_EQ(entry, c.sum) << c.entry << " + " << c.add;
    }
}
