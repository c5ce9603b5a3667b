// The texts of the per-number labels, their totals and the item stakes after a
// computation.

#include "display/ExposureTexts.h"

#include <gtest/gtest.h>

using namespace ost;

namespace {

const QString kBlanks(15, u' ');

TEST(ExposureTexts, StakeAndResultBesideEachNumberAreEmptyForZero)
{
    Exposure e;
    e.XiazhuNum[1] = 12.5;
    e.XiazhuNum[2] = 100;
    e.XiazhuNum[3] = 100.0 / 3;
    e.XiazhuNum[4] = -20;
    e.PeiFuNum[1] = -1231;
    e.PeiFuNum[2] = 89;
    const ExposureTexts t = exposureTexts(e);
    EXPECT_EQ(t.lblYa[1], "12.5");
    EXPECT_EQ(t.lblYa[2], "100");
    EXPECT_EQ(t.lblYa[3], "33.3333333333333");
    EXPECT_EQ(t.lblYa[4], "-20");
    EXPECT_EQ(t.lblYa[5], "");
    EXPECT_EQ(t.lblKai[1], "-1231");
    EXPECT_EQ(t.lblKai[2], "89");
    EXPECT_EQ(t.lblKai[3], "");
}

// A cell shows its amount after fifteen blanks while the number is in breach (or
// above the stake limit), even when the amount rounds to 0; the total has no blanks.
TEST(ExposureTexts, BreachAndLayOffCellsCarryFifteenBlanks)
{
    Exposure e;
    e.inBreach[7] = true;
    e.ChaoXian[7] = -1181;
    e.inBreach[8] = true; // a breach of less than one half
    e.ChaoXian[8] = 0;
    e.ChaoXianSum = -1181;
    e.MaiJinE[7] = -30;
    e.MaiSum = -30;
    e.overXianEPer[9] = true;
    e.MaiJinEPer[9] = 0;
    e.overXianEPer[10] = true;
    e.MaiJinEPer[10] = -12;
    e.MaiPerSum = -12;
    const ExposureTexts t = exposureTexts(e);
    EXPECT_EQ(t.lblCe[7], kBlanks + "-1181");
    EXPECT_EQ(t.lblCe[8], kBlanks + "0");
    EXPECT_EQ(t.lblCe[9], "");
    EXPECT_EQ(t.lblCe[50], "-1181");
    EXPECT_EQ(t.lblMai[7], kBlanks + "-30");
    EXPECT_EQ(t.lblMai[8], "");
    EXPECT_EQ(t.lblMai[50], "-30");
    EXPECT_EQ(t.lblMaiPer[9], kBlanks + "0");
    EXPECT_EQ(t.lblMaiPer[10], kBlanks + "-12");
    EXPECT_EQ(t.lblMaiPer[11], "");
    EXPECT_EQ(t.lblMaiPer[50], "-12");
}

TEST(ExposureTexts, AnEmptyBookShowsZeroTotals)
{
    const ExposureTexts t = exposureTexts(Exposure{});
    for (const QString* s : {&t.lblCe[50], &t.lblMai[50], &t.lblMaiPer[50]})
        EXPECT_EQ(*s, "0");
    EXPECT_EQ(t.lblCe[1], "");
    EXPECT_EQ(t.lblKai[49], "");
}


} // namespace
