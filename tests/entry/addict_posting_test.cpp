// The rows one posting stores: the keypad posting of numbers, the shares of
// the stake under the box and the amount pattern, the stake rows of an empty
// posting under each box and switch, and the any-position zodiac row.

#include "AddictFixture.h"

#include "entry/Board.h"
#include "entry/Keypad.h"

using namespace ost;
using namespace ost::test;

namespace {

TEST_F(AddictTest, KeypadPostingOfThreeNumbersSharedByTheStake)
{
    // Three numbers are chosen by left clicks on the keypad, and cmdNumOKClick posts them with the
    // amount "100".
    for (int n : {3, 15, 27})
        lblNumMouseUp(ledger, n, Qt::LeftButton);
    check1Click(ledger, false);
    cmdNumOKClick(ledger, QStringLiteral("100"));

    // One journal row per number: each keeps the full stake as text, batch idx 1, the current
    // customer, and a null hefen rather than an empty one.
    const auto journal = rows(QStringLiteral("XiaZu"));
    ASSERT_EQ(journal.size(), 3u);
    const QStringList bets = {"码3", "码15", "码27"};
    for (int i = 0; i < 3; ++i) {
        const auto& r = journal[i];
        EXPECT_EQ(r.value("Bet").toString(), bets[i]);
        EXPECT_EQ(r.value("Money").toString(), "100");
        EXPECT_EQ(r.value("idx").toLongLong(), 1);
        EXPECT_EQ(r.value("Name").toString(), "张三");
        EXPECT_EQ(r.value("Meima").toString(), "否");
        EXPECT_EQ(r.value("Sanlie").toString(), "否");
        EXPECT_TRUE(r.value("hefen").isNull());
        EXPECT_TRUE(r.value("bolTm").toBool());
        EXPECT_FALSE(r.value("bolSx").toBool());
    }

    // Tema rows of Type 0 hold the staked numbers; the posting must write exactly one.
    std::vector<QSqlRecord> type0;
    for (const auto& r : rows("Tema"))
        if (r.value("Type").toInt() == 0)
            type0.push_back(r);
    ASSERT_EQ(type0.size(), 1u);
    // With the 每码 box off, 100 is shared over three numbers and rounded to the pattern, giving 33
    // each.
    const std::vector<std::pair<int, double>> want = {{3, 33}, {15, 33}, {27, 33}};
    EXPECT_EQ(stakedNumbers(type0[0]), want);
    EXPECT_EQ(type0[0].value("Peilv").toInt(), 4000);
    EXPECT_EQ(type0[0].value("Huishui").toInt(), 10);
    // The stake row and the journal rows carry the same Time.
    EXPECT_EQ(type0[0].value("Time").toString(), journal[0].value("Time").toString());

    // The running total for number 15 grows by its share of 33.
    EXPECT_EQ(st.totals.JineNum[15], 33);
    // After posting, the chosen numbers, their marks, the choice text and the amount are cleared,
    // while BetTime keeps the posting time.
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_FALSE(st.sel.bolSltNum[15]);
    EXPECT_FALSE(st.sel.marks.chkNum[15]);
    EXPECT_TRUE(st.sel.strXuanzhe.isEmpty());
    EXPECT_EQ(st.entry.Jine, 0);
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_EQ(st.entry.BetTime, journal[0].value("Time").toString());
    EXPECT_EQ(view.totals, 1);
}

// One case: the stake, how many of the listed numbers are chosen, the 每码 box, the amount pattern,
// each number's expected share and the journal's Money text.
struct ShareCase {
    int stake;
    int numbers;
    bool meima;
    const char* pattern;
    double each;
    const char* money;
};

TEST_F(AddictTest, NumberSharesFollowTheBoxAndThePattern)
{
    // With 每码 each number takes the whole stake; without it the stake is divided by the count and
    // rounded to the pattern's decimals, so 100 over 3 gives 33, 33.33 or 33.3 for "0", "0.00" or
    // "0.0", and Money is written in that pattern, as "100.00". -10 over 4 is -2.5 and gives -3.
    const ShareCase cases[] = {
        {100, 3, true, "0", 100, "100"},
        {100, 3, false, "0", 33, "100"},
        {100, 3, false, "0.00", 33.33, "100.00"},
        {100, 3, false, "0.0", 33.3, "100.0"},
        {10, 4, false, "0", 3, "10"},       // 2.5 goes away from zero
        {-100, 3, false, "0", -33, "-100"}, // a sell posting
        {-10, 4, false, "0", -3, "-10"},
    };
    // Nothing is cleared between cases because Addict clears the selection after each posting, so
    // every case chooses its numbers anew.
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stake << " over " << c.numbers << " " << c.pattern);
        // Totals add up across cases, so before is copied to check only this case's increment.
        const auto before = st.totals.JineNum;
        static const int numbers[] = {1, 25, 48, 49};
        for (int i = 0; i < c.numbers; ++i) {
            st.sel.bolSltNum[numbers[i]] = true;
            ++st.sel.nSltNum;
        }
        st.bolMeima = c.meima;
        st.JqFormat = QString::fromLatin1(c.pattern);
        st.entry.Jine = c.stake;
        ASSERT_TRUE(Addict(ledger, kNoon.addSecs(++second)));

        // The loop keeps the last Type 0 row, which belongs to this case's posting.
        QSqlRecord tema;
        for (const auto& r : rows("Tema"))
            if (r.value("Type").toInt() == 0)
                tema = r;
        const auto staked = stakedNumbers(tema);
        ASSERT_EQ(int(staked.size()), c.numbers);
        for (const auto& [n, v] : staked) {
            EXPECT_DOUBLE_EQ(v, c.each) << n;
            EXPECT_DOUBLE_EQ(st.totals.JineNum[n] - before[n], c.each) << n;
        }
        EXPECT_EQ(column("XiaZu", "Money").last(), QString::fromLatin1(c.money));
    }
}

TEST_F(AddictTest, NumberFortyNineTakesItsShareWhateverTheSwitch)
{
    // bolIgn49 is set, yet number 49 still gets the whole stake of 20.
    st.bolIgn49 = true;
    chooseNumbers({49});
    st.entry.Jine = 20;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(stakedNumbers(rows("Tema").front()), (std::vector<std::pair<int, double>>{{49, 20}}));
}

TEST_F(AddictTest, EmptyPostingWritesTheNineStakeTablesOnly)
{
    // Relies on the fixture's defaults: 每码 on, 散列 off and bolSxRHm on.
    ASSERT_TRUE(st.bolMeima && !st.bolSanlie && st.bolSxRHm);
    const auto totalsBefore = st.totals.JineNum;
    ASSERT_TRUE(Addict(ledger, kNoon));

    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("PtShengxiao"), 0);
    EXPECT_EQ(count("PtlShengxiao"), 0);
    // An empty posting writes no journal or any-position rows, but still writes the nine Tema
    // types in this order, each with no staked numbers.
    EXPECT_EQ(column("Tema", "Type"), QStringList({"0", "2", "6", "7", "8", "1", "3", "4", "5"}));
    for (const auto& r : rows("Tema")) {
        EXPECT_TRUE(stakedNumbers(r).empty());
        EXPECT_EQ(r.value("Time").toString(), "2026-12-14 09:15:38");
        EXPECT_EQ(r.value("Peilv").toInt(), 4000);
        const int type = r.value("Type").toInt();
        if (type != 0) {
            EXPECT_TRUE(r.value("Meima").toBool()) << type;
            EXPECT_FALSE(r.value("Sanlie").toBool()) << type;
        }
    }

    struct Own {
        const char* table;
        int peilv, huishui;
        QStringList items;
    };
    // Each of these tables gets one row with the table's own Peilv and Huishui and every item
    // column left null.
    const Own tables[] = {
        {"Bose", 250, 10, {"Bs1", "Bs2", "Bs3"}},
        {"BoseDs", 500, 10, {"Bs1", "Bs2", "Bs3", "Bs4", "Bs5", "Bs6"}},
        {"BoseDx", 500, 10, {"Bs1", "Bs2", "Bs3", "Bs4", "Bs5", "Bs6"}},
        {"DxDs", 340, 3, {"Dxds1", "Dxds2", "Dxds3", "Dxds4"}},
        {"Daxiao", 180, 3, {"Dx1", "Dx2"}},
        {"Danshuang", 180, 3, {"Ds1", "Ds2"}},
        {"Hedanshuang", 180, 3, {"Heds1", "Heds2"}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const auto rs = rows(QString::fromLatin1(t.table));
        ASSERT_EQ(rs.size(), 1u);
        const auto& r = rs[0];
        EXPECT_EQ(r.value("Name").toString(), "张三");
        EXPECT_EQ(r.value("Time").toString(), "2026-12-14 09:15:38");
        EXPECT_TRUE(r.value("Meima").toBool());
        EXPECT_FALSE(r.value("Sanlie").toBool());
        EXPECT_EQ(r.value("Peilv").toInt(), t.peilv);
        EXPECT_EQ(r.value("Huishui").toInt(), t.huishui);
        for (const auto& item : t.items)
            EXPECT_TRUE(r.value(item).isNull()) << item.toStdString();
    }

    const auto sx = rows("Shengxiao");
    ASSERT_EQ(sx.size(), 1u);
    EXPECT_EQ(sx[0].value("Peilv").toInt(), 1000);
    EXPECT_EQ(sx[0].value("Huishui").toInt(), 5);
    EXPECT_EQ(sx[0].value("peilv5").toInt(), 800);
    EXPECT_EQ(sx[0].value("Huishui5").toInt(), 5);
    EXPECT_EQ(sx[0].value("DuoXiao").toInt(), 0);
    EXPECT_TRUE(sx[0].value("Meima").toBool()); // the option "每码"
    for (int z = 1; z <= 12; ++z)
        EXPECT_TRUE(sx[0].value(QStringLiteral("Sx%1").arg(z)).isNull());

    // Totals are unchanged, the totals view is refreshed once and the posting list at least once.
    EXPECT_EQ(st.totals.JineNum, totalsBefore);
    EXPECT_EQ(view.totals, 1);
    EXPECT_GE(view.postingLists, 1);
}

TEST_F(AddictTest, WithoutBoxesOrZodiacSpreadOnlyTheNumberRowGoesToTema)
{
    // With 每码, 散列 and bolSxRHm all off, Tema gets only the Type 0 row, while Bose and Shengxiao
    // still get one row each.
    st.bolMeima = false;
    st.bolSanlie = false;
    st.bolSxRHm = false;
    st.entry.bolMeixiang = true;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(column("Tema", "Type"), QStringList({"0"}));
    EXPECT_EQ(count("Bose"), 1);
    EXPECT_EQ(count("Shengxiao"), 1);
    EXPECT_FALSE(rows("Shengxiao")[0].value("Meima").toBool()); // the option "每项"
    EXPECT_FALSE(rows("Bose")[0].value("Meima").toBool());
}

TEST_F(AddictTest, CollectionBoxAloneKeepsTheKindRows)
{
    st.bolMeima = false;
    st.bolSanlie = true;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(column("Tema", "Type"), QStringList({"0", "2", "6", "7", "8", "1", "3", "4", "5"}));
    // Types 6 to 8 record "每码" as ticked; the others follow the box.
    EXPECT_EQ(column("Tema", "Meima"), QStringList({"0", "0", "1", "1", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(column("Bose", "Sanlie"), QStringList({"1"}));
}

// --- any-position zodiac ------------------------------------------------------------

TEST_F(AddictTest, AnyPositionZodiacRowCarriesTheWholeStake)
{
    // PtxIdx 5 picks zodiac 5, so only column Sx5 gets the whole stake of 200 and the other eleven
    // stay null.
    st.entry.bolMeixiang = true;
    st.sel.bolSltPtx = true;
    st.sel.PtxIdx = 5;
    st.sel.ptxCaption = QStringLiteral("平特肖-") + st.SxName[5];
    st.entry.Jine = 200;
    ASSERT_TRUE(Addict(ledger, kNoon));
    const auto pt = rows("PtShengxiao");
    ASSERT_EQ(pt.size(), 1u);
    for (int z = 1; z <= 12; ++z) {
        const QVariant v = pt[0].value(QStringLiteral("Sx%1").arg(z));
        if (z == 5)
            EXPECT_EQ(v.toInt(), 200);
        else
            EXPECT_TRUE(v.isNull()) << z;
    }
    // The any-position row uses its own odds of 206 and rebate of 2, not the Shengxiao values of
    // 1000 and 5.
    EXPECT_EQ(pt[0].value("Peilv").toInt(), 206);
    EXPECT_EQ(pt[0].value("Huishui").toInt(), 2);
    EXPECT_EQ(pt[0].value("DuoXiao").toInt(), 0);
    // After posting, the caption goes back to "平特肖" without the zodiac name.
    EXPECT_EQ(st.sel.ptxCaption, "平特肖");
}

TEST_F(AddictTest, AnyPositionZodiacWithoutItsZodiacIsNotPosted)
{
    st.sel.bolSltPtx = true; // the menu was closed before a zodiac was chosen
    st.entry.Jine = 200;
    // Addict still succeeds but writes neither a journal row nor an any-position zodiac row.
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("PtShengxiao"), 0);
}

} // namespace
