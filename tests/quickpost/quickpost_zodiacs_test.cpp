// The amount menu's posting of zodiacs: the plain zodiacs and their numbers
// under each box and switch, the option per item, the linked, multi and
// any-position zodiacs and the rows each of them stores.

#include "QuickPostFixture.h"


using namespace ost;
using namespace ost::test;

namespace {

// Holds one posting case. The four flags set the per-number box, ignoring 49, storing numbers
// under zodiacs, and selling. index is the amount passed to post(). positions are the zodiac
// positions ticked, in the order their journal rows are expected. The maps give the expected
// columns and totals; any key left out must read zero.
struct ZodiacCase {
    const char* what;
    bool meima, ign49, sxrhm, sell;
    int index;
    std::vector<int> positions;
    std::map<int, double> columns;   // Sx columns of the plain row
    std::map<int, double> numbers;   // number columns of Type 1
    std::map<int, double> jineNum;   // the staked totals per number
    // The staked totals per zodiac position; a position missing here is expected to stay 0.
    std::map<int, std::int32_t> jineSx;
};

class QuickZodiacs : public QuickPost, public ::testing::WithParamInterface<ZodiacCase> {};

TEST_P(QuickZodiacs, PositionsAndTheirNumbers)
{
    const ZodiacCase& c = GetParam();
    boxes(c.meima, false);
    st.bolIgn49 = c.ign49;
    st.bolSxRHm = c.sxrhm;
    st.entry.bolTuma = c.sell;
    for (int z : c.positions)
        st.sel.bolSltSx[std::size_t(z)] = true;
    // ASSERT stops the case at once if posting fails, so no row checks run on an empty table.
    ASSERT_TRUE(post(c.index));

    const QSqlRecord sx = only("Shengxiao");
    EXPECT_EQ(items(sx, "Sx", 12), c.columns);
    EXPECT_EQ(sx.value("Peilv").toInt(), st.odds.peilv[RowSx]);
    EXPECT_EQ(sx.value("peilv5").toInt(), st.odds.peilv[RowSx5]);
    EXPECT_EQ(sx.value("Huishui5").toInt(), st.odds.huishui[RowSx5]);
    // The plain zodiac row is marked Meima in every case, while the Type 1 row follows c.meima
    // (checked below).
    EXPECT_TRUE(sx.value("Meima").toBool()); // the option "每码"
    const auto t1 = temaOfType(1);
    ASSERT_EQ(t1.size(), 1u);
    std::map<int, double> nums;
    for (const auto& [n, v] : stakedNumbers(t1[0]))
        nums[n] = v;
    EXPECT_EQ(nums, c.numbers);
    EXPECT_EQ(t1[0].value("Meima").toBool(), c.meima);
    // All 49 numbers and all 12 positions are checked, not just the expected keys, so a stray
    // total anywhere fails; the streamed index names the failing slot.
    for (int n = 1; n <= 49; ++n) {
        const auto it = c.jineNum.find(n);
        EXPECT_EQ(st.totals.JineNum[std::size_t(n)], it == c.jineNum.end() ? 0.0 : it->second) << n;
    }
    for (int z = 1; z <= 12; ++z) {
        const auto it = c.jineSx.find(z);
        EXPECT_EQ(st.totals.JineSx[std::size_t(z)], it == c.jineSx.end() ? 0 : it->second) << z;
    }
    // One journal row per ticked position, in the order of c.positions, each named by SxName and
    // marked "每码".
    const auto j = journal();
    ASSERT_EQ(j.size(), c.positions.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        EXPECT_EQ(j[i].bet, st.SxName[std::size_t(c.positions[i])]);
        EXPECT_EQ(j[i].hefen, "每码");
    }
}

// The numbers each zodiac position stakes. Position 1 includes 49, so kPos1No49 serves the ign49
// cases: 100 on each of five numbers makes Sx1 500, on four it makes 400.
const Numbers kPos1 = {1, 13, 25, 37, 49};
const Numbers kPos1No49 = {1, 13, 25, 37};
const Numbers kPos2 = {2, 14, 26, 38};

// In "shared" the amount is split over the zodiac's numbers: 100 / 5 = 20 for position 1 and 100 /
// 4 = 25 for position 2. The last argument names each instance by its what field.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickZodiacs,
    ::testing::Values(
        ZodiacCase{"fiveNumbers", true, false, true, false, k100, {1}, {{1, 500}}, at(kPos1, 100), at(kPos1, 100),
                   {{1, 500}}},
        ZodiacCase{"ign49", true, true, true, false, k100, {1}, {{1, 400}}, at(kPos1No49, 100), at(kPos1No49, 100),
                   {{1, 400}}},
        // Without SXRHM the column holds the amount and no number is stored,
        // while the totals grow as before.
        ZodiacCase{"noSxrhm", true, false, false, false, k100, {1}, {{1, 100}}, {}, at(kPos1, 100), {{1, 500}}},
        ZodiacCase{"shared", false, false, true, false, k100, {1, 2}, {{1, 100}, {2, 100}},
                   at(kPos1, 20) + at(kPos2, 25), at(kPos1, 20) + at(kPos2, 25), {{1, 100}, {2, 100}}},
        // -10 \ 4 = -2, toward zero.
        ZodiacCase{"sellShared", false, true, true, true, k10, {1}, {{1, -10}}, at(kPos1No49, -2),
                   at(kPos1No49, -2), {{1, -10}}}),
    [](const auto& info) { return std::string(info.param.what); });

// With bolMeixiang set, the plain row's Meima is false, yet its column still holds 100 for each of
// position 2's four numbers, 400. The journal keeps "每码".
TEST_F(QuickPost, TheOptionPerItemOnlyMarksThePlainZodiacRow)
{
    st.entry.bolMeixiang = true; // the box "每码" stays ticked
    st.sel.bolSltSx[2] = true;
    ASSERT_TRUE(post(k100));
    const QSqlRecord sx = only("Shengxiao");
    EXPECT_FALSE(sx.value("Meima").toBool());
    EXPECT_EQ(items(sx, "Sx", 12), (std::map<int, double>{{2, 400}}));
    EXPECT_EQ(st.totals.JineSx[2], 400);
    EXPECT_EQ(journal()[0].hefen, "每码");
}

TEST_F(QuickPost, LinkedZodiacsTakeOneRowPerSizeRightAfterTheirJournalRow)
{
    // Index 0 of each PtlSx entry is unused. The size 2 chain is positions 3 and 4, the size 3
    // chain 7, 8 and 9. Each row stores the chain in S1.., the amount 50 in Sx<size>, and the size
    // in DuoXiao.
    st.sel.bolSltPtlx[2] = st.sel.bolSltPtlx[3] = true;
    st.sel.PtlSx[2] = {0, 3, 4};
    st.sel.PtlSx[3] = {0, 7, 8, 9};
    st.sel.PtlBeiZhu[2] = QStringLiteral("甲乙");
    ASSERT_TRUE(post(k50));

    const auto ptl = rows("PtlShengxiao");
    ASSERT_EQ(ptl.size(), 2u);
    EXPECT_EQ(items(ptl[0], "Sx", 4), (std::map<int, double>{{2, 50}}));
    EXPECT_EQ(items(ptl[0], "S", 4), (std::map<int, double>{{1, 3}, {2, 4}}));
    EXPECT_EQ(ptl[0].value("DuoXiao").toInt(), 2);
    EXPECT_EQ(ptl[0].value("Peilv").toInt(), st.odds.PtlSxPeilv(2));
    EXPECT_EQ(items(ptl[1], "Sx", 4), (std::map<int, double>{{3, 50}}));
    EXPECT_EQ(items(ptl[1], "S", 4), (std::map<int, double>{{1, 7}, {2, 8}, {3, 9}}));
    EXPECT_EQ(ptl[1].value("DuoXiao").toInt(), 3);

    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].bet, "平特2连肖");
    EXPECT_EQ(j[0].beiZhu, "甲乙");
    EXPECT_EQ(j[1].bet, "平特3连肖");
    // Size 3 was given no BeiZhu, yet its journal note is stored as non-null.
    EXPECT_FALSE(j[1].beiZhuNull);
    for (const auto& r : j) {
        EXPECT_EQ(r.meima, "否");
        EXPECT_EQ(r.sanlie, "否");
        EXPECT_EQ(r.hefen, "每项");
    }
    // Each chain takes its own journal index, 1 then 2, in size order.
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 2}));
}

TEST_F(QuickPost, MultiZodiacsTakeTheWholeAmountOnEachPickedZodiac)
{
    st.entry.bolMeixiang = true;
    st.sel.bolSltDuoXiao[5] = true;
    st.sel.bolSltDuoXiao[4] = true;
    // Index 0 is unused and trailing zeros are empty places. Size 4 therefore stores only
    // positions 2 and 3, each with the whole 200.
    st.sel.DuoXiaoSx[5] = {0, 1, 4, 6, 9, 11, 0};
    st.sel.DuoXiaoSx[4] = {0, 2, 3, 0, 0, 0, 0}; // an unfinished pick names no column for its empty places
    st.sel.DuoXiaoBeiZhu[5] = QStringLiteral("五肖");
    ASSERT_TRUE(post(k200));

    const auto sx = rows("Shengxiao");
    // Rows come in the order plain row (DuoXiao 0), then size 4, then size 5, although size 5 was
    // ticked first.
    ASSERT_EQ(sx.size(), 3u); // the plain row first
    EXPECT_EQ(sx[0].value("DuoXiao").toInt(), 0);
    EXPECT_EQ(sx[1].value("DuoXiao").toInt(), 4);
    EXPECT_EQ(items(sx[1], "Sx", 12), (std::map<int, double>{{2, 200}, {3, 200}}));
    EXPECT_EQ(sx[2].value("DuoXiao").toInt(), 5);
    EXPECT_EQ(sx[2].value("Peilv").toInt(), st.odds.DuoXiaoPeilv(5));
    EXPECT_EQ(items(sx[2], "Sx", 12), (std::map<int, double>{{1, 200}, {4, 200}, {6, 200}, {9, 200}, {11, 200}}));

    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].bet, "4肖");
    EXPECT_EQ(j[1].bet, "5肖");
    EXPECT_EQ(j[1].beiZhu, "五肖");
    EXPECT_TRUE(j[0].meimaNull);
    EXPECT_TRUE(j[0].hefenNull);
    EXPECT_EQ(j[0].money, "200");
    // JineSx equal to a fresh RunTotals shows that multi zodiacs add nothing to the per-zodiac
    // totals.
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 1})); // shared under "每项"
    EXPECT_EQ(st.totals.JineSx, RunTotals{}.JineSx);
}

TEST_F(QuickPost, AnyPositionZodiacGetsItsRowAfterThePlainZodiacRows)
{
    st.sel.bolSltPtx = true;
    // PtxIdx picks zodiac position 5. After posting, the caption loses its "-x" suffix and the
    // selection is cleared.
    st.sel.PtxIdx = 5;
    st.sel.ptxCaption = QStringLiteral("平特肖-x");
    st.bolMeima = false;
    ASSERT_TRUE(post(k100));
    const QSqlRecord p = only("PtShengxiao");
    EXPECT_EQ(items(p, "Sx", 12), (std::map<int, double>{{5, 100}}));
    EXPECT_EQ(p.value("Peilv").toInt(), st.odds.peilv[RowPtSx]);
    const auto j = journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].bet, QStringLiteral("平特-") + st.SxName[5]);
    EXPECT_EQ(j[0].meima, "否");
    EXPECT_EQ(j[0].hefen, "每项");
    EXPECT_EQ(st.sel.ptxCaption, "平特肖");
    EXPECT_FALSE(st.sel.bolSltPtx);
}

// A 平特肖 bet without its zodiac is left out: no journal row without a stake.
TEST_F(QuickPost, AnyPositionZodiacWithoutItsZodiacIsLeftOut)
{
    st.sel.bolSltPtx = true;
    // PtxIdx 0 names no zodiac, so only the ticked number 4 reaches the journal.
    st.sel.PtxIdx = 0;
    st.sel.bolSltNum[4] = true;
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(count("PtShengxiao"), 0);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0].bet, "码4");
}

} // namespace
