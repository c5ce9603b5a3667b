// The passes take up where the last run left off: over appends, deletes and
// changes, box and view switches, the switches and odds they read, a run's
// figures are those of counting every row of every table in order.

#include "PassTallyFixture.h"

using namespace ost;
using namespace ost::test;

namespace {

TEST_F(PassTallyTest, ARunEqualsCountingEveryRowAgain)
{
    st.XianE = 2000;
    st.PtXianE = 100;
    st.PtlXianE = 100;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool custom;
    };
    auto reload = [&] { ASSERT_TRUE(mirror.load(store->main())); };
    const Step steps[] = {
        {"appended", [&] { postSome(); }, false},
        {"appended again", [&] { postSome(); }, false},
        {"波色 and 平特肖 unticked", [&] { st.bolChkBs = st.bolChkPtx = false; postSome(); }, false},
        {"ticked again", [&] { st.bolChkBs = st.bolChkPtx = true; }, false},
        {"特码, 生肖 and 平特连肖 unticked", [&] { st.bolChkTm = st.bolChkSx = st.bolChkPtlx = false; postSome(); }, false},
        {"every box ticked again", [&] { tickAll(true); postSome(); }, false},
        {"customer's view", [&] { st.CusName = QStringLiteral("甲"); postSome(); }, true},
        {"overall again", [&] { postSome(); }, false},
        {"customer's view again", [&] { postSome(); }, true},
        {"another customer", [&] { st.CusName = QStringLiteral("ABC"); }, true},
        {"zodiacs at their own odds", [&] { st.bolSxRHm = false; postSome(); }, false},
        {"a customer's zodiac odds changed", [&] {
             OddsSet o = OddsSet::defaults();
             o.peilv[RowSx] = 1170;
             o.huishui[RowSx5] = 9;
             writeOdds(*settings, QStringLiteral("甲"), o);
         }, false},
        {"another program changed a customer's zodiac odds", [&] {
             SettingsStore other(settings->folder());
             OddsSet o = OddsSet::defaults();
             o.peilv[RowSx5] = 777;
             writeOdds(other, QStringLiteral("乙"), o);
             postSome();
         }, false},
        {"49 counts", [&] { st.bolIgn49 = false; postSome(); }, false},
        {"rows deleted and reloaded", [&] {
             for (const char* t : {"Tema", "Bose", "Shengxiao", "PtlShengxiao", "DxDs"})
                 exec(store->main(), QStringLiteral("DELETE FROM %1 WHERE rowid % 3 = 1").arg(QString::fromLatin1(t)));
             reload();
         }, false},
        {"appended after the reload", [&] { postSome(); }, false},
        {"amounts changed and reloaded", [&] {
             exec(store->main(), QStringLiteral("UPDATE Tema SET num7 = num7 * 2 WHERE rowid % 2 = 0"));
             exec(store->main(), QStringLiteral("UPDATE Danshuang SET Ds1 = 3.5 WHERE rowid % 2 = 0"));
             exec(store->main(), QStringLiteral("UPDATE PtShengxiao SET Sx4 = 20.5"));
             reload();
         }, false},
        {"customer's view after the change", [&] { postSome(); }, true},
        {"another copy of the rows", [&] { mirror = StakeMirror(mirror); postSome(); }, false},
        {"emptied", [&] { mirror.clear(); postSome(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        run(s.custom);
        expectCountedAgain(s.custom);
        // A ticked kind has the sums it has with every box ticked, an unticked one none.
        const Exposure everyBox = countedAgain(s.custom, true);
        for (bool ComputationState::*box : kBoxes) {
            const std::vector<double> sums = sumsOf(e(), box);
            if (st.*box)
                EXPECT_EQ(sums, sumsOf(everyBox, box));
            else
                EXPECT_EQ(sums, std::vector<double>(sums.size(), 0.0));
        }
    }
    // The rows stake something in every kind and view.
    EXPECT_NE(e().XiazhuDsSum, 0);
    EXPECT_NE(e().XiazhuDuoXiaoSum, 0);
    EXPECT_NE(e().MaiPtlxSum[2], 0);
}

// A kind box or the view switched back and forth goes on from the rows counted:
// each view keeps its own count, and no box starts it again.
TEST_F(PassTallyTest, SwitchesGoOnFromTheRowsCounted)
{
    postSome();
    run();
    const PassTally& overall = e().tallies.overall;
    const auto generation = overall.generation;
    EXPECT_EQ(overall.rows[std::size_t(StakeTable::Tema)], mirror.rowCount(StakeTable::Tema));
    for (bool* box : {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkPtlx, &st.bolChkDuoXiao}) {
        *box = false;
        run();
        *box = true;
        run();
    }
    run(true);
    const std::size_t countedInView = mirror.rowCount(StakeTable::Shengxiao);
    postSome();
    run();
    EXPECT_EQ(e().tallies.overall.generation, generation);
    EXPECT_EQ(e().tallies.overall.rows[std::size_t(StakeTable::Shengxiao)], mirror.rowCount(StakeTable::Shengxiao));
    EXPECT_EQ(e().tallies.custom.rows[std::size_t(StakeTable::Shengxiao)], countedInView);
    run(true);
    EXPECT_EQ(e().tallies.custom.rows[std::size_t(StakeTable::Shengxiao)], mirror.rowCount(StakeTable::Shengxiao));
    EXPECT_EQ(e().tallies.custom.customer, st.CusName);
}

} // namespace
