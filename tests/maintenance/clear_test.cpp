// Clearing the period's postings: every customer's rows go, the figures become
// those of an empty ledger without a recomputation, and the settlement tables,
// the customers and the current customer stay.

#include "MaintenanceFixture.h"

#include "maintenance/Maintenance.h"
#include "store/Store.h"

#include <QDir>

using namespace ost;
using namespace ost::test;

namespace {

// Two customers each have rows in every posting table at their own time, both settlement tables
// hold a row for Ann, and the figures are dirtied, so a clear must empty the postings of both
// customers while keeping the rest.
class ClearTest : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        registerCustomers({"Ann", "Bob"});
        everyTable(kT1, "Ann");
        everyTable(kT2, "Bob");
        for (const char* t : {"Duijiang", "Lishi"})
            ASSERT_TRUE(appendRow(db(), t, {{"Qihao", 2024018}, {"Name", "Ann"}, {"Yingfu", 70}}));
        // The mirror is loaded after every row is written, so it starts in step with the tables
        // that the clear then empties.
        ASSERT_TRUE(ledger.mirror().load(db()));
        // The figures are set after loading, so there are nonzero leftovers for the clear to
        // reset.
        dirtyFigures();
    }

    // Figures as a run over postings leaves them.
    void dirtyFigures()
    {
        // Every value is nonzero, one slot per family, so a reset to 0 can be told from a value
        // that was never set.
        st.totals.JineNum[5] = 100;
        st.totals.JineSx[3] = 400;
        st.totals.JineBs[1] = 50;
        st.totals.JineDx[2] = 30;
        st.totals.JineDs[1] = 20;
        st.totals.JineHeds[2] = 10;
        Exposure& e = st.exp;
        e.XiazhuNum[5] = 100;
        e.XiazhuSx[3] = 400;
        e.XiazhuPtxSum = 70;
        e.PeiFuNum[5] = -4000;
        e.ChaoXian[5] = -1000;
        e.inBreach[5] = true;
        e.ChaoXianSum = -1000;
        e.MaiJinE[5] = -25;
        e.MaiSum = -25;
        e.MaiJinEPer[5] = -10;
        e.overXianEPer[5] = true;
        e.MaiPerSum = -10;
        e.MaiPtx[2] = 300;
        e.MaiPtxText[2] = "-300";
        e.MaiPtlx[3][4] = -80;
        e.MaiPtlxSum[3] = -80;
        e.MaiPtlxText[3] = "-80";
        // The clear keeps this value, as the test of an emptied ledger expects.
        e.MaxYingliNum = 7;
        e.fig.lblZdlr = "820(7)";
        e.fig.lblCeTotal = "-1000";
        e.fig.lblSxJin[3] = "400";
        // Two entries stand in for a ranking; after a clear it holds 49 entries in number order.
        e.ranking = {{5, -4000}, {7, 820}};
        st.sel.bolSltNum[5] = true;
        st.sel.strXuanzhe = "码5";
    }
};

// With the confirm answered no, the command returns false and leaves rows, figures and selection
// as they were, with no computation.
TEST_F(ClearTest, CancelChangesNothing)
{
    const QStringList before = dump();
    prompter.confirmations = {false};
    EXPECT_FALSE(Command12Click(ledger));
    EXPECT_EQ(boxes(), QStringList{"confirm:是否清空该期所有投注记录？/清空投注"});
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(st.exp.PeiFuNum[5], -4000);
    EXPECT_EQ(st.totals.JineNum[5], 100);
    EXPECT_TRUE(st.sel.bolSltNum[5]);
    EXPECT_EQ(view.computations, 0);
}

TEST_F(ClearTest, EveryPostingGoesAndTheFiguresAreThoseOfAnEmptyLedger)
{
    // With the customer view on, the rows of both Ann and Bob still go, and the switch itself
    // stays on.
    st.bolCustomView = true; // every customer's postings go all the same
    EXPECT_TRUE(Command12Click(ledger));
    // A clear that succeeds shows only the confirm, with no message after it.
    EXPECT_EQ(prompter.shown.size(), 1u);
    for (const QString& t : kPostingTables)
        EXPECT_EQ(allRows(t), 0) << t.toStdString();
    for (const char* t : {"Duijiang", "Lishi"})
        EXPECT_EQ(allRows(t), 1) << t;
    EXPECT_EQ(registerRows(), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(st.CusName, "Ann");
    EXPECT_TRUE(st.bolCustomView);

    // The staked totals of the run.
    EXPECT_EQ(st.totals.JineNum[5], 0);
    EXPECT_EQ(st.totals.JineSx[3], 0);
    EXPECT_EQ(st.totals.JineBs[1], 0);
    EXPECT_EQ(st.totals.JineDx[2], 0);
    EXPECT_EQ(st.totals.JineDs[1], 0);
    EXPECT_EQ(st.totals.JineHeds[2], 0);
    // Results, breaches and lay-offs, the zodiac lay-offs included.
    const Exposure& e = st.exp;
    for (int n = 1; n <= 49; ++n) {
        EXPECT_EQ(e.PeiFuNum[n], 0);
        EXPECT_EQ(e.ChaoXian[n], 0);
        EXPECT_FALSE(e.inBreach[n]);
        EXPECT_EQ(e.MaiJinE[n], 0);
        EXPECT_EQ(e.MaiJinEPer[n], 0);
        EXPECT_FALSE(e.overXianEPer[n]);
        EXPECT_EQ(e.XiazhuNum[n], 0);
    }
    EXPECT_EQ(e.ChaoXianSum, 0);
    EXPECT_EQ(e.MaiSum, 0);
    EXPECT_EQ(e.MaiPerSum, 0);
    EXPECT_EQ(e.MaiPtx[2], 0);
    EXPECT_EQ(e.MaiPtlx[3][4], 0);
    EXPECT_EQ(e.MaiPtlxSum[3], 0);
    EXPECT_TRUE(e.MaiPtxText[2].isEmpty());
    EXPECT_TRUE(e.MaiPtlxText[3].isEmpty());
    EXPECT_EQ(e.XiazhuSx[3], 0);
    EXPECT_EQ(e.XiazhuPtxSum, 0);
    EXPECT_EQ(e.MaxYingliNum, 7); // kept for the next run, as a run over empty tables keeps it
    // The figures' texts: items and statistics "0", the breach total blank.
    EXPECT_EQ(e.fig.lblSxJin[3], "0");
    EXPECT_EQ(e.fig.lblDuoXiao[4], "0");
    EXPECT_EQ(e.fig.lblPtlXiao[2], "0");
    for (const QString& t : {e.fig.lblPtXiao, e.fig.lblZdlr, e.fig.lblZxlr, e.fig.lblPjlr, e.fig.lblYm,
                             e.fig.lblHeji, e.fig.lblHeshui})
        EXPECT_EQ(t, "0");
    EXPECT_TRUE(e.fig.lblCeTotal.isEmpty());
    EXPECT_FALSE(e.fig.barsDrawn);
    // The ranking in number order, each result 0.
    ASSERT_EQ(e.ranking.size(), 49u);
    for (int n = 1; n <= 49; ++n) {
        EXPECT_EQ(e.ranking[std::size_t(n - 1)].num, n);
        EXPECT_EQ(e.ranking[std::size_t(n - 1)].result, 0);
    }
    // The selection is cleared; the ledger is shown without a recomputation.
    EXPECT_FALSE(st.sel.bolSltNum[5]);
    EXPECT_TRUE(st.sel.strXuanzhe.isEmpty());
    // The view counts one showing and one posting list after the clear.
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);
    expectMirrorFresh();
    // The mirror holds no Tema rows either, so it matches the emptied table.
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 0u);
}

// The first clear empties the tables and the figures are dirtied again: a second clear over empty
// tables still succeeds and resets them.
TEST_F(ClearTest, ClearingAnEmptyLedgerResetsTheFiguresAllTheSame)
{
    ASSERT_TRUE(Command12Click(ledger));
    dirtyFigures();
    EXPECT_TRUE(Command12Click(ledger));
    EXPECT_EQ(st.exp.PeiFuNum[5], 0);
    EXPECT_EQ(st.totals.JineNum[5], 0);
}

TEST_F(ClearTest, ARefusedStatementLeavesTablesAndFiguresAsTheyWere)
{
    // One table refuses its DELETE, and the dump then shows every table unchanged, so no other
    // table's rows go either.
    refuse("Hedanshuang", "DELETE");
    const QStringList before = dump();
    EXPECT_FALSE(Command12Click(ledger));
    EXPECT_EQ(dump(), before);
    // The two boxes are the confirm and then the failure message, which names the main data file
    // in native separators and gives the SQLite error text.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].kind, "message");
    EXPECT_EQ(prompter.shown[1].text, "清空投注记录失败，数据未作改动。\n\n数据文件“"
                                          + QDir::toNativeSeparators(store.pathOf(Store::mainFileName()))
                                          + "”无法读写（SQLite：refused）。");
    EXPECT_EQ(prompter.shown[1].title, "清空投注");
    // When the clear fails, the figures and the selection keep their dirtied values and nothing is
    // recomputed.
    EXPECT_EQ(st.exp.PeiFuNum[5], -4000);
    EXPECT_EQ(st.totals.JineNum[5], 100);
    EXPECT_EQ(st.exp.MaiPtx[2], 300);
    EXPECT_TRUE(st.sel.bolSltNum[5]);
    EXPECT_EQ(view.computations, 0);
    expectMirrorFresh();
}

} // namespace
