/*
 * Checks that jineXianshiTexts turns each running total into label text: whole and fractional
 * values in short decimal form, zero as an empty string, and index 0 never shown.
 */
#include "display/JineXianshi.h"

#include <gtest/gtest.h>

using namespace ost;

TEST(JineXianshi, EachTotalShowsAsDecimalTextAndZeroAsEmpty)
{
    RunTotals t;
    t.JineNum[1] = 12.5;
    t.JineNum[2] = 100;
    t.JineNum[3] = 100.0 / 3;
    t.JineNum[4] = 50;
    t.JineNum[4] -= 50; // a bet and an equal sell
    t.JineNum[49] = -7.25;
    t.JineNum[0] = 99;  // index 0 is never shown
    t.JineSx[1] = 40;
    t.JineSx[12] = -5;
    t.JineBs[3] = 17;
    t.JineDx[2] = 24;
    t.JineDs[1] = 1;
    t.JineHeds[2] = -2;

    const JineTexts s = jineXianshiTexts(t);
    EXPECT_EQ(s.lblYa[1], "12.5");
    EXPECT_EQ(s.lblYa[2], "100");
    // One third shows as fifteen significant digits.
    EXPECT_EQ(s.lblYa[3], "33.3333333333333");
    // 50 minus 50 is exactly zero, so the label is empty.
    EXPECT_EQ(s.lblYa[4], "");
    EXPECT_EQ(s.lblYa[5], "");
    EXPECT_EQ(s.lblYa[49], "-7.25");
    EXPECT_EQ(s.lblYa[0], "");
    EXPECT_EQ(s.lblSxJin[1], "40");
    EXPECT_EQ(s.lblSxJin[12], "-5");
    EXPECT_EQ(s.lblSxJin[2], "");
    EXPECT_EQ(s.lblBs[3], "17");
    EXPECT_EQ(s.lblBs[1], "");
    EXPECT_EQ(s.lblDx[2], "24");
    EXPECT_EQ(s.lblDs[1], "1");
    EXPECT_EQ(s.lblHeDs[2], "-2");
    EXPECT_EQ(s.lblHeDs[1], "");
}
