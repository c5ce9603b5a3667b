// The figures, item totals and bars that a run leaves for the main window.

#include "ExposureFixture.h"
#include "exposure/Run.h"

using namespace ost;
using ost::test::ExposureTest;

namespace {

// The bar colours checked below: a number whose result is positive for the book gets kBlue and a
// negative one gets kRed, as number 2 (+100) and number 1 (−3900) show.
constexpr std::uint32_t kBlue = 0x0000FF, kRed = 0xFF0000;

// With no rows posted, every item label reads "0", the extremes read "0(0)" and the three-part
// totals read "0|0|0"; no bars are drawn.
TEST_F(ExposureTest, EmptyBookShowsZerosAndNoBars)
{
    run();
    const ResultFigures& f = e().fig;
    // Each label array is indexed by item number: from 1 here, 4 to 6 for the multi-zodiac sizes
    // and 2 to 4 for the chain lengths.
    for (int z = 1; z <= 12; ++z)
        EXPECT_EQ(f.lblSxJin[std::size_t(z)], "0");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(f.lblBs[std::size_t(i)], "0");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(f.lblBsds[std::size_t(i)] + f.lblBsDX[std::size_t(i)], "00");
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(f.lblDxDs[std::size_t(i)], "0");
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(f.lblDx[std::size_t(i)] + f.lblDs[std::size_t(i)] + f.lblHeDs[std::size_t(i)], "000");
    for (int k = 4; k <= 6; ++k)
        EXPECT_EQ(f.lblDuoXiao[std::size_t(k)], "0");
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(f.lblPtlXiao[std::size_t(k)], "0");
    EXPECT_EQ(f.lblPtXiao, "0");
    EXPECT_EQ(f.lblZdlr, "0(0)");
    EXPECT_EQ(f.lblZxlr, "0(0)");
    EXPECT_EQ(f.lblPjlr, "0");
    EXPECT_EQ(f.lblYm, "0");
    EXPECT_EQ(f.lblCeTotal, "0");
    EXPECT_EQ(f.lblHeji, "0|0|0");
    EXPECT_EQ(f.lblHeshui, "0|0|0");
    EXPECT_FALSE(f.barsDrawn);
}

// barScale is the largest absolute result, max(|100|, |−3900|) = 3900, and each bar is as high as
// its number's absolute result.
TEST_F(ExposureTest, BarsRiseByTheAbsoluteResultOnTheLargestScale)
{
    // 100 on number 1 at 4000 and no rebate: 1 loses 3900, every other number wins 100.
    postTema(QStringLiteral("甲"), 0, {{1, 100}}, 4000, 0);
    run();
    const ResultFigures& f = e().fig;
    ASSERT_TRUE(f.barsDrawn);
    EXPECT_EQ(f.barScale, 3900.0f);
    EXPECT_EQ(f.bars[1].height, 3900.0f);
    EXPECT_EQ(f.bars[1].rgb, kRed);
    EXPECT_EQ(f.bars[2].height, 100.0f);
    EXPECT_EQ(f.bars[2].rgb, kBlue);
    // The extremes show as result(number): the best shows number 2, though every number from 2 to
    // 49 wins 100.
    EXPECT_EQ(f.lblZdlr, "100(2)");
    EXPECT_EQ(f.lblZxlr, "-3900(1)");
    // 900 / 49 ≈ 18.37 shows as 18, with no fraction.
    EXPECT_EQ(f.lblPjlr, "18"); // (4800 − 3900) / 49
    // 48 of the 49 numbers win: 48 / 49 × 100 = 97.95918.
    EXPECT_EQ(f.lblYm, "97.95918");
    EXPECT_EQ(f.lblHeji, "100|0|0");
    EXPECT_EQ(f.lblCeTotal, "0");

    // A book with losses and no profit draws nothing and keeps the last scale.
    mirror.clear();
    Row row = temaRow(QStringLiteral("甲"), 0, {}, 5000, 0);
    for (int n = 1; n <= 49; ++n)
        row.push_back({QStringLiteral("num%1").arg(n), 10});
    mirror.append(QStringLiteral("Tema"), row);
    run();
    EXPECT_EQ(e().MinYingli, -10);
    EXPECT_EQ(e().MaxYingli, 0);
    EXPECT_FALSE(e().fig.barsDrawn);
    EXPECT_EQ(e().fig.barScale, 3900.0f);
}

// 49 stakes of 10 at 4000 take 490 and pay 400, so each number wins 90: the scale is 90 and all 49
// bars reach it in blue.
TEST_F(ExposureTest, EqualProfitsFillEveryTileInBlue)
{
    Row row = temaRow(QStringLiteral("甲"), 0, {}, 4000, 0);
    for (int n = 1; n <= 49; ++n)
        row.push_back({QStringLiteral("num%1").arg(n), 10});
    mirror.append(QStringLiteral("Tema"), row);
    run();
    const ResultFigures& f = e().fig;
    ASSERT_TRUE(f.barsDrawn);
    EXPECT_EQ(f.barScale, 90.0f);
    for (int n = 1; n <= 49; ++n) {
        EXPECT_EQ(f.bars[std::size_t(n)].height, 90.0f) << n;
        EXPECT_EQ(f.bars[std::size_t(n)].rgb, kBlue) << n;
    }
    EXPECT_EQ(f.lblYm, "100");
}

TEST_F(ExposureTest, FractionsShowInTheStakeTotalAndAreDroppedFromTheRebates)
{
    postTema(QStringLiteral("甲"), 0, {{5, 234.5}}, 4000, 0);
    // A rebate of 2 on the 6185 stake gives 123.7, which the label cuts to 123 rather than
    // rounding to 124, while the special-number stake keeps its 234.5.
    mirror.append(QStringLiteral("PtShengxiao"), {{QStringLiteral("Name"), QStringLiteral("甲")},
                                                  {QStringLiteral("Huishui"), 2},
                                                  {QStringLiteral("Sx1"), 6185}});
    run();
    EXPECT_EQ(e().fig.lblHeji, "234.5|6185|0");
    EXPECT_EQ(e().fig.lblHeshui, "0|123|0"); // 123.7
    EXPECT_EQ(e().fig.lblPtXiao, "6185");
}

TEST_F(ExposureTest, ItemStakesGoToTheirOwnLabels)
{
    // The totals are set by hand and only resultFigures is called, so each label must show its own
    // total as written, including a negative one.
    Exposure& e = st.exp;
    e.XiazhuSx[5] = 50;
    e.XiazhuBs[2] = -30;
    e.XiazhuBsds[6] = 7;
    e.XiazhuBsdx[3] = 8;
    e.XiazhuDx[1] = 9;
    e.XiazhuDxds[4] = 10;
    e.XiazhuDs[2] = 11;
    e.XiazhuHeds[1] = 12;
    e.XiazhuDuoXiao[5] = 13;
    e.XiazhuPtxSum = 14;
    e.XiazhuPtlx[3] = 15;
    ost::Run r(st, mirror, *settings, store->main(), false);
    resultFigures(r);
    const ResultFigures& t = e.fig;
    EXPECT_EQ(t.lblSxJin[5], "50");
    EXPECT_EQ(t.lblBs[2], "-30");
    EXPECT_EQ(t.lblBsds[6], "7");
    EXPECT_EQ(t.lblBsDX[3], "8");
    EXPECT_EQ(t.lblDx[1], "9");
    EXPECT_EQ(t.lblDxDs[4], "10");
    EXPECT_EQ(t.lblDs[2], "11");
    EXPECT_EQ(t.lblHeDs[1], "12");
    EXPECT_EQ(t.lblDuoXiao[5], "13");
    EXPECT_EQ(t.lblPtXiao, "14");
    EXPECT_EQ(t.lblPtlXiao[3], "15");
}

} // namespace
