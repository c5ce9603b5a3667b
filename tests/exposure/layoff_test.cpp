// The lay-off per number against the loss limit (one level of equivalent
// special-number stake) and against the stake limit.

#include "ExposureFixture.h"

using namespace ost;
using ost::test::ExposureTest;

TEST_F(ExposureTest, LevelCutsTheRanksAboveTheStoppingRank)
{
    // Equivalent stakes 30 on 1 and 5 (one group), 20 on 3. The walk stops at
    // the second rank: L = (0.9 × 20 + 1000) / (40 − 0.9 × 2) = 26.65.
    st.XianE = 1000;
    postTema(QStringLiteral("甲"), 0, {{1, 30}, {3, 20}, {5, 30}});
    run();
    EXPECT_EQ(e().PaoLevel, 27);
    EXPECT_EQ(e().LevelCount, 2);
    EXPECT_EQ(e().MaiJinE[1], -3);
    EXPECT_EQ(e().MaiJinE[5], -3);
    EXPECT_EQ(e().MaiJinE[3], 0);
    EXPECT_EQ(e().MaiSum, -6);
}

TEST_F(ExposureTest, OneGroupIsCutToTheLimitUnlessItPaysForItself)
{
    struct Case {
        int numbers;     // numbers 1..count, each staked the same
        double stake;
        bool kcHuishui;
        std::int32_t mai; // lay-off of each of them
    };
    const Case cases[] = {
        {1, 2000, true, -721},    // L = 50000 / 39.1 = 1279
        {40, 20000, true, -7500}, // L = 50000 / (40 − 36) = 12500
        {40, 20000, false, 0},    // 40 numbers at odds 40 pay for themselves
        {45, 20000, true, 0},     // 0.9 × 45 ≥ 40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        mirror.clear();
        Row row = temaRow(QStringLiteral("甲"), 0, {});
        for (int n = 1; n <= c.numbers; ++n)
            row.push_back({QStringLiteral("num%1").arg(n), c.stake});
        mirror.append(QStringLiteral("Tema"), row);
        st.bolKcHuishui = c.kcHuishui;
        run();
        for (int n = 1; n <= 49; ++n)
            EXPECT_EQ(e().MaiJinE[n], n <= c.numbers ? c.mai : 0) << n;
        EXPECT_EQ(e().MaiSum, c.mai * c.numbers);
    }
}

TEST_F(ExposureTest, HeavyBookIsCutToOneLevel)
{
    // No rank stops the walk: both numbers come down to 1000 / (40 − 2).
    st.XianE = 1000;
    st.bolKcHuishui = false;
    postTema(QStringLiteral("甲"), 0, {{1, 1000}, {2, 900}});
    run();
    EXPECT_EQ(e().PaoLevel, 26);
    EXPECT_EQ(e().MaiJinE[1], -974);
    EXPECT_EQ(e().MaiJinE[2], -874);
    EXPECT_EQ(e().MaiSum, -1848);
}

TEST_F(ExposureTest, FortyNineGroupsAreAllRanked)
{
    // Stakes 1..49: 49 groups; with a negative limit no rank stops the walk, the
    // divisor 40 − 49 is not above zero and every number is cut to nothing.
    st.XianE = -2000;
    st.bolKcHuishui = false;
    Row row = temaRow(QStringLiteral("甲"), 0, {});
    for (int n = 1; n <= 49; ++n)
        row.push_back({QStringLiteral("num%1").arg(n), double(n)});
    post(QStringLiteral("Tema"), row);
    run();
    EXPECT_EQ(e().LevelCount, 49);
    EXPECT_EQ(e().PaoLevel, 0);
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(e().MaiJinE[n], -n) << n;
    EXPECT_EQ(e().MaiSum, -1225);
}

TEST_F(ExposureTest, TinyEquivalentStakeIsNeverCut)
{
    // With a limit of −100 the level of one number is −100 / 39.1 = −3; an
    // equivalent stake of 0.5 or less is never ranked and never cut.
    st.XianE = -100;
    for (const auto& [stake, mai] : {std::pair{0.4, 0}, std::pair{1.0, -4}}) {
        mirror.clear();
        postTema(QStringLiteral("甲"), 0, {{1, stake}});
        run();
        EXPECT_EQ(e().MaiJinE[1], mai) << stake;
    }
}

TEST_F(ExposureTest, OddsOfZeroLayOffNothingAgainstTheLossLimit)
{
    st.odds.peilv[RowTm] = 0;
    st.XianE = 0;
    postTema(QStringLiteral("甲"), 0, {{8, 600}, {9, 100}});
    run();
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(e().MaiJinE[n], 0) << n;
    EXPECT_EQ(e().MaiSum, 0);
    EXPECT_EQ(e().PaoLevel, 0);
    // The stake limit is unaffected.
    EXPECT_EQ(e().MaiJinEPer[8], -100);
    EXPECT_EQ(e().MaiPerSum, -100);
}

TEST_F(ExposureTest, StakeLimitPerNumber)
{
    struct Case {
        int n;
        double stake;
        std::int32_t mai;
        bool over;
    };
    const Case cases[] = {
        {1, 500.4, 0, true}, {2, 512.5, -12, true}, {3, 513.5, -14, true},
        {4, 500, 0, false},  {5, 499, 0, false},
    };
    Row row = temaRow(QStringLiteral("甲"), 0, {});
    for (const Case& c : cases)
        row.push_back({QStringLiteral("num%1").arg(c.n), c.stake});
    post(QStringLiteral("Tema"), row);
    run();
    for (const Case& c : cases) {
        EXPECT_EQ(e().MaiJinEPer[c.n], c.mai) << c.n;
        EXPECT_EQ(e().overXianEPer[c.n], c.over) << c.n;
    }
    EXPECT_EQ(e().MaiPerSum, -26);

    // A number back within the limit is cleared.
    st.XianEPer = 600;
    run();
    EXPECT_EQ(e().MaiJinEPer[3], 0);
    EXPECT_FALSE(e().overXianEPer[3]);
    EXPECT_EQ(e().MaiPerSum, 0);
}
