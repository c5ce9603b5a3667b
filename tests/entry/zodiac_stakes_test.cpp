/*
 * Tests how Addict spreads zodiac stakes into the Shengxiao, Tema, PtShengxiao and PtlShengxiao
 * rows and into st.totals. The fixture sets the entry switches the way the window would, ticks
 * zodiac positions, runs setDivisors and then posts with a fixed time. Plain zodiac bets are
 * checked per mode: the box, per item, SXRHM, Ign49 and Szty decide the column values, the
 * per-number shares and the JineSx totals. Multi-zodiac, any-position and linked-zodiac rows are
 * checked with positions set directly. A last test runs the full path from start-up through the
 * picker and the keypad to the exposure figures.
 */
#include "LedgerFixture.h"

#include "entry/Keypad.h"
#include "entry/zodiac/ZodiacPicker.h"
#include "posting/Addict.h"

#include <map>

using namespace ost;
using namespace ost::test;

namespace {

// A fixed posting time, so every row is written with a known time.
const QDateTime kNoon(QDate(2026, 12, 14), QTime(9, 15, 38));

class ZodiacStakesTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Sets the entry as the window would: the option, the box and the switches.
    void entry(bool box, bool perItem, bool sxrhm, bool ign49, bool szty)
    {
        st.bolMeima = box;
        st.entry.bolMeixiang = perItem;
        // SXRHM decides whether a Tema row of type TypeSx is written alongside the zodiac row.
        st.bolSxRHm = sxrhm;
        st.bolIgn49 = ign49;
        st.bolSzty = szty;
    }

    // Ticks the positions and calls setDivisors once the ticks are in place; Addict must succeed,
    // or the calling test stops.
    void post(std::initializer_list<int> positions, std::int32_t stake)
    {
        for (int z : positions)
            st.sel.bolSltSx[std::size_t(z)] = true;
        setDivisors(st);
        st.entry.Jine = stake;
        ASSERT_TRUE(Addict(ledger, kNoon));
    }

    // The first Shengxiao row with DuoXiao 0 is the plain-zodiac row; an empty record comes back
    // if none was written.
    QSqlRecord plainRow()
    {
        for (const auto& r : rows("Shengxiao"))
            if (r.value("DuoXiao").toInt() == 0)
                return r;
        return {};
    }

    // The zodiac columns of a Shengxiao row that hold a stake.
    static std::map<int, double> zodiacColumns(const QSqlRecord& r)
    {
        std::map<int, double> out;
        for (int z = 1; z <= 12; ++z)
            if (const QVariant v = r.value(QStringLiteral("Sx%1").arg(z)); !v.isNull())
                out[z] = v.toDouble();
        return out;
    }

    // The per-number shares of the first TypeSx spread row in Tema, or an empty list when SXRHM
    // wrote none.
    std::vector<std::pair<int, double>> spreadNumbers()
    {
        for (const auto& r : rows("Tema"))
            if (r.value("Type").toInt() == TypeSx)
                return stakedNumbers(r);
        return {};
    }
    bool hasSpreadRow()
    {
        for (const auto& r : rows("Tema"))
            if (r.value("Type").toInt() == TypeSx)
                return true;
        return false;
    }
};

// Expands groups of numbers that share one value and sorts them by number, so the result compares
// with lists built by ascending loops.
std::vector<std::pair<int, double>> numbersOf(std::initializer_list<std::pair<std::initializer_list<int>, double>> groups)
{
    std::vector<std::pair<int, double>> out;
    for (const auto& [nums, v] : groups)
        for (int n : nums)
            out.emplace_back(n, v);
    std::sort(out.begin(), out.end());
    return out;
}

const std::initializer_list<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
std::vector<int> oneToN(int last)
{
    std::vector<int> v;
    for (int n = 1; n <= last; ++n)
        v.push_back(n);
    return v;
}

// The spread of plain zodiac bets per mode and switch: the zodiac columns, the
// shares on the numbers, and the staked totals.
TEST_F(ZodiacStakesTest, SpreadPerModeAndSwitch)
{
    struct Case {
        const char* name;
        bool box, perItem, sxrhm, ign49, szty;
        std::initializer_list<int> positions;
        std::int32_t stake;
        std::map<int, double> columns;
        std::vector<std::pair<int, double>> numbers; // on the numbers (JineNum and, with SXRHM, Tema)
        std::map<int, std::int32_t> jineSx;
    };
    // Position 1 holds five numbers, 49 included; every other position holds four.
    const auto pos1With49 = std::initializer_list<int>{1, 13, 25, 37, 49};
    std::vector<std::pair<int, double>> allTen;
    for (int n : oneToN(49))
        allTen.emplace_back(n, 10);
    // For 490 over all twelve positions, 490/49 = 10 per number, so position 1 gets 5 × 10 = 50
    // and the others 40; with Szty on the expected values are 51 and 41.
    std::map<int, double> cols40, cols41;
    std::map<int, std::int32_t> sx40, sx41;
    for (int z : kAll) {
        cols40[z] = z == 1 ? 50 : 40;
        cols41[z] = z == 1 ? 51 : 41;
        sx40[z] = z == 1 ? 50 : 40;
        sx41[z] = z == 1 ? 51 : 41;
    }
    // Some worked cases: per item, position 1, stake 100 gives 100/5 = 20 per number; with Ign49
    // it is 100/4 = 25 over four numbers; three positions at 100 give 33 each and 33/4 rounded to
    // 8 per number.
    const Case cases[] = {
        {"per number, SXRHM on, 49 in play", true, false, true, false, true, {1, 2}, 100, {{1, 500}, {2, 400}},
         numbersOf({{pos1With49, 100}, {{2, 14, 26, 38}, 100}}), {{1, 500}, {2, 400}}},
        {"per number, SXRHM off", true, false, false, false, true, {1, 2}, 100, {{1, 100}, {2, 100}},
         numbersOf({{pos1With49, 100}, {{2, 14, 26, 38}, 100}}), {{1, 500}, {2, 400}}},
        {"per item, all twelve, Szty off", false, true, true, false, false, kAll, 490, cols40, allTen, sx40},
        {"per item, all twelve, Szty on", false, true, true, false, true, kAll, 490, cols41, allTen, sx41},
        {"per item, position 1, Szty off", false, true, true, false, false, {1}, 100, {{1, 100}},
         numbersOf({{pos1With49, 20}}), {{1, 100}}},
        {"per item, position 1, Szty on", false, true, true, false, true, {1}, 100, {{1, 125}},
         numbersOf({{pos1With49, 25}}), {{1, 125}}},
        {"per item, position 1, Ign49", false, true, true, true, false, {1}, 100, {{1, 100}},
         numbersOf({{{1, 13, 25, 37}, 25}}), {{1, 100}}},
        {"per item, position 1, SXRHM off", false, true, false, false, true, {1}, 100, {{1, 100}},
         numbersOf({{pos1With49, 25}}), {{1, 100}}},
        {"even, 49 in play", false, false, true, false, true, {1, 5}, 100, {{1, 100}, {5, 100}},
         numbersOf({{pos1With49, 20}, {{5, 17, 29, 41}, 25}}), {{1, 100}, {5, 100}}},
        {"per item, three, rounded on their own", false, true, true, true, true, {2, 3, 4}, 100,
         {{2, 33}, {3, 33}, {4, 33}},
         numbersOf({{{2, 14, 26, 38, 3, 15, 27, 39, 4, 16, 28, 40}, 8}}), {{2, 33}, {3, 33}, {4, 33}}},
        {"sold, per number", true, false, true, false, true, {1, 2}, -100, {{1, -500}, {2, -400}},
         numbersOf({{pos1With49, -100}, {{2, 14, 26, 38}, -100}}), {{1, -500}, {2, -400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties every stake table and the totals, so each case is checked on its own rows.
        for (const QString& t : stakeTableNames())
            ASSERT_TRUE(exec(store.main(), QStringLiteral("DELETE FROM ") + t));
        st.totals = {};
        entry(c.box, c.perItem, c.sxrhm, c.ign49, c.szty);
        post(c.positions, c.stake);

        EXPECT_EQ(zodiacColumns(plainRow()), c.columns);
        // A spread row exists exactly when SXRHM is on.
        EXPECT_EQ(hasSpreadRow(), c.sxrhm);
        if (c.sxrhm)
            EXPECT_EQ(spreadNumbers(), c.numbers);
        std::vector<std::pair<int, double>> onNumbers;
        // Collects the non-zero JineNum entries in ascending order, so the list compares with
        // numbersOf's sorted output.
        for (int n = 1; n <= 49; ++n)
            if (st.totals.JineNum[std::size_t(n)] != 0)
                onNumbers.emplace_back(n, st.totals.JineNum[std::size_t(n)]);
        EXPECT_EQ(onNumbers, c.numbers);
        std::map<int, std::int32_t> jineSx;
        for (int z = 1; z <= 12; ++z)
            if (st.totals.JineSx[std::size_t(z)] != 0)
                jineSx[z] = st.totals.JineSx[std::size_t(z)];
        EXPECT_EQ(jineSx, c.jineSx);
    }
}

TEST_F(ZodiacStakesTest, PerNumberColumnKeepsTheUnroundedQuotient)
{
    // The column holds 4 × 100/3 = 133.33 unrounded, while JineSx rounds each of the four
    // additions.
    entry(true, true, true, true, true); // the box ticked under "每项": n = 3
    post({4, 5, 6}, 100);
    EXPECT_NEAR(plainRow().value("Sx4").toDouble(), 400.0 / 3, 1e-9);
    EXPECT_EQ(st.totals.JineSx[4], 132); // four additions of F(33.33) = 33
}

TEST_F(ZodiacStakesTest, StakedTotalRoundsHalvesToEvenAtEveryAddition)
{
    st.JqFormat = QStringLiteral("0.0");
    entry(true, false, true, true, true);
    post({3}, 5); // n = 1: 5 on each of four numbers
    EXPECT_EQ(st.totals.JineSx[3], 20);
    // The totals are reset so the second post is counted on its own.
    st.totals = {};
    st.entry.bolMeixiang = true; // n = 2 with the box ticked: 2.5 on each of four numbers
    post({3, 4}, 5);
    EXPECT_EQ(st.totals.JineSx[3], 8); // 2, 4 (4.5), 6 (6.5), 8 (8.5 → 8)
}

TEST_F(ZodiacStakesTest, MultiZodiacAmountsPerSize)
{
    struct Case {
        bool perItem;
        double amount;
    };
    // Per item, with the box off, expects 50 in each zodiac column; per number, with the box on,
    // expects 100.
    for (const Case c : {Case{true, 50}, Case{false, 100}}) {
        SCOPED_TRACE(c.perItem ? "每项" : "每码");
        for (const QString& t : stakeTableNames())
            ASSERT_TRUE(exec(store.main(), QStringLiteral("DELETE FROM ") + t));
        entry(!c.perItem, c.perItem, true, true, true);
        // Two multi-zodiac kinds are selected and their positions filled directly from index 1,
        // without going through the picker.
        st.sel.bolSltDuoXiao[4] = st.sel.bolSltDuoXiao[6] = true;
        st.sel.DuoXiaoSx[4][1] = 2;
        st.sel.DuoXiaoSx[4][2] = 5;
        st.sel.DuoXiaoSx[4][3] = 7;
        st.sel.DuoXiaoSx[4][4] = 9;
        for (int j = 1; j <= 6; ++j)
            st.sel.DuoXiaoSx[6][std::size_t(j)] = std::int16_t(j + 6);
        // No plain zodiac is ticked, yet three rows come out: size 4, size 6, then a DuoXiao 0 row
        // last.
        post({}, 100);
        const auto sx = rows("Shengxiao");
        ASSERT_EQ(sx.size(), 3u);
        EXPECT_EQ(sx[0].value("DuoXiao").toInt(), 4);
        EXPECT_EQ(zodiacColumns(sx[0]), (std::map<int, double>{{2, c.amount}, {5, c.amount}, {7, c.amount}, {9, c.amount}}));
        EXPECT_EQ(sx[1].value("DuoXiao").toInt(), 6);
        std::map<int, double> six;
        for (int z = 7; z <= 12; ++z)
            six[z] = c.amount;
        EXPECT_EQ(zodiacColumns(sx[1]), six);
        EXPECT_EQ(sx[1].value("Peilv").toInt(), 180);
        EXPECT_EQ(sx[2].value("DuoXiao").toInt(), 0);
    }
}

TEST_F(ZodiacStakesTest, MultiZodiacWithoutAConfirmedPickIsSavedWithoutZodiacs)
{
    // A kind selected with no confirmed positions still gives a row: DuoXiao 5, odds 200 and no
    // zodiac columns, followed by the plain row.
    st.sel.bolSltDuoXiao[5] = true;
    post({}, 100);
    const auto sx = rows("Shengxiao");
    ASSERT_EQ(sx.size(), 2u);
    EXPECT_EQ(sx[0].value("DuoXiao").toInt(), 5);
    EXPECT_EQ(sx[0].value("Peilv").toInt(), 200);
    EXPECT_TRUE(zodiacColumns(sx[0]).empty());
}

TEST_F(ZodiacStakesTest, SoldAnyPositionAndLinkedZodiacsStoreTheNegativeStake)
{
    // Any-position zodiac 7 and a four-zodiac chain 11, 12, 1, 2; the stake of -300 is stored
    // unchanged, in Sx7 and in the chain row's Sx4, while S4 holds the chain's fourth position, 2.
    st.sel.bolSltPtx = true;
    st.sel.PtxIdx = 7;
    st.sel.bolSltPtlx[4] = true;
    st.sel.PtlSx[4] = {0, 11, 12, 1, 2};
    st.entry.bolMeixiang = true;
    post({}, -300);
    EXPECT_EQ(rows("PtShengxiao").at(0).value("Sx7").toInt(), -300);
    const auto ptl = rows("PtlShengxiao").at(0);
    EXPECT_EQ(ptl.value("Sx4").toInt(), -300);
    EXPECT_EQ(ptl.value("S4").toInt(), 2);
}

// A ledger not started: the test makes its own start-up.
class FreshLedger : public ::testing::Test, public LedgerFixture {
protected:
    // No startWith here, so the test registers the customer and runs startUp itself.
    void SetUp() override { LedgerFixture::SetUp(); }
};

// A new user with the year 2000 picks 4肖 from the board and posts 100.
TEST_F(FreshLedger, NewUserPostsFourZodiacsPickedOnTheBoard)
{
    // The customer and the year setting go in before startUp, and the zodiac names are built from
    // them: position 1 comes out as "龙".
    ASSERT_TRUE(appendRow(store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), QStringLiteral("张三")}}));
    settings.setValue(QStringLiteral("Tumvec"), QStringLiteral("Custom"), QStringLiteral("Year"), QStringLiteral("2000"));
    ASSERT_TRUE(ledger.startUp(nullptr));
    entryLoad(st);
    // The kind boxes and "扣除回水" as the main window starts them: all ticked.
    for (bool* f : {&st.bolChkTm, &st.bolChkSx, &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkBs, &st.bolChkBsDs,
                    &st.bolChkBsDx, &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds,
                    &st.bolChkDuoXiao, &st.bolKcHuishui})
        *f = true;
    ASSERT_EQ(st.SxName[1], "龙");
    ASSERT_TRUE(st.bolIgn49);

    // Ticks by caption rather than by position; the check further down shows these four names sit
    // at positions 1 to 4.
    lblDuoXiaoMouseUp(ledger, 4, Qt::LeftButton, [&](ZodiacPicker& p) {
        for (const char* name : {"龙", "兔", "虎", "牛"})
            for (int i = 1; i <= 12; ++i)
                if (p.caption(i) == QString::fromUtf8(name))
                    p.setTicked(i, true);
        ASSERT_TRUE(p.okEnabled());
        ASSERT_TRUE(p.confirm());
    });
    ASSERT_TRUE(st.sel.bolSltDuoXiao[4]);
    EXPECT_EQ(st.sel.strXuanzhe, " 4肖");
    // The keypad's OK with "100" posts the selected 4肖 bet.
    cmdNumOKClick(ledger, QStringLiteral("100"));

    std::vector<QSqlRecord> multi;
    forEachRow(store.main(), QStringLiteral("Shengxiao"), [&](const QSqlRecord& r) {
        if (r.value("DuoXiao").toInt() != 0)
            multi.push_back(r);
        return true;
    });
    ASSERT_EQ(multi.size(), 1u);
    EXPECT_EQ(multi[0].value("DuoXiao").toInt(), 4);
    for (int z = 1; z <= 12; ++z) {
        const QVariant v = multi[0].value(QStringLiteral("Sx%1").arg(z));
        if (z <= 4)
            EXPECT_EQ(v.toDouble(), 100) << z;
        else
            EXPECT_TRUE(v.isNull()) << z;
    }
    forEachRow(store.main(), QStringLiteral("XiaZu"), [&](const QSqlRecord& r) {
        EXPECT_EQ(r.value("Bet").toString(), "4肖");
        EXPECT_EQ(r.value("BeiZhu").toString(), "龙兔虎牛");
        return true;
    });

    // 4肖 at 250 and a rebate of 3: number 1 pays 250 on a stake of 100 less 3;
    // 49 is void under Ign49, its stake returned without rebate.
    const Exposure& e = st.exp;
    EXPECT_EQ(e.XiazhuDuoXiao[4], 100);
    EXPECT_EQ(e.PeiFuNum[1], 100 - 3 - 250);
    EXPECT_EQ(e.PeiFuNum[5], 100 - 3);
    // 49 shows 0 because, under Ign49, its stake comes back whole and no payout is due on it.
    EXPECT_EQ(e.PeiFuNum[49], 0);
    EXPECT_EQ(e.fig.lblDuoXiao[4], "100");
}

} // namespace
