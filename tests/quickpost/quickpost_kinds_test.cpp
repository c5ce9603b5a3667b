// The amount menu's posting of each kind: the rows it stores for numbers,
// colours and ranges under each box and switch, the staked totals, and the rows
// every posting stores when nothing is chosen.

#include "QuickPostFixture.h"

#include "entry/Board.h"

using namespace ost;
using namespace ost::test;

namespace {

// A right click on a number, then 50 from the menu: one journal row, the rows
// every quick posting stores, the number's total, the selection cleared.
TEST_F(QuickPost, ARightClickedNumberIsPostedAtTheMenuAmount)
{
    st.sel.strXuanzhe = QStringLiteral(" 8");
    view.onAmountMenu = [&] { ASSERT_TRUE(post(k50)); };
    lblNumMouseUp(ledger, 8, Qt::RightButton);

    const auto j = journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].idx, 1);
    EXPECT_EQ(j[0].bet, "码8");
    EXPECT_EQ(j[0].money, "50");
    EXPECT_EQ(j[0].meima, "是");
    EXPECT_EQ(j[0].sanlie, "否");
    EXPECT_TRUE(j[0].hefenNull);
    const QSqlRecord x = rows("XiaZu")[0];
    EXPECT_TRUE(x.value("bolTm").toBool());
    EXPECT_FALSE(x.value("bolSx").toBool());
    EXPECT_EQ(x.value("Name").toString(), "甲");
    EXPECT_EQ(x.value("Time").toString(), kMorningText);

    const auto t0 = temaOfType(0);
    ASSERT_EQ(t0.size(), 1u);
    EXPECT_EQ(stakedNumbers(t0[0]), (std::vector<std::pair<int, double>>{{8, 50}}));
    EXPECT_EQ(t0[0].value("Peilv").toInt(), st.odds.TmPeilv());
    EXPECT_EQ(t0[0].value("Huishui").toInt(), st.odds.TmHuishui());
    EXPECT_EQ(st.totals.JineNum[8], 50);
    EXPECT_EQ(st.entry.BetTime, kMorningText);

    EXPECT_FALSE(st.sel.bolSltNum[8]);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_EQ(st.entry.Jine, 0);
    EXPECT_EQ(view.totals, 1);
    EXPECT_GE(view.computations, 1);
    EXPECT_TRUE(prompter.messages.empty());
    // Every row that stakes something reached the mirror the computation reads.
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 1u);
}

// With nothing chosen the rows that every quick posting stores are still
// stored, with no item or number column, and the figures are refreshed.
TEST_F(QuickPost, NothingChosenStoresOnlyTheEmptyRowsOfEveryPosting)
{
    const RunTotals before = st.totals;
    view.onAmountMenu = [&] { ASSERT_TRUE(post(k100)); };
    lblPtXiaoMouseUp(ledger, Qt::RightButton);

    EXPECT_EQ(count("XiaZu"), 0);
    std::vector<int> types;
    for (const auto& r : rows("Tema")) {
        types.push_back(r.value("Type").toInt());
        EXPECT_TRUE(stakedNumbers(r).empty());
    }
    // 大小单双 comes with its journal rows, before the other stake rows.
    EXPECT_EQ(types, (std::vector<int>{8, 0, 2, 7, 6, 1, 3, 4, 5}));
    for (const char* t : {"Bose", "BoseDx", "BoseDs", "Shengxiao", "DxDs", "Daxiao", "Danshuang", "Hedanshuang"})
        EXPECT_EQ(count(t), 1) << t;
    EXPECT_EQ(count("PtShengxiao"), 0);
    EXPECT_EQ(count("PtlShengxiao"), 0);
    EXPECT_TRUE(items(only("Bose"), "Bs", 3).empty());
    EXPECT_TRUE(items(only("Shengxiao"), "Sx", 12).empty());
    EXPECT_EQ(only("Shengxiao").value("DuoXiao").toInt(), 0);
    EXPECT_EQ(st.totals.JineNum, before.JineNum);
    EXPECT_EQ(st.totals.JineSx, before.JineSx);
    EXPECT_GE(view.computations, 1);

    // Without a box only the rows of Types 0 and 1 go into Tema.
    boxes(false, false);
    ASSERT_TRUE(post(k100, kMorning.addSecs(1)));
    EXPECT_EQ(count("Tema"), 9 + 2);
}

TEST_F(QuickPost, ChosenNumbersEachTakeTheWholeAmountWhateverTheBoxes)
{
    boxes(false, false);
    st.entry.bolMeixiang = true;
    st.sel.bolSltNum[5] = st.sel.bolSltNum[9] = true;
    st.sel.nSltNum = 2;
    ASSERT_TRUE(post(k100));
    expectSpread(0, {5, 9}, 100);
    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].bet, "码5");
    EXPECT_EQ(j[1].bet, "码9");
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(j[0].meima, "否");
    EXPECT_EQ(st.totals.JineNum[5], 100);
}

// Sell mode negates every amount: journal, item, number columns and totals.
TEST_F(QuickPost, SellModeWritesEveryAmountNegated)
{
    st.entry.bolTuma = true;
    st.sel.bolSltNum[3] = true;
    st.sel.bolSltDx[1] = true;
    st.sel.bolSltBs[1] = true;
    ASSERT_TRUE(post(k600));
    for (const auto& j : journal())
        EXPECT_EQ(j.money, "-600") << j.bet.toStdString();
    EXPECT_EQ(journal().size(), 3u);
    expectSpread(0, {3}, -600);
    expectSpread(3, where([](int n) { return n >= 25; }), -600);
    EXPECT_EQ(items(only("Daxiao"), "Dx", 2), (std::map<int, double>{{1, -600}}));
    EXPECT_EQ(items(only("Bose"), "Bs", 3), (std::map<int, double>{{1, -600}}));
    EXPECT_EQ(st.totals.JineDx[1], -600 * 25);
    EXPECT_EQ(st.totals.JineBs[1], -600 * 17);
    EXPECT_EQ(st.totals.JineNum[3], -600);        // a small blue number
    EXPECT_EQ(st.totals.JineNum[30], -600 - 600); // big and red

    st.sel.bolSltNum[3] = true;
    ASSERT_TRUE(post(k10000, kMorning.addSecs(5)));
    EXPECT_EQ(journal().back().money, "-10000");
}

// --- colours --------------------------------------------------------------------------

const Numbers kRed = where([](int n) { return colourOf(n) == 0; });
const Numbers kGreen = where([](int n) { return colourOf(n) == 2; });

struct ColourCase {
    const char* what;
    bool meima, sanlie, sell;
    std::int16_t nBsdx, nBsds;
    std::vector<int> bs, bsdx, bsds; // chosen items
    // Expected: item columns of Bose, BoseDx, BoseDs.
    std::map<int, double> bose, boseDx, boseDs;
    // Tema rows of types 2, 7, 6: stored, and their number columns.
    bool spread;
    std::map<int, double> type2, type7, type6;
    std::array<std::int64_t, 4> jineBs;
};


class QuickColours : public QuickPost, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(QuickColours, ItemsAndTheirNumbers)
{
    const ColourCase& c = GetParam();
    boxes(c.meima, c.sanlie);
    st.entry.bolTuma = c.sell;
    st.entry.divisors.nBsdx = c.nBsdx;
    st.entry.divisors.nBsds = c.nBsds;
    for (int i : c.bs)
        st.sel.bolSltBs[std::size_t(i)] = true;
    for (int i : c.bsdx)
        st.sel.bolSltBsdx[std::size_t(i)] = true;
    for (int i : c.bsds)
        st.sel.bolSltBsds[std::size_t(i)] = true;
    ASSERT_TRUE(post(k100));

    EXPECT_EQ(items(only("Bose"), "Bs", 3), c.bose);
    EXPECT_EQ(items(only("BoseDx"), "Bs", 6), c.boseDx);
    EXPECT_EQ(items(only("BoseDs"), "Bs", 6), c.boseDs);
    for (const char* t : {"Bose", "BoseDx", "BoseDs"}) {
        const QSqlRecord r = only(t);
        EXPECT_EQ(r.value("Meima").toBool(), c.meima) << t;
        EXPECT_EQ(r.value("Sanlie").toBool(), c.sanlie) << t;
    }
    const std::pair<int, const std::map<int, double>*> spreads[] = {{2, &c.type2}, {7, &c.type7}, {6, &c.type6}};
    for (const auto& [type, want] : spreads) {
        const auto t = temaOfType(type);
        ASSERT_EQ(t.size(), c.spread ? 1u : 0u) << "type " << type;
        if (!c.spread)
            continue;
        std::map<int, double> got;
        for (const auto& [n, v] : stakedNumbers(t[0]))
            got[n] = v;
        EXPECT_EQ(got, *want) << "type " << type;
        EXPECT_EQ(t[0].value("Meima").toBool(), type == 2 ? c.meima : true);
        EXPECT_EQ(t[0].value("Sanlie").toBool(), c.sanlie);
    }
    EXPECT_EQ(st.totals.JineBs, c.jineBs);
    double numTotal = 0;
    for (double v : st.totals.JineNum)
        numTotal += v;
    double spreadTotal = 0;
    for (const auto* m : {&c.type2, &c.type7, &c.type6})
        for (const auto& [n, v] : *m)
            spreadTotal += v;
    EXPECT_EQ(numTotal, c.spread ? spreadTotal : 0.0);
}

const Numbers kRedSmall = {1, 2, 7, 8, 12, 13, 18, 19, 23, 24};
const Numbers kBlueBig = {25, 26, 31, 36, 37, 41, 42, 47, 48};
const Numbers kRedOdd = {1, 7, 13, 19, 23, 29, 35, 45};
const Numbers kGreenOdd = {5, 11, 17, 21, 27, 33, 39, 43, 49};

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickColours,
    ::testing::Values(
        // 49 is green whatever Ign49 says (it is on in the fixture).
        ColourCase{"green", true, false, false, 1, 1, {3}, {}, {}, {{3, 100}}, {}, {}, true, at(kGreen, 100), {}, {},
                   {0, 0, 0, 1600}},
        // The last keypad posting under "每项" had two colour big/small items.
        ColourCase{"bsdxByTwo", true, false, false, 2, 1, {}, {1, 4}, {}, {}, {{1, 50}, {4, 50}}, {}, true, {},
                   at(kRedSmall, 50) + at(kBlueBig, 50), {}, {}},
        // -100 \ 3 = -33, toward zero.
        ColourCase{"bsdsSellByThree", true, false, true, 1, 3, {}, {}, {1, 5}, {}, {}, {{1, -33}, {5, -33}}, true, {},
                   {}, at(kRedOdd, -33) + at(kGreenOdd, -33), {}},
        ColourCase{"bothBoxes", true, true, false, 1, 1, {1}, {}, {}, {{1, 100}}, {}, {}, true, at(kRed, 100), {}, {},
                   {0, 1700, 0, 0}},
        ColourCase{"neitherBox", false, false, false, 1, 1, {1}, {}, {}, {{1, 100}}, {}, {}, false, {}, {}, {},
                   {0, 0, 0, 0}},
        // "集合散列" alone spreads as "每码" does: the items count through their numbers.
        ColourCase{"spreadBoxOnly", false, true, false, 1, 1, {1}, {}, {}, {{1, 100}}, {}, {}, true, at(kRed, 100), {},
                   {}, {0, 1700, 0, 0}},
        // No item count yet: the item takes the whole amount rather than no stake.
        ColourCase{"noCountYet", true, false, false, 0, 0, {}, {2}, {6}, {}, {{2, 100}}, {{6, 100}}, true, {},
                   at({29, 30, 34, 35, 40, 45, 46}, 100), at({6, 16, 22, 28, 32, 38, 44}, 100), {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

// --- ranges -----------------------------------------------------------------------------

struct RangeCase {
    const char* what;
    bool meima, sanlie, ign49;
    BoardItem item;
    int index;             // the chosen item
    const char* table;
    const char* column;
    int type;
    Numbers numbers;       // the numbers it covers
};

class QuickRanges : public QuickPost, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(QuickRanges, ItemsAndTheirNumbers)
{
    const RangeCase& c = GetParam();
    boxes(c.meima, c.sanlie);
    st.bolIgn49 = c.ign49;
    itemFlags(st.sel, c.item)[std::size_t(c.index)] = true;
    ASSERT_TRUE(post(k100));

    const QSqlRecord own = only(QString::fromLatin1(c.table));
    EXPECT_EQ(items(own, c.column, 4), (std::map<int, double>{{c.index, 100}}));
    EXPECT_EQ(own.value("Meima").toBool(), c.meima);
    EXPECT_EQ(own.value("Sanlie").toBool(), c.sanlie);
    if (c.meima || c.sanlie) {
        expectSpread(c.type, c.numbers, 100);
        EXPECT_EQ(temaOfType(c.type)[0].value("Meima").toBool(), c.type == 8 || c.meima);
    } else {
        EXPECT_TRUE(temaOfType(c.type).empty());
    }
    // The totals grow whether or not the numbers are stored.
    for (int n = 1; n <= 49; ++n) {
        const bool covered = std::find(c.numbers.begin(), c.numbers.end(), n) != c.numbers.end();
        EXPECT_EQ(st.totals.JineNum[std::size_t(n)], covered ? 100.0 : 0.0) << n;
    }
    const std::int32_t itemTotal = std::int32_t(100 * c.numbers.size());
    if (c.item == BoardItem::Dx)
        EXPECT_EQ(st.totals.JineDx[std::size_t(c.index)], itemTotal);
    if (c.item == BoardItem::Ds)
        EXPECT_EQ(st.totals.JineDs[std::size_t(c.index)], itemTotal);
    if (c.item == BoardItem::HeDs)
        EXPECT_EQ(st.totals.JineHeds[std::size_t(c.index)], itemTotal);
}

const Numbers kBig = where([](int n) { return n >= 25; });
const Numbers kOdd = where([](int n) { return n % 2 == 1; });
const Numbers kBigOdd = where([](int n) { return n >= 25 && n % 2 == 1; });
const Numbers kHeDan48 = {1, 3, 5, 7, 9, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 30, 32, 34, 36, 38, 41, 43, 45, 47};

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickRanges,
    ::testing::Values(
        // 大, 单 and 大单 reach 49 whatever Ign49 says.
        RangeCase{"big", true, false, true, BoardItem::Dx, 1, "Daxiao", "Dx", 3, kBig},
        RangeCase{"bigNoBox", false, false, true, BoardItem::Dx, 1, "Daxiao", "Dx", 3, kBig},
        RangeCase{"bigSpreadBoxOnly", false, true, true, BoardItem::Dx, 1, "Daxiao", "Dx", 3, kBig},
        RangeCase{"small", true, true, true, BoardItem::Dx, 2, "Daxiao", "Dx", 3, where([](int n) { return n <= 24; })},
        RangeCase{"odd", true, false, true, BoardItem::Ds, 1, "Danshuang", "Ds", 4, kOdd},
        RangeCase{"even", true, false, false, BoardItem::Ds, 2, "Danshuang", "Ds", 4,
                  where([](int n) { return n % 2 == 0; })},
        RangeCase{"bigOdd", true, false, true, BoardItem::DxDs, 1, "DxDs", "Dxds", 8, kBigOdd},
        RangeCase{"bigOddNoBox", false, false, true, BoardItem::DxDs, 1, "DxDs", "Dxds", 8, kBigOdd},
        RangeCase{"smallEven", true, false, true, BoardItem::DxDs, 4, "DxDs", "Dxds", 8,
                  where([](int n) { return n <= 24 && n % 2 == 0; })},
        // Only 和单双 leaves 49 out under Ign49.
        RangeCase{"heDanIgn49", true, false, true, BoardItem::HeDs, 1, "Hedanshuang", "Heds", 5, kHeDan48},
        RangeCase{"heDanWith49", true, false, false, BoardItem::HeDs, 1, "Hedanshuang", "Heds", 5,
                  where([](int n) { return (n / 10 + n % 10) % 2 == 1; })},
        RangeCase{"heShuang", true, false, false, BoardItem::HeDs, 2, "Hedanshuang", "Heds", 5,
                  where([](int n) { return (n / 10 + n % 10) % 2 == 0; })}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
