/*
 * Checks how a customer's odds set is read from and written to the settings store. Each stored key
 * overrides only its own cell of OddsSet::defaults(). Key names and customer names are matched
 * without regard to letter case. A value that cannot be read, or that is read but not accepted,
 * leaves that cell at its default.
 */
#include "model/Odds.h"
#include "store/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;

TEST(Odds, MissingKeysTakeTheirDefaultsOnly)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("Tumvec", "张三", "TmPeilv", "4200");
    // The lower-case key still lands on the rebate cell of RowPtSx, so key lookup ignores letter
    // case.
    s.setValue("Tumvec", "张三", "ptsxHuishui", "4"); // another writer's letter case
    s.setValue("Tumvec", "张三", "BsdsPeilv", "520");
    const OddsSet o = readOdds(s, "张三");
    OddsSet expected = OddsSet::defaults();
    expected.peilv[RowTm] = 4200;
    expected.huishui[RowPtSx] = 4;
    expected.peilv[RowBsds] = 520;
    EXPECT_EQ(o, expected);
    EXPECT_EQ(o.peilv[RowBsDx], 500); // the colour big/small pair is not crossed
}

TEST(Odds, DefaultsAsTheKeyTableGivesThem)
{
    const OddsSet d = OddsSet::defaults();
    EXPECT_EQ(d.TmPeilv(), 4000);
    EXPECT_EQ(d.TmHuishui(), 10);
    EXPECT_EQ(d.DuoXiaoPeilv(4), 250);
    EXPECT_EQ(d.DuoXiaoPeilv(6), 180);
    EXPECT_EQ(d.PtlSxPeilv(4), 3200);
    EXPECT_EQ(d.PtlSxHuishui(2), 0);
    EXPECT_EQ(d.peilv[RowSx5], 800);
}

TEST(Odds, WrittenSetReadsBack)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    OddsSet o = OddsSet::defaults();
    o.peilv[RowDxDs] = 350;
    o.huishui[RowPtl3] = 1;
    writeOdds(s, "A]b=c", o);
    SettingsStore again(dir.path());
    EXPECT_EQ(readOdds(again, "a]B=C"), o);
    // A stored name that merely starts with the asked name does not match, so the whole set reads
    // as the defaults.
    EXPECT_EQ(readOdds(again, "A"), OddsSet::defaults());
}

TEST(Odds, UnreadableValueGivesTheDefault)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("Tumvec", "x", "SxPeilv", "abc");
    // 70000 parses as a number but is not taken, so the rebate stays at its default of 5.
    s.setValue("Tumvec", "x", "SxHuishui", "70000");
    const OddsSet o = readOdds(s, "x");
    EXPECT_EQ(o.peilv[RowSx], 1000);
    EXPECT_EQ(o.huishui[RowSx], 5);
}
