// The special-number rows, the totals over the ticked kinds, the per-number
// result with its breaches and statistics, and the result table with its ranking.

#include "ExposureFixture.h"
#include "store/Sqlite.h"

#include <QSqlQuery>
#include <sqlite3.h>
#include <functional>

using namespace ost;
using ost::test::ExposureTest;

namespace {

// The stored result of each number, read back from the result table.
std::array<std::int64_t, 50> storedResults(QSqlDatabase& db)
{
    std::array<std::int64_t, 50> out{};
    auto q = select(db, QStringLiteral("SELECT NUM, intPeiFu FROM PeiFu"));
    while (q && q->next())
        out[q->value(0).toInt()] = q->value(1).toLongLong();
    return out;
}

} // namespace

TEST_F(ExposureTest, OneCustomerOnThreeNumbersAtDefaultOdds)
{
    postTema(QStringLiteral("甲"), 0, {{3, 33}, {15, 33}, {27, 33}});
    postEmptyRows(QStringLiteral("甲"));
    run();

    EXPECT_EQ(e().XiazhuSum, 99);
    EXPECT_EQ(e().HuishuiSum, 10); // 3 × 3.3 rounded
    for (int n : {3, 15, 27}) {
        EXPECT_EQ(e().XiazhuNum[n], 33) << n;
        EXPECT_EQ(e().JiangjinNum[n], 1320) << n;
        EXPECT_EQ(e().PeiFuNum[n], 99 - 10 - 1320) << n;
        EXPECT_EQ(e().kaiTone[n], KaiTone::Loss) << n;
    }
    for (int n = 1; n <= 49; ++n)
        if (n != 3 && n != 15 && n != 27) {
            EXPECT_EQ(e().PeiFuNum[n], 89) << n;
            EXPECT_EQ(e().XiazhuNum[n], 0) << n;
            EXPECT_EQ(e().kaiTone[n], KaiTone::Win) << n;
        }
    EXPECT_EQ(e().MaxYingli, 89);
    EXPECT_EQ(e().MaxYingliNum, 1);
    EXPECT_EQ(e().MinYingli, -1231);
    EXPECT_EQ(e().MinYingliNum, 3);
    EXPECT_EQ(e().YingliCount, 46);
    EXPECT_EQ(e().SumYingli, 46 * 89 - 3 * 1231);
    EXPECT_EQ(e().AvgYingli, 8); // 401 / 49 = 8.18
    EXPECT_FLOAT_EQ(e().YingMian, float(4600.0 / 49));
    EXPECT_EQ(e().ChaoXianSum, 0);

    // The result table holds the results, the ranking lists the losses first.
    EXPECT_EQ(storedResults(store->main()), e().PeiFuNum);
    ASSERT_EQ(e().ranking.size(), 49u);
    const int firsts[] = {3, 15, 27, 1, 2, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e().ranking[i].num, firsts[i]) << i;
    EXPECT_EQ(e().ranking[0].result, -1231);
    EXPECT_EQ(e().ranking[48].num, 49);
    EXPECT_EQ(e().ranking[48].result, 89);

    // Within every limit: nothing to lay off.
    EXPECT_EQ(e().MaiSum, 0);
    EXPECT_EQ(e().MaiPerSum, 0);
    EXPECT_EQ(e().PaoLevel, 1340); // 50000 / (40 − 0.9 × 3)
}

TEST_F(ExposureTest, PayoutsRoundAtEveryRowSoTheirOrderCounts)
{
    // 9 × 450 / 100 = 40.5 and 10 × 407 / 100 = 40.7 on the same number.
    struct Case {
        bool halfFirst;
        std::int32_t payout;
    };
    for (const Case c : {Case{true, 81}, Case{false, 82}}) {
        SCOPED_TRACE(c.halfFirst);
        mirror.clear();
        exec(store->main(), QStringLiteral("DELETE FROM Tema"));
        const auto half = temaRow(QStringLiteral("甲"), 0, {{5, 9}}, 450, 0);
        const auto more = temaRow(QStringLiteral("甲"), 0, {{5, 10}}, 407, 0);
        post(QStringLiteral("Tema"), c.halfFirst ? half : more);
        post(QStringLiteral("Tema"), c.halfFirst ? more : half);
        run();
        EXPECT_EQ(e().TmJiangjin[0][5], c.payout);
        EXPECT_EQ(e().PeiFuNum[5], 19 - c.payout);
    }
}

TEST_F(ExposureTest, RebateTotalRoundsInTheOrderOfEachView)
{
    // Colour spread rebate 0.5 and big/small spread rebate 0.7: the overall view
    // adds the colour first (0 then 1), the customer's view last (1 then 2).
    tickAll(false);
    st.bolChkBs = true;
    st.bolChkDx = true;
    postTema(QStringLiteral("甲"), 2, {{1, 50}}, 100, 1);
    postTema(QStringLiteral("甲"), 3, {{30, 70}}, 100, 1);
    run(false);
    EXPECT_EQ(e().HuishuiSum, 1);
    EXPECT_EQ(e().XiazhuSum, 120);
    run(true);
    EXPECT_EQ(e().HuishuiSum, 2);
}

TEST_F(ExposureTest, SingleRebateTotalRoundsHalfToEven)
{
    for (const auto& [stake, rebate] : {std::pair{25.0, 2}, std::pair{35.0, 4}}) {
        mirror.clear();
        postTema(QStringLiteral("甲"), 0, {{1, stake}});
        run();
        EXPECT_EQ(e().HuishuiSum, rebate) << stake;
    }
}

TEST_F(ExposureTest, SpecialNumberRowsByKindAndBox)
{
    st.bolChkTm = false;
    st.bolChkSx = false;
    st.bolChkBs = false;
    postTema(QStringLiteral("甲"), 0, {{1, 100}});     // 特码 unticked: not read
    postTema(QStringLiteral("甲"), 1, {{2, 100}});     // 生肖 unticked: not read
    postTema(QStringLiteral("甲"), 2, {{3, 100}});     // 波色 unticked: read, not counted
    postTema(QStringLiteral("甲"), 4, {{4, -9}}, 450); // a sell: payout −40.5 gives −40
    postTema(QStringLiteral("甲"), 4, {{6, 0}});       // a stake of 0 counts and adds nothing
    postTema(QStringLiteral("甲"), QVariant(), {{7, 100}}); // no kind: never counts
    postTema(QStringLiteral("甲"), 9, {{8, 100}});     // no such kind: adds nothing
    postTema(QStringLiteral("甲"), 5, {{9, 100}}, QVariant(), QVariant()); // no odds: stake only
    run();

    EXPECT_EQ(e().TmTypeXiazhu[0], 0);
    EXPECT_EQ(e().TmTypeXiazhu[1], 0);
    EXPECT_EQ(e().TmXiazhu[2][3], 100);
    EXPECT_EQ(e().TmJiangjin[2][3], 4000);
    EXPECT_FLOAT_EQ(e().TmTypeHuishui[2], 10);
    EXPECT_EQ(e().XiazhuNum[3], 0);
    EXPECT_EQ(e().JiangjinNum[3], 0);

    EXPECT_EQ(e().TmXiazhu[4][4], -9);
    EXPECT_EQ(e().TmJiangjin[4][4], -40);
    EXPECT_FLOAT_EQ(e().TmTypeHuishui[4], -0.9f);
    EXPECT_EQ(e().TmJiangjin[4][6], 0);

    EXPECT_EQ(e().TmXiazhu[5][9], 100);
    EXPECT_EQ(e().TmJiangjin[5][9], 0);
    EXPECT_FLOAT_EQ(e().TmTypeHuishui[5], 0);

    for (int n = 1; n <= 49; ++n)
        if (n != 4)
            EXPECT_EQ(e().JiangjinNum[n], 0) << n;
    // Counted: 单双 (−9) and 和单双 (100); rebate −0.9 rounds to −1.
    EXPECT_EQ(e().XiazhuSum, 91);
    EXPECT_EQ(e().HuishuiSum, -1);
}

// A special-number row prices its stakes at the odds and the rebate it holds,
// each where it holds it, the one without the other too.
TEST_F(ExposureTest, ARowsOddsAndRebateCountEachWithoutTheOther)
{
    postTema(QStringLiteral("甲"), 2, {{3, 100}}, 4000, QVariant()); // odds alone
    postTema(QStringLiteral("甲"), 3, {{4, 100}}, QVariant(), 10);   // rebate alone
    postTema(QStringLiteral("甲"), 2, {{5, 100}}, 4100, 7);
    run();

    EXPECT_EQ(e().TmJiangjin[2][3], 4000);
    EXPECT_EQ(e().TmJiangjin[2][5], 4100);
    EXPECT_FLOAT_EQ(e().TmTypeHuishui[2], 7);
    EXPECT_EQ(e().TmXiazhu[3][4], 100);
    EXPECT_EQ(e().TmJiangjin[3][4], 0);
    EXPECT_FLOAT_EQ(e().TmTypeHuishui[3], 10);
}

TEST_F(ExposureTest, NoRowsGiveZeroEverywhere)
{
    run();
    for (int n = 1; n <= 49; ++n) {
        EXPECT_EQ(e().PeiFuNum[n], 0);
        EXPECT_EQ(e().ChaoXian[n], 0);
        EXPECT_FALSE(e().inBreach[n]);
        EXPECT_EQ(e().kaiTone[n], KaiTone::Win);
        EXPECT_EQ(e().MaiJinE[n], 0);
        EXPECT_EQ(e().MaiJinEPer[n], 0);
    }
    EXPECT_EQ(e().MaxYingli, 0);
    EXPECT_EQ(e().MinYingli, 0);
    EXPECT_EQ(e().SumYingli, 0);
    EXPECT_EQ(e().YingliCount, 0);
    EXPECT_EQ(e().YingMian, 0);
    EXPECT_EQ(e().PaoLevel, 1250); // no group: 50000 / 40
    EXPECT_EQ(storedResults(store->main()), e().PeiFuNum);
    ASSERT_EQ(e().ranking.size(), 49u);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(e().ranking[i].num, i + 1); // equal results by number
}

TEST_F(ExposureTest, BreachesAndTonesAroundZero)
{
    // 0.6 on number 1 at odds 100: the payout 0.6 rounds to 1, so U(1) = −0.4 and
    // every other number shows 0.6.
    struct Case {
        std::int32_t xianE;
        bool breach;
        KaiTone tone;
    };
    postTema(QStringLiteral("甲"), 0, {{1, 0.6}}, 100, 0);
    for (const Case c : {Case{50000, false, KaiTone::Loss}, Case{0, true, KaiTone::Breach}}) {
        st.XianE = c.xianE;
        run();
        EXPECT_EQ(e().PeiFuNum[1], 0) << c.xianE;
        EXPECT_EQ(e().inBreach[1], c.breach) << c.xianE;
        EXPECT_EQ(e().ChaoXian[1], 0) << c.xianE;
        EXPECT_EQ(e().kaiTone[1], c.tone) << c.xianE;
        EXPECT_EQ(e().PeiFuNum[2], 1) << c.xianE;
        EXPECT_EQ(e().kaiTone[2], KaiTone::Win) << c.xianE;
    }
}

TEST_F(ExposureTest, BreachIsTheLossBeyondTheLimit)
{
    st.XianE = 1000;
    postTema(QStringLiteral("甲"), 0, {{10, 100}}); // pays 4000, income 100 − 10 rebate
    run();
    EXPECT_EQ(e().PeiFuNum[10], -3910);
    EXPECT_TRUE(e().inBreach[10]);
    EXPECT_EQ(e().ChaoXian[10], -2910);
    EXPECT_EQ(e().ChaoXianSum, -2910);
    EXPECT_EQ(e().kaiTone[10], KaiTone::Breach);

    // Without the rebate deduction the result and the breach move together.
    st.bolKcHuishui = false;
    run();
    EXPECT_EQ(e().PeiFuNum[10], -3900);
    EXPECT_EQ(e().ChaoXian[10], -2900);

    // A number no longer in breach is cleared.
    st.XianE = 50000;
    run();
    EXPECT_FALSE(e().inBreach[10]);
    EXPECT_EQ(e().ChaoXian[10], 0);
    EXPECT_EQ(e().ChaoXianSum, 0);
    EXPECT_EQ(e().kaiTone[10], KaiTone::Loss);
}

TEST_F(ExposureTest, NumberFortyNineReturnsVoidStakesUnderIgn49)
{
    // A big/small spread of 100 on 25 and 100 on 49 (as the switch off would
    // spread it), rebate 3: at 49 the stake comes back and the rebate is not paid.
    st.XianE = 0;
    postTema(QStringLiteral("甲"), 3, {{25, 100}, {49, 100}}, 4000, 3);
    run();
    EXPECT_EQ(e().XiazhuSum, 200);
    EXPECT_EQ(e().HuishuiSum, 6);
    EXPECT_EQ(e().Xiazhu49, 200);
    EXPECT_EQ(e().Huishui49, 6);
    // R(49) = 200 − 6 − 200 + 6 − 4000; U(49) = 200 − 6 − 4000.
    EXPECT_EQ(e().PeiFuNum[49], -4000);
    EXPECT_EQ(e().ChaoXian[49], -3806);
    EXPECT_EQ(e().PeiFuNum[1], 194);

    // Unticking the rebate box drops the rebate terms, the returned stake stays.
    st.bolKcHuishui = false;
    run();
    EXPECT_EQ(e().PeiFuNum[49], -4000);
    EXPECT_EQ(e().ChaoXian[49], -3800);

    // With the switch off nothing is void.
    st.bolIgn49 = false;
    run();
    EXPECT_EQ(e().Xiazhu49, 0);
    EXPECT_EQ(e().Huishui49, 0);
    EXPECT_EQ(e().PeiFuNum[49], -3800);
}

TEST_F(ExposureTest, ExtremesNameTheLowestNumberAndKeepTheirNumberWhenNone)
{
    postTema(QStringLiteral("甲"), 0, {{7, 10}, {9, 10}}, 4000, 0); // both −380
    run();
    EXPECT_EQ(e().MinYingli, -380);
    EXPECT_EQ(e().MinYingliNum, 7);
    EXPECT_EQ(e().MaxYingli, 20);
    EXPECT_EQ(e().MaxYingliNum, 1);

    postTema(QStringLiteral("甲"), 0, {{1, -10}, {2, -10}}, 4000, 0);
    run();
    EXPECT_EQ(e().MaxYingli, 400);
    EXPECT_EQ(e().MaxYingliNum, 1);

    // A lone sell leaves every result at or below zero: the figure reads 0 and
    // the number of the last run stays.
    mirror.clear();
    postTema(QStringLiteral("甲"), 0, {{5, -10}}, 100, 0);
    run();
    EXPECT_EQ(e().MaxYingli, 0);
    EXPECT_EQ(e().MaxYingliNum, 1);
    EXPECT_EQ(e().MinYingli, -10);
    EXPECT_EQ(e().MinYingliNum, 1);
}

TEST_F(ExposureTest, RankingFollowsTheResultTable)
{
    postTema(QStringLiteral("甲"), 0, {{7, 20}, {2, -8}}, 4000, 0);
    run();
    // 7: 12 − 800 = −788, 2: 12 + 320 = 332.
    EXPECT_EQ(e().ranking.front().num, 7);
    EXPECT_EQ(e().ranking.front().result, -788);
    EXPECT_EQ(e().ranking.back().num, 2);
    EXPECT_EQ(e().ranking.back().result, 332);

    // A table with fewer rows lists what it holds.
    exec(store->main(), QStringLiteral("DELETE FROM PeiFu WHERE NUM > ?"), {40});
    run();
    EXPECT_EQ(e().ranking.size(), 40u);
    EXPECT_EQ(e().ranking.front().num, 7);
}

// Each run leaves the result table holding every number's result as an
// integer; a row that already holds its result is not written again, so a run
// whose results did not change writes no row.
TEST_F(ExposureTest, TheResultTableIsWrittenWhereAResultChanged)
{
    sqlite3* handle = sqliteHandle(store->main());
    auto rowsWritten = [&](auto&& runIt) {
        const int before = sqlite3_total_changes(handle);
        runIt();
        return sqlite3_total_changes(handle) - before;
    };
    auto stored = [&] {
        std::vector<QString> rows;
        auto q = select(store->main(), QStringLiteral("SELECT NUM, typeof(intPeiFu), intPeiFu FROM PeiFu ORDER BY NUM"));
        while (q && q->next())
            rows.push_back(q->value(0).toString() + u' ' + q->value(1).toString() + u' ' + q->value(2).toString());
        return rows;
    };
    auto expected = [&] {
        std::vector<QString> rows;
        for (int n = 1; n <= 49; ++n)
            rows.push_back(QStringLiteral("%1 integer %2").arg(n).arg(e().PeiFuNum[std::size_t(n)]));
        return rows;
    };
    postTema(QStringLiteral("甲"), 0, {{7, 20}, {2, -8}}, 4000, 0);
    EXPECT_EQ(rowsWritten([&] { run(); }), 49);
    EXPECT_EQ(stored(), expected());
    EXPECT_EQ(rowsWritten([&] { run(); }), 0);
    EXPECT_EQ(stored(), expected());

    // Only the numbers whose result moved: a stake on 7 alone moves the stake
    // taken, so every number; rows holding text or a fraction are rewritten.
    ASSERT_TRUE(exec(store->main(), QStringLiteral("UPDATE PeiFu SET intPeiFu = 'x' WHERE NUM = 5")));
    ASSERT_TRUE(exec(store->main(), QStringLiteral("UPDATE PeiFu SET intPeiFu = 2.5 WHERE NUM = 6")));
    EXPECT_EQ(rowsWritten([&] { run(); }), 2);
    EXPECT_EQ(stored(), expected());
    postTema(QStringLiteral("甲"), 0, {{7, 5}}, 4000, 0);
    EXPECT_EQ(rowsWritten([&] { run(); }), 49);
    EXPECT_EQ(stored(), expected());
}

// Whatever rows the result table holds, a run writes into each row whose NUM
// equals a number (as the table compares it) that number's result and leaves
// every other row as it was: as an UPDATE by NUM for each number would.
TEST_F(ExposureTest, EachRowOfTheResultTableTakesTheResultOfItsNumber)
{
    postTema(QStringLiteral("甲"), 0, {{7, 20}, {2, -8}}, 4000, 0);
    QSqlDatabase& db = store->main();
    const auto execAll = [&](const QString& statements) {
        for (const QString& statement : statements.split(u';'))
            ASSERT_TRUE(exec(db, statement.trimmed())) << statement.toStdString();
    };
    const auto contents = [&](const QString& table) {
        std::vector<QString> rows;
        auto q = select(db, QStringLiteral("SELECT rowid, quote(NUM), quote(intPeiFu) FROM %1 ORDER BY rowid").arg(table));
        while (q && q->next())
            rows.push_back(q->value(0).toString() + u' ' + q->value(1).toString() + u' ' + q->value(2).toString());
        return rows;
    };
    const std::vector<std::pair<const char*, const char*>> layouts = {
        {"as delivered", "SELECT 1"},
        {"rows in another order", "DELETE FROM PeiFu; INSERT INTO PeiFu(NUM) SELECT 50 - NUM FROM temp.ost_kept"},
        {"a number twice", "INSERT INTO PeiFu(NUM, intPeiFu) VALUES (7, 1), (7, 'x')"},
        {"a number missing", "DELETE FROM PeiFu WHERE NUM = 12"},
        {"numbers as reals, text and bytes",
         "UPDATE PeiFu SET NUM = 3.0 WHERE NUM = 3; UPDATE PeiFu SET NUM = 4.5 WHERE NUM = 4; "
         "UPDATE PeiFu SET NUM = 'x5' WHERE NUM = 5; UPDATE PeiFu SET NUM = CAST('6' AS BLOB) WHERE NUM = 6; "
         "UPDATE PeiFu SET NUM = ' 8 ' WHERE NUM = 8"},
        {"rows of no number",
         "INSERT INTO PeiFu(NUM, intPeiFu) VALUES (0, 9), (50, 9), (NULL, 9), (-7, 9), (49.000001, 9), (9e18, 9)"},
    };
    execAll(QStringLiteral("CREATE TEMP TABLE ost_kept AS SELECT * FROM PeiFu"));
    for (const auto& [name, change] : layouts) {
        SCOPED_TRACE(name);
        execAll(QStringLiteral("DELETE FROM PeiFu; INSERT INTO PeiFu SELECT * FROM temp.ost_kept"));
        execAll(QString::fromUtf8(change));
        execAll(QStringLiteral("DROP TABLE IF EXISTS temp.ost_expected; "
                               "CREATE TEMP TABLE ost_expected(NUM INT, intPeiFu INT); "
                               "INSERT INTO temp.ost_expected(rowid, NUM, intPeiFu) SELECT rowid, NUM, intPeiFu FROM PeiFu"));
        run();
        for (int n = 1; n <= 49; ++n)
            ASSERT_TRUE(exec(db, QStringLiteral("UPDATE temp.ost_expected SET intPeiFu = ? WHERE NUM = ?"),
                             {qint64(e().PeiFuNum[std::size_t(n)]), n}));
        EXPECT_EQ(contents(QStringLiteral("PeiFu")), contents(QStringLiteral("temp.ost_expected")));
    }
}

TEST_F(ExposureTest, TwoRunsInARowAgree)
{
    postTema(QStringLiteral("甲"), 0, {{3, 12.5}, {4, 7}});
    postTema(QStringLiteral("乙"), 3, {{30, 33.3}}, 198, 3);
    run();
    const Exposure first = e();
    run();
    EXPECT_EQ(e().PeiFuNum, first.PeiFuNum);
    EXPECT_EQ(e().XiazhuSum, first.XiazhuSum);
    EXPECT_EQ(e().HuishuiSum, first.HuishuiSum);
    EXPECT_EQ(e().MaiJinE, first.MaiJinE);
    EXPECT_EQ(e().JiangjinNum, first.JiangjinNum);
}

// A stake beyond 32 bits once left every result and figure at 0: the banker was
// shown no risk exactly when it was largest. The true figures are kept.
TEST_F(ExposureTest, LargeStakesGiveTheirTrueFigures)
{
    for (const double stake : {2e9, 3e9}) {
        SCOPED_TRACE(stake);
        mirror = StakeMirror{};
        postTema(QStringLiteral("甲"), 0, {{3, stake}});
        run();
        const std::int64_t rest = std::int64_t(stake * 0.9); // the stake less its rebate of 10 %
        const std::int64_t worst = rest - std::int64_t(stake * 40);
        EXPECT_EQ(e().JiangjinNum[3], std::int64_t(stake * 40));
        EXPECT_EQ(e().PeiFuNum[3], worst);
        EXPECT_EQ(e().PeiFuNum[1], rest);
        EXPECT_EQ(e().MaxYingli, rest);
        EXPECT_EQ(e().MinYingli, worst);
        EXPECT_EQ(e().MinYingliNum, 3);
        EXPECT_EQ(e().SumYingli, 48 * rest + worst);
        EXPECT_EQ(e().ChaoXian[3], worst + st.XianE);
        EXPECT_EQ(e().ChaoXianSum, worst + st.XianE);
        EXPECT_EQ(e().fig.lblZxlr, QStringLiteral("%1(3)").arg(worst));
        EXPECT_EQ(storedResults(store->main()), e().PeiFuNum);
        ASSERT_FALSE(e().ranking.empty());
        EXPECT_EQ(e().ranking[0].result, worst);
    }
}

// A run after postings counts only the special-number rows added since the last
// run; its figures are those of counting every row again, halves included (the
// payout at odds 41 on 0.5 rounds by the running total), through the changes
// that make it count again: the kind boxes, the view, the customer, a reload,
// another copy of the rows.
TEST_F(ExposureTest, ARunAfterPostingsEqualsCountingEveryRow)
{
    struct Step {
        const char* what;
        std::function<void()> change;
        bool custom;
    };
    int posted = 0;
    auto postSome = [&] {
        for (int i = 0; i < 3; ++i, ++posted)
            postTema(posted % 3 ? QStringLiteral("甲") : QStringLiteral("abc"), posted % 4 == 0 ? 0 : (posted % 4 == 1 ? 1 : 3),
                     {{1 + posted % 49, 0.5}, {7, 12.5 + posted}}, 4100, 3);
    };
    const Step steps[] = {
        {"appended", postSome, false},
        {"appended again", postSome, false},
        {"特码 unticked", [&] { st.bolChkTm = false; postSome(); }, false},
        {"特码 ticked", [&] { st.bolChkTm = true; }, false},
        {"生肖 unticked", [&] { st.bolChkSx = false; postSome(); }, false},
        {"customer's view", [&] { st.CusName = QStringLiteral("甲"); postSome(); }, true},
        {"another customer", [&] { st.CusName = QStringLiteral("ABC"); }, true},
        {"appended in the customer's view", postSome, true},
        {"overall again", postSome, false},
        {"rows deleted and reloaded",
         [&] {
             exec(store->main(), QStringLiteral("DELETE FROM Tema WHERE rowid % 2 = 0"));
             ASSERT_TRUE(mirror.load(store->main()));
         },
         false},
        {"another copy of the rows", [&] { mirror = StakeMirror(mirror); postSome(); }, false},
        {"a fresh copy", [&] { mirror = StakeMirror{}; postSome(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        run(s.custom);
        ComputationState fresh = st;
        fresh.exp.tallies = PassTallies{};
        if (s.custom)
            ost::JisuanCustom(fresh, mirror, *settings, store->main());
        else
            ost::Jisuan(fresh, mirror, *settings, store->main());
        EXPECT_EQ(e().TmXiazhu, fresh.exp.TmXiazhu);
        EXPECT_EQ(e().TmJiangjin, fresh.exp.TmJiangjin);
        EXPECT_EQ(e().TmTypeXiazhu, fresh.exp.TmTypeXiazhu);
        EXPECT_EQ(e().TmTypeHuishui, fresh.exp.TmTypeHuishui);
        EXPECT_EQ(e().PeiFuNum, fresh.exp.PeiFuNum);
        EXPECT_EQ(e().XiazhuSum, fresh.exp.XiazhuSum);
        EXPECT_EQ(e().HuishuiSum, fresh.exp.HuishuiSum);
    }
    EXPECT_NE(e().TmJiangjin[3][7], 0);
}
