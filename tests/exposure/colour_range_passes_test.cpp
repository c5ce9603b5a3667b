// The passes over the colour and range item tables: stakes per item, the kind's
// stake and rebate totals, the prize per number, and how 49 enters the result.

#include "ExposureFixture.h"

#include "model/Numbers.h"

#include <functional>

using namespace ost;
using ost::test::ExposureTest;

namespace {

using Cells = std::initializer_list<std::pair<const char*, QVariant>>;

class ItemPassTest : public ExposureTest {
protected:
    // An item row of a colour or range table.
    void item(const char* table, Cells items, QVariant peilv = 200, QVariant huishui = 10,
              QVariant meima = false, QVariant sanlie = false, const QString& name = QStringLiteral("甲"))
    {
        Row row = {{QStringLiteral("Name"), name},
                       {QStringLiteral("Time"), QStringLiteral("2024-01-01 10:00:00")},
                       {QStringLiteral("Meima"), meima},
                       {QStringLiteral("Sanlie"), sanlie},
                       {QStringLiteral("Peilv"), peilv},
                       {QStringLiteral("Huishui"), huishui}};
        for (const auto& [col, v] : items)
            row.push_back({QString::fromLatin1(col), v});
        post(QString::fromLatin1(table), row);
    }

    // Expects `value` at the numbers that `pays` accepts and 0 at every other number.
    static void expectPrizes(const std::array<std::int64_t, 50>& prizes,
                             const std::function<bool(int)>& pays, std::int32_t value, int last = 49)
    {
        for (int n = 1; n <= last; ++n)
            EXPECT_EQ(prizes[n], pays(n) ? value : 0) << "number " << n;
    }
};

TEST_F(ItemPassTest, ColourRowPaysAtItsColour)
{
    item("Bose", {{"Bs1", 100}}, 250, 10);
    run();
    EXPECT_EQ(e().XiazhuBs, (std::array<std::int64_t, 4>{0, 100, 0, 0}));
    EXPECT_EQ(e().XiazhuBsSum, 100);
    EXPECT_FLOAT_EQ(e().HuishuiBs, 10);
    expectPrizes(e().JiangjinNumBs, [](int n) { return colourOf(n) == 0; }, 250);
    EXPECT_EQ(e().XiazhuNumBs, (std::array<std::int64_t, 50>{}));
    EXPECT_EQ(e().XiazhuNum[1], 0); // an item bet stakes no number
}

TEST_F(ItemPassTest, ColourKindsAndTheirMembers)
{
    struct Case {
        const char* table;
        const char* column;
        std::function<bool(int)> members;
        const std::array<std::int64_t, 50> ExposureSums::*prizes;
    };
    const Case cases[] = {
        {"Bose", "Bs3", [](int n) { return colourOf(n) == 2; }, &ExposureSums::JiangjinNumBs},
        {"BoseDs", "Bs5", [](int n) { return colourOf(n) == 2 && n % 2 == 1; }, &ExposureSums::JiangjinNumBsds},
        {"BoseDs", "Bs2", [](int n) { return colourOf(n) == 0 && n % 2 == 0; }, &ExposureSums::JiangjinNumBsds},
        // No colour big/small item wins at 49.
        {"BoseDx", "Bs6", [](int n) { return colourOf(n) == 2 && n >= 25 && n < 49; }, &ExposureSums::JiangjinNumBsdx},
        {"BoseDx", "Bs1", [](int n) { return colourOf(n) == 0 && n < 25; }, &ExposureSums::JiangjinNumBsdx},
        {"BoseDx", "Bs4", [](int n) { return colourOf(n) == 1 && n >= 25; }, &ExposureSums::JiangjinNumBsdx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.column);
        mirror.clear();
        for (bool ign49 : {false, true}) {
            st.bolIgn49 = ign49;
            item(c.table, {{c.column, 100}}, 500);
            run();
            expectPrizes(e().*c.prizes, c.members, 500);
            mirror.clear();
        }
    }
    // The colour odd/even item 绿单 pays at 5, 11, …, 49.
    item("BoseDs", {{"Bs5", 100}}, 500);
    run();
    for (int n : {5, 11, 17, 21, 27, 33, 39, 43, 49})
        EXPECT_EQ(e().JiangjinNumBsds[n], 500) << n;
}

TEST_F(ItemPassTest, OnlyItemRowsCount)
{
    // "每码" or "集合散列": carried by the number rows, not here.
    item("Bose", {{"Bs1", 100}}, 250, 10, true, false);
    item("BoseDs", {{"Bs1", 100}}, 250, 10, false, true);
    item("BoseDx", {{"Bs1", 100}}, 250, 10, true, true);
    item("Daxiao", {{"Dx1", 100}}, 250, 10, false, true);
    item("Danshuang", {{"Ds1", 100}}, 250, 10, true, true);
    item("Hedanshuang", {{"Heds1", 100}}, 250, 10, true, false);
    item("DxDs", {{"Dxds1", 100}}, 250, 10, false, true);
    run();
    EXPECT_EQ(e().XiazhuBsSum + e().XiazhuBsdsSum + e().XiazhuBsdxSum + e().XiazhuDxSum
                  + e().XiazhuDsSum + e().XiazhuHedsSum + e().XiazhuDxdsSum,
              0);
    EXPECT_EQ(e().XiazhuBs[1] + e().XiazhuBsds[1] + e().XiazhuBsdx[1] + e().XiazhuDx[1]
                  + e().XiazhuDs[1] + e().XiazhuHeds[1] + e().XiazhuDxds[1],
              0);
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(e().JiangjinNum[n], 0) << n;
    EXPECT_EQ(e().XiazhuSum, 0);
}

TEST_F(ItemPassTest, UntickedKindsStayZero)
{
    item("Bose", {{"Bs1", 100}});
    item("BoseDs", {{"Bs1", 100}});
    item("BoseDx", {{"Bs1", 100}});
    item("Daxiao", {{"Dx1", 100}});
    item("Danshuang", {{"Ds1", 100}});
    item("Hedanshuang", {{"Heds1", 100}});
    item("DxDs", {{"Dxds1", 100}});
    tickAll(false);
    run();
    const ExposureSums zero{};
    EXPECT_EQ(e().XiazhuBs, zero.XiazhuBs);
    EXPECT_EQ(e().JiangjinNumBs, zero.JiangjinNumBs);
    EXPECT_EQ(e().XiazhuBsds, zero.XiazhuBsds);
    EXPECT_EQ(e().XiazhuBsdx, zero.XiazhuBsdx);
    EXPECT_EQ(e().XiazhuDx, zero.XiazhuDx);
    EXPECT_EQ(e().JiangjinNumDs, zero.JiangjinNumDs);
    EXPECT_EQ(e().XiazhuHeds, zero.XiazhuHeds);
    EXPECT_EQ(e().XiazhuDxds, zero.XiazhuDxds);
    EXPECT_EQ(e().HuishuiDx, 0);
}

// Every addition to a Long rounds the running total, halves to even.
TEST_F(ItemPassTest, RunningTotalsRoundAtEveryAddition)
{
    for (int i = 0; i < 3; ++i)
        item("Bose", {{"Bs1", 1}}, 250, 10);
    item("Bose", {{"Bs1", 1}, {"Bs2", 0.5}}, 250, 10);
    run();
    EXPECT_EQ(e().JiangjinNumBs[1], 8); // 2.5 → 2, 4.5 → 4, 6.5 → 6, 8.5 → 8
    EXPECT_EQ(e().XiazhuBs[1], 4);
    EXPECT_EQ(e().XiazhuBs[2], 0);  // 0.5 → 0
    EXPECT_EQ(e().XiazhuBsSum, 4); // 1, 2, 3, 4, then 4.5 → 4
    EXPECT_EQ(e().JiangjinNumBs[3], 1); // 1.25 from blue at 3

    mirror.clear();
    item("Danshuang", {{"Ds1", 5}}, 195);
    item("Danshuang", {{"Ds1", 5}}, 195);
    run();
    EXPECT_EQ(e().JiangjinNumDs[1], 20); // 9.75 twice
}

TEST_F(ItemPassTest, NegativeStakesLowerEverything)
{
    item("Bose", {{"Bs1", -100}}, 250, 10);
    item("Daxiao", {{"Dx2", -1}}, 250, 10);
    run();
    EXPECT_EQ(e().XiazhuBs[1], -100);
    EXPECT_EQ(e().JiangjinNumBs[1], -250);
    EXPECT_FLOAT_EQ(e().HuishuiBs, -10);
    EXPECT_EQ(e().JiangjinNumDx[1], -2); // -2.5 → -2
}

TEST_F(ItemPassTest, EmptyOddsKeepStakesAndRebate)
{
    item("Bose", {{"Bs1", 100}}, QVariant(), 10);
    item("Danshuang", {{"Ds2", 100}}, QVariant(), QVariant());
    run();
    EXPECT_EQ(e().XiazhuBsSum, 100);
    EXPECT_FLOAT_EQ(e().HuishuiBs, 10);
    EXPECT_EQ(e().JiangjinNumBs[1], 0);
    EXPECT_EQ(e().XiazhuDsSum, 100);
    EXPECT_EQ(e().XiazhuDs[2], 100);
    EXPECT_FLOAT_EQ(e().HuishuiDs, 0);
    EXPECT_EQ(e().JiangjinNumDs[2], 0);
}

// 单双, 大小, 和单双: the first item's prize at 49 with Ign49 off.
TEST_F(ItemPassTest, RangeKindsAndTheirNumbers)
{
    struct Case {
        const char* table;
        const char* column;
        std::function<bool(int)> pays; // over 1..48
        bool paysAt49;                 // with Ign49 off
        const std::array<std::int64_t, 50> ExposureSums::*prizes;
        const std::int64_t ExposureSums::*sum;
    };
    const Case cases[] = {
        {"Danshuang", "Ds1", [](int n) { return n % 2 == 1; }, true, &ExposureSums::JiangjinNumDs, &ExposureSums::XiazhuDsSum},
        {"Danshuang", "Ds2", [](int n) { return n % 2 == 0; }, false, &ExposureSums::JiangjinNumDs, &ExposureSums::XiazhuDsSum},
        {"Daxiao", "Dx1", [](int n) { return n >= 25; }, true, &ExposureSums::JiangjinNumDx, &ExposureSums::XiazhuDxSum},
        {"Daxiao", "Dx2", [](int n) { return n <= 24; }, false, &ExposureSums::JiangjinNumDx, &ExposureSums::XiazhuDxSum},
        {"Hedanshuang", "Heds1", [](int n) { return (n / 10 + n % 10) % 2 == 1; }, true, &ExposureSums::JiangjinNumHeds, &ExposureSums::XiazhuHedsSum},
        {"Hedanshuang", "Heds2", [](int n) { return (n / 10 + n % 10) % 2 == 0; }, false, &ExposureSums::JiangjinNumHeds, &ExposureSums::XiazhuHedsSum},
        {"DxDs", "Dxds1", [](int n) { return n >= 25 && n % 2 == 1; }, true, &ExposureSums::JiangjinNumDxds, &ExposureSums::XiazhuDxdsSum},
        {"DxDs", "Dxds2", [](int n) { return n >= 25 && n % 2 == 0; }, false, &ExposureSums::JiangjinNumDxds, &ExposureSums::XiazhuDxdsSum},
        {"DxDs", "Dxds3", [](int n) { return n <= 24 && n % 2 == 1; }, false, &ExposureSums::JiangjinNumDxds, &ExposureSums::XiazhuDxdsSum},
        {"DxDs", "Dxds4", [](int n) { return n <= 24 && n % 2 == 0; }, false, &ExposureSums::JiangjinNumDxds, &ExposureSums::XiazhuDxdsSum},
    };
    st.bolIgn49 = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.column);
        mirror.clear();
        item(c.table, {{c.column, 100}}, 198, 3);
        run();
        expectPrizes(e().*c.prizes, c.pays, 198, 48);
        EXPECT_EQ((e().*c.prizes)[49], c.paysAt49 ? 198 : 0);
        EXPECT_EQ(e().*c.sum, 100);
    }
}

// Under Ign49 no range or big-small-odd-even item is paid at 49, 和单 included,
// as the settlement pays them.
TEST_F(ItemPassTest, RangeItemsPayNothingAt49UnderIgn49)
{
    st.bolIgn49 = true;
    item("Danshuang", {{"Ds1", 100}}, 198, 0);
    item("Daxiao", {{"Dx1", 100}}, 198, 0);
    item("Hedanshuang", {{"Heds1", 100}}, 198, 0);
    item("DxDs", {{"Dxds1", 100}}, 198, 0);
    run();
    for (const auto prizes : {&ExposureSums::JiangjinNumDs, &ExposureSums::JiangjinNumDx,
                              &ExposureSums::JiangjinNumHeds, &ExposureSums::JiangjinNumDxds}) {
        EXPECT_EQ((e().*prizes)[47], 198);
        EXPECT_EQ((e().*prizes)[49], 0);
    }
}

TEST_F(ItemPassTest, DxdsRowWorkedExample)
{
    st.bolIgn49 = false;
    item("DxDs", {{"Dxds1", 100}}, 340, 3);
    item("DxDs", {{"Dxds2", 10}, {"Dxds3", 20}}, 200, 0);
    run();
    EXPECT_EQ(e().XiazhuDxds[1], 100);
    EXPECT_EQ(e().XiazhuDxds[2], 10);
    EXPECT_EQ(e().XiazhuDxds[3], 20);
    EXPECT_EQ(e().XiazhuDxdsSum, 130);
    EXPECT_FLOAT_EQ(e().HuishuiDxds, 3);
    EXPECT_EQ(e().JiangjinNumDxds[25], 340);
    EXPECT_EQ(e().JiangjinNumDxds[49], 340);
    EXPECT_EQ(e().JiangjinNumDxds[26], 20);
    EXPECT_EQ(e().JiangjinNumDxds[1], 40);
    EXPECT_EQ(e().JiangjinNumDxds[2], 0);
}

// A row's stakes reach the kind total in the order their items are first met
// among the numbers, which shows where a running total rounds a half.
TEST_F(ItemPassTest, KindTotalsTakeStakesInFirstMetOrder)
{
    item("Daxiao", {{"Dx1", 1}, {"Dx2", 1.5}});         // 小 (at 1) before 大 (at 25)
    item("DxDs", {{"Dxds1", 1}, {"Dxds3", 1.5}});       // 小单 (at 1) before 大单 (at 25)
    item("Danshuang", {{"Ds1", 1.5}, {"Ds2", 1}});      // 单 (at 1) before 双 (at 2)
    item("Hedanshuang", {{"Heds1", 1.5}, {"Heds2", 1}}); // 和单 (at 1) before 和双 (at 2)
    run();
    EXPECT_EQ(e().XiazhuDxSum, 3);   // 1.5 → 2, then 3; 大 first would give 2
    EXPECT_EQ(e().XiazhuDxdsSum, 3);
    EXPECT_EQ(e().XiazhuDsSum, 3);
    EXPECT_EQ(e().XiazhuHedsSum, 3);
}

// 49 under Ign49: range and big-small-odd-even bets give their stakes back,
// colour item bets pay nothing and keep their stakes; with it off 49 is green,
// odd, big and 和单.
TEST_F(ItemPassTest, NumberFortyNineInTheResult)
{
    st.bolKcHuishui = false;
    item("Bose", {{"Bs3", 100}}, 300, 0);
    item("BoseDs", {{"Bs5", 100}}, 500, 0);
    item("Danshuang", {{"Ds1", 100}}, 200, 0);
    item("Daxiao", {{"Dx1", 100}}, 200, 0);
    item("Hedanshuang", {{"Heds1", 100}}, 200, 0);
    item("DxDs", {{"Dxds1", 100}}, 400, 0);

    st.bolIgn49 = true;
    run();
    EXPECT_EQ(e().XiazhuSum, 600);
    EXPECT_EQ(e().Xiazhu49, 400);
    EXPECT_EQ(e().PeiFuNum[49], 200); // the colour stakes are kept, the rest returned
    EXPECT_EQ(e().PeiFuNum[5], 600 - 300 - 500 - 200 - 200); // green, green odd, odd, 和单

    st.bolIgn49 = false;
    run();
    EXPECT_EQ(e().Xiazhu49, 0);
    EXPECT_EQ(e().PeiFuNum[49], 600 - 300 - 500 - 200 - 200 - 200 - 400);
}

TEST_F(ItemPassTest, CustomerViewCountsOnlyHisRows)
{
    item("Bose", {{"Bs1", 100}}, 250, 10);
    item("Bose", {{"Bs1", 70}}, 250, 10, false, false, QStringLiteral("乙"));
    item("Daxiao", {{"Dx2", 30}}, 200, 10, false, false, QStringLiteral("乙"));
    run(true);
    EXPECT_EQ(e().XiazhuBs[1], 100);
    EXPECT_EQ(e().XiazhuDxSum, 0);
    run(false);
    EXPECT_EQ(e().XiazhuBs[1], 170);
    EXPECT_EQ(e().XiazhuDxSum, 30);
}

} // namespace
