// The zodiac passes: plain zodiac bets at each row's customer's odds, 多肖,
// 平特肖 and linked zodiacs with their lay-offs.

#include "ExposureFixture.h"

#include <map>

using namespace ost;
using ost::test::ExposureTest;

namespace {

using Cells = std::initializer_list<std::pair<const char*, QVariant>>;

// Helpers append rows to the mirror's Shengxiao, PtShengxiao and PtlShengxiao tables, which run()
// then reads; since SetUp leaves every kind unticked, each test sets the bolChk flag of the pass
// it checks.
class ZodiacPassTest : public ExposureTest {
protected:
    void SetUp() override
    {
        ExposureTest::SetUp();
        tickAll(false); // only the kinds a test ticks count
    }

    // Cells go in as Name, Time, then common, then cells, in that order; a column given in both
    // lists is pushed twice.
    void row(const char* table, const QString& name, Cells common, Cells cells)
    {
        Row r = {{QStringLiteral("Name"), name}, {QStringLiteral("Time"), QStringLiteral("2024-01-01 10:00:00")}};
        for (Cells part : {common, cells})
            for (const auto& [col, v] : part)
                r.push_back({QString::fromLatin1(col), v});
        mirror.append(QString::fromLatin1(table), r);
    }
    // A plain zodiac row as posting writes it.
    void plain(const QString& name, Cells stakes)
    {
        // DuoXiao 0 marks the row as plain zodiac; the prizes expected below follow the customer's
        // stored odds, not this Peilv of 1000.
        row("Shengxiao", name, {{"DuoXiao", 0}, {"Meima", true}, {"Peilv", 1000}, {"Huishui", 5}}, stakes);
    }
    // A multi-zodiac row of size k for 甲: peilv is the prize per 100 staked, 250 by default, and
    // huishui is the rebate in percent.
    void duoXiao(int k, Cells stakes, QVariant peilv = 250, QVariant huishui = 3)
    {
        row("Shengxiao", QStringLiteral("甲"), {{"DuoXiao", k}, {"Peilv", peilv}, {"Huishui", huishui}}, stakes);
    }
    // One any-position zodiac stake on position z, in its Sx<z> column, at odds 206 with a rebate
    // of 2.
    void ptx(int z, std::int32_t stake, const QString& name = QStringLiteral("甲"))
    {
        Row r = {{QStringLiteral("Name"), name}, {QStringLiteral("Time"), QStringLiteral("t")},
                     {QStringLiteral("Peilv"), 206}, {QStringLiteral("Huishui"), 2},
                     {QStringLiteral("DuoXiao"), 0}, {QStringLiteral("Sx%1").arg(z), stake}};
        mirror.append(QStringLiteral("PtShengxiao"), r);
    }
    // Positions go in S1..Sn and the stake goes in Sx<n>, so the chain's length picks the column;
    // the row's odds stay 400 while the lay-off follows st.odds, as the factor-0 case of
    // ChainLayOffWithALargeLimitOrOddsThatDoNotPay shows.
    void chain(std::vector<int> positions, std::int32_t stake, const QString& name = QStringLiteral("甲"),
               int huishui = 0)
    {
        Row r = {{QStringLiteral("Name"), name}, {QStringLiteral("Time"), QStringLiteral("t")},
                     {QStringLiteral("Peilv"), 400}, {QStringLiteral("Huishui"), huishui},
                     {QStringLiteral("DuoXiao"), 0}};
        for (std::size_t j = 0; j < positions.size(); ++j)
            r.push_back({QStringLiteral("S%1").arg(j + 1), positions[j]});
        r.push_back({QStringLiteral("Sx%1").arg(positions.size()), stake});
        mirror.append(QStringLiteral("PtlShengxiao"), r);
    }
    // Stores a per-customer value under the Tumvec group, where the zodiac pass finds each row's
    // customer's odds and rebates.
    void setOdds(const QString& customer, const char* key, const QString& value)
    {
        settings->setValue(QStringLiteral("Tumvec"), customer, QString::fromLatin1(key), value);
    }
    // The numbers with a non-zero entry.
    static std::map<int, std::int64_t> nonZero(const std::array<std::int64_t, 50>& a)
    {
        // Index 0 and zero entries are left out, so comparing two maps checks both which numbers
        // are paid and that no other number is.
        std::map<int, std::int64_t> out;
        for (int n = 1; n <= 49; ++n)
            if (a[std::size_t(n)] != 0)
                out[n] = a[std::size_t(n)];
        return out;
    }
};

// --- plain zodiac ---------------------------------------------------------------

TEST_F(ZodiacPassTest, ZodiacOwnOddsPayEveryNumberOfTheZodiac)
{
    st.bolChkSx = true;
    st.bolSxRHm = false;
    plain(QStringLiteral("无设置"), {{"Sx1", 100}, {"Sx12", 10}});
    for (bool ign49 : {true, false}) {
        st.bolIgn49 = ign49;
        run();
        // The 100 on position 1 pays 800 on each of 1, 13, 25, 37 and 49, and the 10 on position
        // 12 pays 100 on each of 12, 24, 36 and 48, whichever way bolIgn49 is set.
        EXPECT_EQ(nonZero(e().JiangjinNumSx), (std::map<int, std::int64_t>{
                                                  {1, 800}, {13, 800}, {25, 800}, {37, 800}, {49, 800},
                                                  {12, 100}, {24, 100}, {36, 100}, {48, 100}}));
        // The rebate is 5 % of the 110 staked: 5.5.
        EXPECT_FLOAT_EQ(e().HuishuiSx, 5.5f);
        EXPECT_EQ(e().XiazhuSxSum, 110);
        EXPECT_EQ(e().XiazhuSx[1], 100);
        EXPECT_EQ(e().XiazhuSx[12], 10);
    }
}

TEST_F(ZodiacPassTest, EachRowIsPricedAtItsOwnCustomersOdds)
{
    st.bolChkSx = true;
    st.bolSxRHm = false;
    setOdds(QStringLiteral("甲"), "SxPeilv", QStringLiteral("950"));
    setOdds(QStringLiteral("乙"), "SxPeilv", QStringLiteral("1100"));
    st.odds.peilv[RowSx] = 500; // the current customer's odds in memory play no part
    plain(QStringLiteral("甲"), {{"Sx2", 10}});
    plain(QStringLiteral("乙"), {{"Sx2", 10}});
    run();
    // 10 at 950 gives 95 and 10 at 1100 gives 110; st.odds' 500 would have given 50.
    EXPECT_EQ(e().JiangjinNumSx[2], 95 + 110);
    run(true); // 甲 alone
    EXPECT_EQ(e().JiangjinNumSx[2], 95);
    EXPECT_EQ(e().XiazhuSx[2], 10);
}

TEST_F(ZodiacPassTest, PrizeTotalRoundsHalvesToEvenAtEveryRow)
{
    st.bolChkSx = true;
    st.bolSxRHm = false;
    setOdds(QStringLiteral("甲"), "SxPeilv", QStringLiteral("950"));
    plain(QStringLiteral("甲"), {{"Sx2", 2}});
    run();
    EXPECT_EQ(e().JiangjinNumSx[2], 19);
    // The second row adds 1 × 950 / 100 = 9.5, so the running total of 28.5 becomes 28, its even
    // neighbour, not 29.
    plain(QStringLiteral("甲"), {{"Sx2", 1}});
    run();
    EXPECT_EQ(e().JiangjinNumSx[2], 28); // 19 + 9.5
}

TEST_F(ZodiacPassTest, UnreadableOddsTakeTheDefaultNotAnotherCustomersValue)
{
    st.bolChkSx = true;
    st.bolSxRHm = false;
    setOdds(QStringLiteral("甲"), "SxPeilv", QStringLiteral("950"));
    setOdds(QStringLiteral("甲"), "SxHuishui5", QStringLiteral("7"));
    // 乙's unreadable odds and rejected 99999 fall back to the defaults rather than taking 甲's 950
    // and 7.
    setOdds(QStringLiteral("乙"), "SxPeilv", QStringLiteral("abc"));
    setOdds(QStringLiteral("乙"), "SxHuishui5", QStringLiteral("99999"));
    plain(QStringLiteral("甲"), {{"Sx2", 10}, {"Sx1", 100}});
    plain(QStringLiteral("乙"), {{"Sx3", 10}, {"Sx1", 100}});
    run();
    EXPECT_EQ(e().JiangjinNumSx[2], 95);
    EXPECT_EQ(e().JiangjinNumSx[3], 100);          // "SxPeilv" default 1000
    // 甲 gets 0.5 on its Sx2 10 plus 7 from SxHuishui5 on its Sx1 100; 乙 gets 0.5 plus 5 on its Sx1
    // 100.
    EXPECT_FLOAT_EQ(e().HuishuiSx, 0.5f + 7 + 0.5f + 5); // "SxHuishui5" default 5
}

TEST_F(ZodiacPassTest, ThroughTheirNumbersZodiacsCountOnlyOnTheBoard)
{
    st.bolChkSx = true;
    // With bolSxRHm the stake reaches only the board and its label; the prizes, the stake total
    // and the rebate stay 0.
    st.bolSxRHm = true;
    plain(QStringLiteral("甲"), {{"Sx4", 20}});
    run();
    EXPECT_EQ(e().XiazhuSx[4], 20);
    EXPECT_TRUE(nonZero(e().JiangjinNumSx).empty());
    EXPECT_EQ(e().XiazhuSxSum, 0);
    EXPECT_EQ(e().HuishuiSx, 0);
    EXPECT_EQ(e().fig.lblSxJin[4], "20");
}

TEST_F(ZodiacPassTest, SoldZodiacLowersThePayout)
{
    // A sell of 100 on position 1 at 800: the banker keeps −100 + 5 and is
    // spared 800 if a number of position 1 is drawn.
    st.bolChkSx = true;
    st.bolSxRHm = false;
    plain(QStringLiteral("甲"), {{"Sx1", -100}});
    run();
    EXPECT_EQ(e().JiangjinNumSx[1], -800);
    EXPECT_EQ(e().XiazhuSxSum, -100);
    EXPECT_FLOAT_EQ(e().HuishuiSx, -5);
    // On each number of position 1 the book takes −100, returns a rebate of 5 and is spared the
    // 800 prize: −100 + 5 + 800 = 705; every other number keeps −95.
    EXPECT_EQ(e().PeiFuNum[1], 705);
    EXPECT_EQ(e().PeiFuNum[49], 705);
    EXPECT_EQ(e().PeiFuNum[2], -95);
}

TEST_F(ZodiacPassTest, UntickedZodiacBoxCountsNothing)
{
    // bolChkSx stays false from SetUp, so the row reaches neither the board nor the totals.
    st.bolSxRHm = false;
    plain(QStringLiteral("甲"), {{"Sx1", 100}});
    run();
    EXPECT_EQ(e().XiazhuSx[1], 0);
    EXPECT_TRUE(nonZero(e().JiangjinNumSx).empty());
    EXPECT_EQ(e().XiazhuSxSum, 0);
}

// --- 多肖 ------------------------------------------------------------------------

TEST_F(ZodiacPassTest, MultiZodiacStakeOncePrizeOnEveryNumberOfItsZodiacs)
{
    st.bolChkDuoXiao = true;
    // A 4-zodiac row holds the same 100 in each chosen position; it counts once as a stake of 100,
    // with a 3 % rebate of 3.
    duoXiao(4, {{"Sx1", 100}, {"Sx5", 100}, {"Sx7", 100}, {"Sx12", 100}});
    run();
    EXPECT_EQ(e().XiazhuDuoXiao[4], 100);
    EXPECT_EQ(e().XiazhuDuoXiaoSum, 100);
    EXPECT_FLOAT_EQ(e().HuishuiDuoXiao, 3);
    std::map<int, std::int64_t> prizes;
    // Positions 1, 5, 7 and 12 give 16 numbers; 49, though in position 1, gets no prize.
    for (int n : {1, 13, 25, 37, 5, 17, 29, 41, 7, 19, 31, 43, 12, 24, 36, 48})
        prizes[n] = 250;
    EXPECT_EQ(nonZero(e().JiangjinNumDuoXiao), prizes);
    // With Ign49 the stake of 49 is returned without rebate.
    EXPECT_EQ(e().PeiFuNum[1], 100 - 3 - 250);
    EXPECT_EQ(e().PeiFuNum[2], 97);
    EXPECT_EQ(e().PeiFuNum[49], 0);
    // Without it a drawn 49 loses every 多肖 bet.
    st.bolIgn49 = false;
    run();
    EXPECT_EQ(e().PeiFuNum[49], 97);
}

TEST_F(ZodiacPassTest, MultiZodiacRowsCountBySizeAndSoldRowsCountToo)
{
    st.bolChkDuoXiao = true;
    duoXiao(4, {{"Sx1", 50}, {"Sx2", 50}, {"Sx3", 50}, {"Sx4", 50}});
    duoXiao(5, {{"Sx3", 40}, {"Sx4", 40}, {"Sx5", 40}, {"Sx6", 40}, {"Sx7", 40}}, 200);
    duoXiao(5, {{"Sx3", -10}, {"Sx4", -10}, {"Sx5", -10}, {"Sx6", -10}, {"Sx7", -10}}, 200);
    duoXiao(7, {{"Sx9", 0}, {"Sx10", 30}}, 100); // no such size: counts in the total only
    duoXiao(6, {{"Sx11", 0}});                   // nothing chosen: counts nowhere
    run();
    EXPECT_EQ(e().XiazhuDuoXiao[4], 50);
    EXPECT_EQ(e().XiazhuDuoXiao[5], 30);
    EXPECT_EQ(e().XiazhuDuoXiao[6], 0);
    // 50 + 40 − 10 + 30 = 110: the size-7 row adds to the sum but to no size slot, and the
    // all-zero size-6 row adds nothing.
    EXPECT_EQ(e().XiazhuDuoXiaoSum, 110);
    // Each row pays per 100 at its own odds: 50 × 250 → 125, 40 × 200 → 80 and −10 × 200 → −20 on
    // number 3; only 80 and −20 reach number 6, and the size-7 row pays 30 on 10 but nothing on
    // its zero-stake 9.
    EXPECT_EQ(e().JiangjinNumDuoXiao[3], 125 + 80 - 20);
    EXPECT_EQ(e().JiangjinNumDuoXiao[6], 80 - 20);
    EXPECT_EQ(e().JiangjinNumDuoXiao[10], 30);
    EXPECT_EQ(e().JiangjinNumDuoXiao[9], 0);
    EXPECT_EQ(e().fig.lblDuoXiao[5], "30");
}

TEST_F(ZodiacPassTest, PlainAndMultiZodiacRowsKeepToTheirOwnPass)
{
    // Both rows sit in the Shengxiao table, yet each pass takes only its own kind, so each box
    // counts only its rows.
    st.bolChkDuoXiao = true;
    st.bolSxRHm = false;
    plain(QStringLiteral("甲"), {{"Sx1", 100}});
    duoXiao(4, {{"Sx1", 100}, {"Sx2", 100}, {"Sx3", 100}, {"Sx4", 100}});
    run();
    EXPECT_EQ(e().XiazhuDuoXiaoSum, 100);
    EXPECT_EQ(e().XiazhuSx[1], 0); // the 生肖 box is unticked
    st.bolChkDuoXiao = false;
    st.bolChkSx = true;
    run();
    EXPECT_EQ(e().XiazhuSx[1], 100);
    EXPECT_EQ(e().XiazhuDuoXiaoSum, 0);
}

// --- 平特肖 ------------------------------------------------------------------------

TEST_F(ZodiacPassTest, AnyPositionLayOffCutsTheSevenLargest)
{
    struct Case {
        const char* name;
        std::array<std::int32_t, 13> stakes;
        std::map<int, std::int32_t> sale;
    };
    std::array<std::int32_t, 13> even{}, heavy{}, gap{};
    for (int z = 1; z <= 12; ++z) {
        even[std::size_t(z)] = 20000;
        heavy[std::size_t(z)] = z == 8 ? 100000 : 1000;
        gap[std::size_t(z)] = z == 3 ? 0 : z == 12 ? 200000 : 10000;
    }
    // Each case lists the sale it expects by position; MaiPtxText must hold the same amount
    // negated and stay empty elsewhere; with equal stakes the sale falls on positions 6 to 12.
    const Case cases[] = {
        {"twelve of 20000", even, {{6, 424}, {7, 424}, {8, 424}, {9, 424}, {10, 424}, {11, 424}, {12, 424}}},
        {"one heavy", heavy, {{8, 55167}}},
        {"one empty, one heavy", gap, {{12, 177408}}},
    };
    st.bolChkPtx = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty mirror, so earlier cases' rows don't add to its stakes.
        mirror.clear();
        for (int z = 1; z <= 12; ++z)
            if (c.stakes[std::size_t(z)])
                ptx(z, c.stakes[std::size_t(z)]);
        run();
        std::map<int, std::int32_t> sale;
        for (int z = 1; z <= 12; ++z) {
            if (e().MaiPtx[std::size_t(z)] != 0)
                sale[z] = e().MaiPtx[std::size_t(z)];
            const auto it = c.sale.find(z);
            EXPECT_EQ(e().MaiPtxText[std::size_t(z)], it == c.sale.end() ? QString() : QString::number(-it->second)) << z;
        }
        EXPECT_EQ(sale, c.sale);
    }
    // After the loop the totals are the last case's: ten stakes of 10000, one of 200000 and 0 on
    // position 3 make 300000, whose 2 % rebate is 6000.
    EXPECT_EQ(e().XiazhuPtx[12], 200000);
    EXPECT_EQ(e().XiazhuPtxSum, 300000);
    EXPECT_FLOAT_EQ(e().HuishuiPtx, 6000);
}

TEST_F(ZodiacPassTest, AnyPositionLayOffWithALargeLimitOrOddsThatDoNotPay)
{
    st.bolChkPtx = true;
    for (int z = 1; z <= 12; ++z)
        ptx(z, 20000);
    run();
    ASSERT_EQ(e().MaiPtx[6], 424);

    st.PtXianE = 30000000; // (T − R) × 100 leaves 32 bits
    run();
    for (int z = 1; z <= 12; ++z) {
        EXPECT_EQ(e().MaiPtx[std::size_t(z)], 0) << z;
        EXPECT_TRUE(e().MaiPtxText[std::size_t(z)].isEmpty()) << z;
    }

    st.PtXianE = 50000;
    run();
    ASSERT_EQ(e().MaiPtx[6], 424);
    st.odds.peilv[RowPtSx] = 98; // odds plus rebate of 100
    run();
    for (int z = 1; z <= 12; ++z)
        EXPECT_EQ(e().MaiPtx[std::size_t(z)], 0) << z;
}

TEST_F(ZodiacPassTest, UntickedAnyPositionKeepsTheLastLayOff)
{
    st.bolChkPtx = true;
    for (int z = 1; z <= 12; ++z)
        ptx(z, 20000);
    run();
    // Unticking skips the pass without clearing MaiPtx, so the 424 stays until clearZodiacLayOff
    // empties both the values and the texts.
    st.bolChkPtx = false;
    run();
    EXPECT_EQ(e().MaiPtx[6], 424);
    EXPECT_EQ(e().XiazhuPtxSum, 0);
    st.exp.clearZodiacLayOff();
    EXPECT_EQ(e().MaiPtx[6], 0);
    EXPECT_TRUE(e().MaiPtxText[6].isEmpty());
}

// --- linked zodiacs ----------------------------------------------------------------

TEST_F(ZodiacPassTest, ChainAboveItsLimitIsCutToIt)
{
    struct Case {
        const char* name;
        std::int16_t odds;
        std::int32_t total;
        std::int32_t mai;
        QString text;
    };
    // With odds o the factor is o − 100, and the cut is 5000000 / factor − total: at 400, 16666.67
    // − 20000 gives −3333; 16667 gives −0.33, which becomes 0 with empty text; at 500, 12500 −
    // 12500 is exactly 0.
    const Case cases[] = {
        {"well above", 400, 20000, -3333, QStringLiteral("-3333")},
        {"just above, rounds to 0", 400, 16667, 0, QString()},
        {"exactly at the limit", 500, 12500, 0, QString()},
    };
    st.bolChkPtlx = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirror.clear();
        st.odds.peilv[RowPtl2] = c.odds;
        st.odds.huishui[RowPtl2] = 0;
        // Two customers' rows on the same chain add up, so the limit applies to their joint total.
        chain({3, 4}, c.total - 1000);
        chain({3, 4}, 1000, QStringLiteral("乙"));
        run();
        EXPECT_EQ(e().MaiPtlx[2][3], c.mai);
        EXPECT_EQ(e().MaiPtlxSum[2], c.mai);
        EXPECT_EQ(e().MaiPtlxText[2], c.text);
    }
}

TEST_F(ZodiacPassTest, ChainsWrapFromTwelveToOne)
{
    st.bolChkPtlx = true;
    st.odds.huishui[RowPtl2] = st.odds.huishui[RowPtl3] = st.odds.huishui[RowPtl4] = 0;
    // Each chain's lay-off is kept under its first position, so 12–1 lands at [2][12] and 11–12–1
    // at [3][11].
    chain({12, 1}, 20000);
    chain({11, 12, 1}, 10000);   // 3-chains at 1200: factor 1100
    chain({11, 12, 1, 2}, 5000); // 4-chains at 3200: factor 3100
    chain({12, 2}, 90000);       // not consecutive: totals only
    run();
    EXPECT_EQ(e().MaiPtlx[2][12], -3333);
    EXPECT_EQ(e().MaiPtlx[3][11], -5455); // 5000000 / 1100 − 10000
    EXPECT_EQ(e().MaiPtlx[4][11], -3387); // 5000000 / 3100 − 5000
    EXPECT_EQ(e().MaiPtlxSum[2], -3333);
    // The 12–2 row adds its 90000 to the 2-chain stake, 20000 + 90000 = 110000, but gets no
    // lay-off; all three lengths total 125000.
    EXPECT_EQ(e().XiazhuPtlx[2], 110000);
    EXPECT_EQ(e().XiazhuPtlxSum, 125000);
    EXPECT_EQ(e().fig.lblPtlXiao[2], "110000");
}

TEST_F(ZodiacPassTest, ChainLayOffCoversEveryCustomerInTheCustomersView)
{
    st.bolChkPtlx = true;
    st.odds.huishui[RowPtl2] = 0;
    chain({3, 4}, 15000, QStringLiteral("甲"), 2);
    chain({3, 4}, 5000, QStringLiteral("乙"), 2);
    // The current customer's view counts only 甲's 15000 for the stake and rebate (2 % gives 300),
    // yet the lay-off is reckoned on both customers' 20000.
    run(true);
    EXPECT_EQ(e().XiazhuPtlx[2], 15000);
    EXPECT_FLOAT_EQ(e().HuishuiPtlx, 300);
    EXPECT_EQ(e().MaiPtlx[2][3], -3333);
}

TEST_F(ZodiacPassTest, ChainLayOffWithALargeLimitOrOddsThatDoNotPay)
{
    st.bolChkPtlx = true;
    st.odds.huishui[RowPtl2] = 0;
    chain({3, 4}, 20000);
    run();
    ASSERT_EQ(e().MaiPtlx[2][3], -3333);

    st.PtlXianE = 30000000; // PtlXianE × 100 leaves 32 bits
    run();
    EXPECT_EQ(e().MaiPtlx[2][3], 0);
    EXPECT_TRUE(e().MaiPtlxText[2].isEmpty());
    // At 30000000 the limit over factor 300 is 10000000, above the 20000 staked, so nothing is
    // cut; a further 200000000 brings the total to 200020000 and cuts the excess.
    chain({3, 4}, 200000000);
    run();
    EXPECT_EQ(e().MaiPtlx[2][3], 10000000 - 200020000);

    st.odds.peilv[RowPtl2] = 100; // a factor of 0
    run();
    EXPECT_EQ(e().MaiPtlx[2][3], 0);
    EXPECT_EQ(e().MaiPtlxSum[2], 0);
}

} // namespace
