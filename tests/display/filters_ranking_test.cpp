// The kind boxes' flags, the order of "清空" and of the presets, and the click on
// the ranking grid.

#include "LedgerFixture.h"

#include "display/KindFilters.h"
#include "display/Ranking.h"

using namespace ost;
using namespace ost::test;

namespace {

using K = KindBox;

class KindFilters : public ::testing::Test, public LedgerFixture {
public:
    KindFilters() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
};

TEST_F(KindFilters, EachBoxKeepsItsOwnFlagAndRefreshes)
{
    for (int k = 0; k < kKindBoxes; ++k) {
        const auto box = KindBox(k);
        const int before = view.computations;
        kindBoxClick(ledger, box, true);
        EXPECT_TRUE(kindFlag(st, box)) << k;
        EXPECT_EQ(view.computations, before + 1);
        EXPECT_EQ(view.postingLists, before + 1);
        for (int other = 0; other < kKindBoxes; ++other)
            if (other != k)
                EXPECT_FALSE(kindFlag(st, KindBox(other))) << k << " moved " << other;
        kindBoxClick(ledger, box, false);
        EXPECT_FALSE(kindFlag(st, box));
    }
    check2Click(ledger, true);
    EXPECT_TRUE(st.bolKcHuishui);
    check2Click(ledger, false);
    EXPECT_FALSE(st.bolKcHuishui);
}

TEST_F(KindFilters, ClearUnticksInItsOwnOrder)
{
    const std::array<KindBox, kKindBoxes> want = {K::Tm, K::Sx, K::Bs, K::Bsds, K::BsDx, K::Dx,
                                                  K::Ds, K::Heds, K::DuoXiao, K::DxDs, K::Ptx, K::Ptlx};
    EXPECT_EQ(Command1Order(), want);
}

TEST_F(KindFilters, PresetsSetTheBoxesInTheirOrder)
{
    const auto steps = [](int preset) {
        QString s;
        for (const PresetStep& p : presetSteps(preset))
            s += QStringLiteral("%1%2 ").arg(int(p.box)).arg(p.ticked ? '+' : '-');
        return s.trimmed();
    };
    // Tm Sx DuoXiao Bs Bsds BsDx DxDs Dx Ds Heds Ptx Ptlx; "特码" sets BsDx before Bsds.
    EXPECT_EQ(steps(0), "0+ 1+ 11+ 4+ 5+ 6+ 8+ 7+ 9+ 10+ 2+ 3+");
    EXPECT_EQ(steps(1), "0+ 1- 11- 4- 6- 5- 8- 7- 9- 10- 2- 3-");
    EXPECT_EQ(steps(2), "0+ 1+ 11+ 4+ 5+ 6+ 8+ 7- 9- 10- 2- 3-");
}

TEST_F(KindFilters, PresetFlagsLeaveTheAnyPositionAndLinkedZodiacFlagsAlone)
{
    for (int k = 0; k < kKindBoxes; ++k)
        kindFlag(st, KindBox(k)) = true;
    presetFlags(st, 1);
    EXPECT_TRUE(st.bolChkTm);
    EXPECT_TRUE(st.bolChkPtx);
    EXPECT_TRUE(st.bolChkPtlx);
    for (bool f : {st.bolChkSx, st.bolChkBs, st.bolChkBsds, st.bolChkBsDx, st.bolChkDx, st.bolChkDxDs, st.bolChkDs,
                   st.bolChkHeds, st.bolChkDuoXiao})
        EXPECT_FALSE(f);
    presetFlags(st, 0);
    for (int k = 0; k < kKindBoxes; ++k)
        EXPECT_TRUE(kindFlag(st, KindBox(k))) << k;
    EXPECT_EQ(view.computations, 0); // the flags alone: the boxes' clicks refresh
}

class RankingClick : public ::testing::Test, public LedgerFixture {
public:
    RankingClick() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    std::vector<std::pair<int, int>> listed(const std::vector<RankRow>& rows)
    {
        std::vector<std::pair<int, int>> v;
        for (const RankRow& r : rows)
            v.emplace_back(r.num.value_or(-1), r.result.value_or(-99999));
        return v;
    }
};

// The first click lists the best first, the next the worst first; equal results
// by number; the table holds what the grid shows.
TEST_F(RankingClick, EachClickReversesTheOrderThroughTheResultTable)
{
    for (int n = 1; n <= 49; ++n)
        st.exp.PeiFuNum[n] = 100;
    st.exp.PeiFuNum[7] = -500;
    st.exp.PeiFuNum[2] = 300;
    st.exp.PeiFuNum[30] = 300;
    bool desc = false;

    auto rows = MSFlexGrid2Click(ledger, desc);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(desc);
    ASSERT_EQ(rows->size(), 49u);
    auto v = listed(*rows);
    EXPECT_EQ(v[0], std::make_pair(2, 300));
    EXPECT_EQ(v[1], std::make_pair(30, 300));
    EXPECT_EQ(v[2], std::make_pair(1, 100));
    EXPECT_EQ(v[48], std::make_pair(7, -500));
    EXPECT_EQ(scalar(db(), "SELECT intPeiFu FROM PeiFu WHERE NUM = ?", {7}).toInt(), -500);

    rows = MSFlexGrid2Click(ledger, desc);
    ASSERT_TRUE(rows);
    EXPECT_FALSE(desc);
    v = listed(*rows);
    EXPECT_EQ(v[0], std::make_pair(7, -500));
    EXPECT_EQ(v[47], std::make_pair(2, 300));
    EXPECT_EQ(v[48], std::make_pair(30, 300));
}

TEST_F(RankingClick, AnUnreadableTableLeavesTheGridAlone)
{
    ASSERT_TRUE(exec(db(), "DROP TABLE PeiFu"));
    bool desc = false;
    EXPECT_FALSE(MSFlexGrid2Click(ledger, desc));
    EXPECT_TRUE(desc);
}

} // namespace
