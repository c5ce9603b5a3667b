/*
 * Drives the settlement command and its arithmetic end to end on a fixture ledger. settlePeriod
 * validates the typed draw and period and may ask about stakes under unregistered names. It then
 * writes a row for every registered customer plus a 总计 row, replacing Duijiang and appending the
 * same rows to Lishi; a failure leaves both tables as they were and raises one message. Each row
 * reads period|draw text|name|stake|prize|rebate|prize plus rebate|result. The tests pin the check
 * order and message texts, half-to-even rounding at each addition, the effect of each switch in
 * f.state, the colour kinds, 64-bit amounts and the outside-register prompt.
 */
#include "settlement/SettlementFixture.h"
#include "model/Rounding.h"
#include "settlement/SettlementPasses.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

using namespace ost;
using ost::test::SettlementFixture;

namespace {

// The texts the prompter must show, compared verbatim; the box-specific messages are these
// prefixed by a box label such as 平2码：.
const QString kInput = QStringLiteral("输入错误");
const QString kNotNumber = QStringLiteral("请输入数字");
const QString kBadSpecial = QStringLiteral("请输入正确的开奖号码(1~49)");
const QString kPeriodNotNumber = QStringLiteral("请输入数字期号(例如2006018)");
const QString kBadPeriod = QStringLiteral("请输入正确的期号(例如2006018)");
const QString kRepeated = QStringLiteral("开奖号码不能重复：");

} // namespace

using SettlementCommand = SettlementFixture;

TEST_F(SettlementCommand, ClosedWindowEndsSilently)
{
    addCustomer("张三");
    settle("7"); // an earlier settlement in the same run
    const auto before = texts("Lishi");
    // With no draw entry the command ends as NotConfirmed without a message and without touching
    // either table, so Duijiang keeps the earlier run's 张三 and total rows.
    EXPECT_EQ(settlePeriod(f.ledger, std::nullopt), SettleOutcome::NotConfirmed);
    EXPECT_TRUE(f.prompter.messages.empty());
    EXPECT_EQ(texts("Lishi"), before);
    EXPECT_EQ(texts("Duijiang").size(), 2u);
}

TEST_F(SettlementCommand, ChecksInTheirOrder)
{
    struct Case {
        std::array<QString, 7> hm;
        QString qihao;
        QString message; // "" = silent refusal, "ok" = settled
        // The parsed special number and period are checked only for accepted cases.
        int special;
        int period;
    };
    const std::array<QString, 6> ord = {"5", "12", "23", "34", "41", "48"};
    const auto hm = [&](const QString& s, const std::array<QString, 6>& o) {
        return std::array<QString, 7>{s, o[0], o[1], o[2], o[3], o[4], o[5]};
    };
    const std::array<QString, 6> none = {"", "", "", "", "", ""};
    // The check order pinned here starts with the special number: if it is empty the run refuses
    // silently, and otherwise it must be a whole number in 1..49. Next comes each ordinary box in
    // turn, then repeats, and the period last. Hence a special 0 with period abc reports the
    // special number, and a bad sixth box outranks a repeat in the first. A period of 6.5 becomes
    // 6 and 7.5 becomes 8, and 2147483648 is refused.
    const Case cases[] = {
        {hm("", ord), "2006018", "", 0, 0},
        {hm("", none), "abc", "", 0, 0},
        {hm("7", {"5", "", "23", "34", "41", "48"}), "2006018", "平2码：" + kNotNumber, 0, 0},
        {hm("7", {"5", "x", "23", "34", "41", "48"}), "2006018", "平2码：" + kNotNumber, 0, 0},
        {hm("7", none), "2006018", "平1码：" + kNotNumber, 0, 0},
        {hm("a", ord), "2006018", kNotNumber, 0, 0},
        {hm("a", none), "2006018", kNotNumber, 0, 0},
        {hm("0", ord), "abc", kBadSpecial, 0, 0},
        {hm("0", none), "2006018", kBadSpecial, 0, 0},
        {hm("50", ord), "2006018", kBadSpecial, 0, 0},
        {hm("1.5", ord), "2006018", kBadSpecial, 0, 0},
        {hm("1", ord), "2006018", "ok", 1, 2006018},
        {hm("49", ord), "2006018", "ok", 49, 2006018},
        {hm("07", {"01", "49", "23", "34", "41", " 48 "}), "2006018", "ok", 7, 2006018},
        // Typed in full width, or partly.
        {hm("０７", {"０１", "４9", "２３", "３４", "４１", "　４８　"}), "２００６０１８", "ok", 7, 2006018},
        {hm("５０", ord), "2006018", kBadSpecial, 0, 0},
        {hm("7", {"5", "12", "23", "34", "41", "５０"}), "2006018", "平6码：" + kBadSpecial, 0, 0},
        {hm("7", ord), "－３", kBadPeriod, 0, 0},
        // An ordinary number that cannot be drawn, in any box.
        {hm("7", {"5", "12", "23", "34", "41", "50"}), "2006018", "平6码：" + kBadSpecial, 0, 0},
        {hm("7", {"0", "12", "23", "34", "41", "48"}), "2006018", "平1码：" + kBadSpecial, 0, 0},
        {hm("7", {"5", "12", "-3", "34", "41", "48"}), "2006018", "平3码：" + kBadSpecial, 0, 0},
        {hm("7", {"5", "12", "23", "99", "41", "48"}), "2006018", "平4码：" + kBadSpecial, 0, 0},
        {hm("7", {"5", "12", "23", "34", "4.5", "48"}), "2006018", "平5码：" + kBadSpecial, 0, 0},
        {hm("7", {"5", "12", "23", "34", "41", "50"}), "abc", "平6码：" + kBadSpecial, 0, 0},
        // No draw repeats a number: the boxes that repeat one are named, each
        // number once, whatever its writing; a bad number in any box comes first.
        {hm("12", {"5", "9", "07", "12", "33", "45"}), "2006018", kRepeated + "特码号、平4码都是12。", 0, 0},
        {hm("7", {"5", "07", "23", "34", "41", "48"}), "2006018", kRepeated + "特码号、平2码都是7。", 0, 0},
        {hm("7", {"5", "12", "23", "34", "41", "5.0"}), "2006018", kRepeated + "平1码、平6码都是5。", 0, 0},
        {hm("5", {"5", "5", "12", "12", "33", "45"}), "abc",
         kRepeated + "特码号、平1码、平2码都是5；平3码、平4码都是12。", 0, 0},
        {hm("7", {"7", "12", "23", "34", "41", "50"}), "2006018", "平6码：" + kBadSpecial, 0, 0},
        {hm("7", {"7", "12", "23", "34", "41", ""}), "2006018", "平6码：" + kNotNumber, 0, 0},
        {hm("7", ord), "abc", kPeriodNotNumber, 0, 0},
        {hm("7", ord), "0", kBadPeriod, 0, 0},
        {hm("7", ord), "-3", kBadPeriod, 0, 0},
        {hm("7", ord), "6.5", "ok", 7, 6},
        {hm("7", ord), "7.5", "ok", 7, 8},
        {hm("7", ord), "2147483647", "ok", 7, 2147483647},
        {hm("7", ord), "2147483648", kBadPeriod, 0, 0},
        {hm("7", ord), "1e12", kBadPeriod, 0, 0},
    };
    // Each case starts with no messages and an empty Duijiang, so a refusal can be seen to write
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.hm[0] + " / " + c.hm[2] + " / " + c.qihao).toStdString());
        f.prompter.messages.clear();
        exec(db(), "DELETE FROM Duijiang");
        SettlementResult r;
        const SettleOutcome out = settlePeriod(f.ledger, DrawEntry{c.hm, c.qihao}, &r);
        if (c.message == "ok") {
            EXPECT_EQ(out, SettleOutcome::Settled);
            EXPECT_TRUE(f.prompter.messages.empty());
            // checkDraw is called again to read the parsed values; no customer is registered here,
            // so the run's only row is the total.
            const DrawCheck check = checkDraw(DrawEntry{c.hm, c.qihao});
            ASSERT_TRUE(check.accepted.has_value());
            EXPECT_EQ(check.accepted->special, c.special);
            EXPECT_EQ(check.accepted->JiesuanQihao, c.period);
            ASSERT_EQ(r.rows.size(), 1u);
            EXPECT_EQ(r.rows[0].Qihao, c.period);
            EXPECT_EQ(r.rows[0].Kaijiang, kaijiangText(DrawEntry{c.hm, c.qihao}));
        } else {
            EXPECT_EQ(out, SettleOutcome::Refused);
            EXPECT_TRUE(tableRows("Duijiang").empty());
            // An empty expected message means the refusal must raise nothing at all.
            if (c.message.isEmpty()) {
                EXPECT_TRUE(f.prompter.messages.empty());
            } else {
                ASSERT_EQ(f.prompter.messages.size(), 1u);
                EXPECT_EQ(f.prompter.messages[0].text, c.message);
                // Every refusal message carries the same 输入错误 title.
                EXPECT_EQ(f.prompter.messages[0].title, kInput);
            }
        }
    }
}

TEST(SettlementText, DrawTextKeepsTheTypedNumbers)
{
    // The draw text is the six ordinary numbers joined by spaces, then + and the special number,
    // each as typed, so a leading zero stays.
    EXPECT_EQ(kaijiangText(DrawEntry{{"07", "5", "12", "23", "34", "41", "48"}, "1"}),
              "5 12 23 34 41 48+07");
    // The text is built from whatever was typed, so values that would fail the checks appear
    // unchanged.
    EXPECT_EQ(kaijiangText(DrawEntry{{"1.5", "0", "99", "3", "4", "5", "6"}, "1"}),
              "0 99 3 4 5 6+1.5");
    // A number typed in full width is written as the ASCII digits it reads as.
    EXPECT_EQ(kaijiangText(DrawEntry{{"０７", "5", "１2", "23", "34", "41", "４８"}, "1"}),
              "5 12 23 34 41 48+07");
}

using SettlementRun = SettlementFixture;

TEST_F(SettlementRun, SpecialNumberRowsOfTwoCustomers)
{
    addCustomer("张三");
    addCustomer("李四");
    addCustomer("王五"); // no postings: a row of zeros
    temaRow("张三", 0, 4000, 10, {{3, 33}, {10, 20}});
    temaRow("张三", 0, 4000, 10, {{3, 10.5}});
    temaRow("李四", 0, 4150, 12, {{7, 1}, {3, 100}});
    temaRow("李四", 0, 4150, 12, {{7, 1}});
    // A stale list row under another period is gone after the run: Duijiang is replaced, not
    // appended to.
    appendRow(db(), "Duijiang", {{"Qihao", 1}, {"Name", "旧"}});

    const SettlementResult r = settle("03");
    // 张三: stake 63.5, prize 33×40 + 10.5×40 = 1740, rebate 6.35 → 6,
    //       result 63.5 − 6 − 1740 = −1682.5 → −1682.
    // 李四: stake 102, prize 100×41.5 = 4150, rebate 12.24 → 12, result −4060.
    // Total stake: 63.5 → 64, 64 + 102 = 166, 166 + 0.
    const std::vector<QString> expected = {
        "2006018|5 12 23 34 41 48+03|张三|63.5|1740|6|1746|-1682",
        "2006018|5 12 23 34 41 48+03|李四|102|4150|12|4162|-4060",
        "2006018|5 12 23 34 41 48+03|王五|0|0|0|0|0",
        "2006018|5 12 23 34 41 48+03|总计|166|5890|18|5908|-5742",
    };
    // Customers come in register order with 总计 last, and the same rows reach both tables.
    EXPECT_EQ(texts("Duijiang"), expected);
    EXPECT_EQ(texts("Lishi"), expected);
    ASSERT_EQ(r.rows.size(), 4u);

    // The last customer settled has no rows; the exposure shown stays as it was.
    EXPECT_EQ(r.last.PeiFuNum[3], 0);
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(f.state.exp.PeiFuNum[std::size_t(n)], 0);
}

TEST_F(SettlementRun, HalvesRoundToEvenAtEveryAddition)
{
    addCustomer("李四");
    temaRow("李四", 0, 4150, 0, {{7, 1}});
    temaRow("李四", 0, 4150, 0, {{7, 1}});
    temaRow("李四", 0, 4150, 0, {{8, -1}});
    const SettlementResult r = settle("7");
    EXPECT_EQ(r.last.Tm[0].jiangjin[7], 84); // 41.5 → 42, 83.5 → 84
    EXPECT_EQ(r.last.Tm[0].jiangjin[8], -42); // −41.5 → −42
    // PeiFuNum[n] is the total stake minus the prize owed if n is drawn. Stakes are 1 + 1 − 1 = 1,
    // so the entry is 1 − 84 for 7 and 1 − (−42) for 8.
    EXPECT_EQ(r.last.PeiFuNum[7], 1 - 84);
    EXPECT_EQ(r.last.PeiFuNum[8], 1 + 42);
}

TEST_F(SettlementRun, RunningStakeTotalIsRoundedPerCustomer)
{
    addCustomer("甲");
    addCustomer("乙");
    temaRow("甲", 0, 4000, 0, {{1, 10.5}});
    temaRow("乙", 0, 4000, 0, {{1, 10.5}});
    settle("2");
    const auto rows = texts("Duijiang");
    ASSERT_EQ(rows.size(), 3u);
    // Each row keeps 10.5; its result 10.5 rounds to the even 10.
    EXPECT_EQ(rows[0], "2006018|5 12 23 34 41 48+2|甲|10.5|0|0|0|10");
    // The running total rounds at each customer: 10.5 → 10, then 10 + 10.5 = 20.5 → 20.
    EXPECT_EQ(rows[2], "2006018|5 12 23 34 41 48+2|总计|20|0|0|0|20");
}

TEST_F(SettlementRun, SettlingTwiceReplacesTheListAndExtendsTheHistory)
{
    addCustomer("张三");
    addCustomer("李四");
    temaRow("张三", 0, 4000, 10, {{3, 10}});
    settle("3");
    settle("3");
    // The second run replaces the three current rows (张三, 李四, 总计) while the history gains a second
    // identical set.
    EXPECT_EQ(tableRows("Duijiang").size(), 3u);
    const auto history = texts("Lishi");
    ASSERT_EQ(history.size(), 6u);
    EXPECT_EQ(std::vector<QString>(history.begin(), history.begin() + 3),
              std::vector<QString>(history.begin() + 3, history.end()));
    // A stake of 10 on 3 at 4000 pays 400, and the rebate is 10 % of 10 = 1, so the result is 10 −
    // 1 − 400 = −391.
    EXPECT_EQ(history[0], "2006018|5 12 23 34 41 48+3|张三|10|400|1|401|-391");
}

TEST_F(SettlementRun, EmptyRegisterGivesOnlyTheTotalRow)
{
    settle("9");
    // With nobody registered, the run still writes a total row of zeros.
    EXPECT_EQ(texts("Duijiang"), std::vector<QString>{"2006018|5 12 23 34 41 48+9|总计|0|0|0|0|0"});
}

TEST_F(SettlementRun, ANameWithAQuoteSettlesOnItsOwnRows)
{
    addCustomer("a\"b");
    addCustomer("a");
    temaRow("a\"b", 0, 4000, 0, {{3, 10}});
    temaRow("a", 0, 4000, 0, {{3, 1}});
    settle("3");
    const auto rows = texts("Duijiang");
    ASSERT_EQ(rows.size(), 3u);
    // Each name gets exactly its own stakes: a"b only its 10 (prize 400), a only its 1 (prize 40).
    EXPECT_EQ(rows[0], "2006018|5 12 23 34 41 48+3|a\"b|10|400|0|400|-390");
    EXPECT_EQ(rows[1], "2006018|5 12 23 34 41 48+3|a|1|40|0|40|-39");
}

TEST_F(SettlementRun, AFailingStepStoresNothingAndTellsTheOperator)
{
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});
    addHistory(2006001, "张三", 5, 0, 0, 5);
    appendRow(db(), "Duijiang", {{"Qihao", 2006001}, {"Name", "张三"}});
    const auto listBefore = texts("Duijiang");
    const auto historyBefore = texts("Lishi");
    // The trigger makes the history insert fail partway through the run.
    ASSERT_TRUE(exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON Lishi "
                               "BEGIN SELECT RAISE(ABORT, 'history is read-only'); END"));

    SettlementResult r;
    EXPECT_EQ(settlePeriod(f.ledger, draw("3"), &r), SettleOutcome::Failed);
    // Nothing from the failed run is handed back, and both tables, the old 2006001 list row
    // included, are as before.
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(texts("Duijiang"), listBefore);
    EXPECT_EQ(texts("Lishi"), historyBefore);
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].title, kSettleFailedTitle);
    // The message starts with the fixed failure text; what follows it is not pinned.
    EXPECT_TRUE(f.prompter.messages[0].text.startsWith(settleFailedText(QString())));

    // Once the cause is gone the same settlement goes through.
    ASSERT_TRUE(exec(db(), "DROP TRIGGER refuse"));
    settle("3");
    // The retry replaces the old list row with 张三's row and the total.
    EXPECT_EQ(tableRows("Duijiang").size(), 2u);
}

TEST_F(SettlementRun, FortyNineDrawn)
{
    struct Case {
        bool ign49;
        QString row;
    };
    // 10 on 49 (特码, pays 400), a 大 spread of 100 on 25 and 49 (Type 3),
    // 20 on 49 from a green spread (Type 2, pays 800) and a 绿波 item bet of 100
    // at 280 %. Stake 330, rebate 1 + 2 + 20 + 5 = 28.
    const Case cases[] = {
        // Ign49: the 大 stakes come back without rebate (200 − 20), the 绿波 item
        // loses; paid 400 + 800. Result 330 − 28 − 180 − 1200 = −1078.
        {true, "2006018|5 12 23 34 41 48+49|张三|330|1200|28|1228|-1078"},
        // Without it 49 is big and green: 400 + 4000 + 800 + 280 = 5480.
        {false, "2006018|5 12 23 34 41 48+49|张三|330|5480|28|5508|-5178"},
    };
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{49, 10}});
    temaRow("张三", 3, 4000, 10, {{25, 100}, {49, 100}});
    temaRow("张三", 2, 4000, 10, {{49, 20}});
    colourRow("Bose", "张三", 280, 5, {{3, 100}});
    // The same stakes are settled under each setting; each run replaces Duijiang, so row 0 is
    // 张三's.
    for (const Case& c : cases) {
        f.state.bolIgn49 = c.ign49;
        const SettlementResult r = settle("49");
        EXPECT_EQ(text(tableRows("Duijiang")[0]), c.row) << c.ign49;
        // Xiazhu49 and Huishui49 hold the 大 stake and rebate handed back on 49, and are non-zero
        // only with bolIgn49 set.
        EXPECT_EQ(r.last.Xiazhu49, c.ign49 ? 200 : 0);
        EXPECT_EQ(r.last.Huishui49, c.ign49 ? 20 : 0);
    }
}

TEST_F(SettlementRun, RebateDeductionAndUntickedKinds)
{
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});
    // This Type 2 row on the drawn number is the one bolChkBs controls.
    temaRow("张三", 2, 4000, 10, {{3, 10}});
    f.state.bolKcHuishui = false;
    f.state.bolChkBs = false;
    settle("3");
    // Only the 特码 row counts; its rebate is shown but not deducted.
    EXPECT_EQ(text(tableRows("Duijiang")[0]), "2006018|5 12 23 34 41 48+3|张三|10|400|1|401|-390");
}

// The colour kinds: where each stake has a prize entry.
TEST_F(SettlementRun, ColourKindsWinOnTheirNumbers)
{
    struct Case {
        const char* table;
        int column;
        std::set<int> winners;
    };
    // The prize arrays hold, per number, what would be paid if that number were drawn. The draw of
    // 1 therefore does not matter here: each set lists the numbers one column pays on.
    const Case cases[] = {
        {"Bose", 3, {5, 6, 11, 16, 17, 21, 22, 27, 28, 32, 33, 38, 39, 43, 44, 49}},
        {"Bose", 1, {1, 2, 7, 8, 12, 13, 18, 19, 23, 24, 29, 30, 34, 35, 40, 45, 46}},
        {"BoseDs", 5, {5, 11, 17, 21, 27, 33, 39, 43, 49}},           // 绿单
        {"BoseDs", 2, {2, 8, 12, 18, 24, 30, 34, 40, 46}},            // 红双
        {"BoseDx", 6, {27, 28, 32, 33, 38, 39, 43, 44}},              // 绿大, not 49
        {"BoseDx", 1, {1, 2, 7, 8, 12, 13, 18, 19, 23, 24}},          // 红小
        {"BoseDx", 5, {5, 6, 11, 16, 17, 21, 22}},                    // 绿小
        {"BoseDx", 4, {25, 26, 31, 36, 37, 41, 42, 47, 48}},          // 蓝大
    };
    addCustomer("张三");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " Bs" + std::to_string(c.column));
        exec(db(), QStringLiteral("DELETE FROM %1").arg(c.table));
        colourRow(c.table, "张三", 280, 5, {{c.column, 100}});
        const SettlementResult r = settle("1");
        const SettlementWork& w = r.last;
        // Each table fills its own prize, stake and rebate fields, which are picked here to match.
        const bool bs = QString(c.table) == "Bose", ds = QString(c.table) == "BoseDs";
        const auto& prize = bs ? w.JiangjinNumBs : ds ? w.JiangjinNumBsds : w.JiangjinNumBsdx;
        for (int n = 1; n <= 49; ++n)
            EXPECT_EQ(prize[std::size_t(n)], c.winners.count(n) ? 280 : 0) << n;
        EXPECT_EQ(bs ? w.XiazhuBsSum : ds ? w.XiazhuBsdsSum : w.XiazhuBsdxSum, 100);
        // The rebate is 5 % of 100 = 5, compared as a float.
        EXPECT_FLOAT_EQ(bs ? w.HuishuiBs : ds ? w.HuishuiBsds : w.HuishuiBsdx, 5.0f);
        // Clearing the table afterwards keeps the next case to its one row.
        exec(db(), QStringLiteral("DELETE FROM %1").arg(c.table));
    }
}

TEST_F(SettlementRun, ColourRowsThatAreNotItemBetsOrAreUnticked)
{
    addCustomer("张三");
    // Meima and Sanlie rows are not item bets and are left out of the colour stake.
    colourRow("Bose", "张三", 280, 5, {{1, 100}}, /*meima*/ true);
    colourRow("Bose", "张三", 280, 5, {{2, 100}}, false, /*sanlie*/ true);
    colourRow("BoseDs", "张三", 280, 5, {{1, 100}});
    // Unticking bolChkBsDs drops the BoseDs row, so its prize entry stays 0 as well.
    f.state.bolChkBsDs = false;
    const SettlementResult r = settle("1");
    EXPECT_EQ(r.last.XiazhuBsSum, 0);
    EXPECT_EQ(r.last.XiazhuBsdsSum, 0);
    EXPECT_EQ(r.last.JiangjinNumBs[1], 0);
    EXPECT_EQ(r.last.JiangjinNumBsds[1], 0);
}

TEST_F(SettlementRun, ColourStakeTotalRoundsEachAddition)
{
    addCustomer("张三");
    colourRow("Bose", "张三", 280, 0, {{1, 0.5}});
    colourRow("Bose", "张三", 280, 0, {{1, 0.5}});
    temaRow("张三", 0, 4000, 0, {{1, 0.5}});
    temaRow("张三", 0, 4000, 0, {{1, 0.5}});
    const SettlementResult r = settle("1");
    // Colour stakes round at each addition: 0 + 0.5 → 0 (even), then 0 + 0.5 → 0 again, whereas
    // the 特码 stakes keep 0.5 + 0.5 = 1.
    EXPECT_EQ(r.last.XiazhuBsSum, 0);
    EXPECT_EQ(r.last.Tm[0].xiazhu[1], 1.0);
    EXPECT_EQ(r.last.Tm[0].typeXiazhu, 1.0);
}

TEST_F(SettlementRun, NumberRowsCountByType)
{
    addCustomer("张三");
    // Type 9 and a null Type count under no type: once bolChkTm is also off, XiazhuSum ends at 0.
    temaRow("张三", 9, 4000, 10, {{1, 10}});
    temaRow("张三", QVariant(), 4000, 10, {{1, 10}});
    temaRow("张三", 0, QVariant(), QVariant(), {{2, 10}}); // no odds: stake only
    temaRow("张三", 2, 4000, 10, {{1, 10}});
    f.state.bolChkBs = false;
    SettlementResult r = settle("1");
    // Only the Type 0 row's 10 on 2 lands in Tm[0].
    EXPECT_EQ(r.last.Tm[0].typeXiazhu, 10.0);
    EXPECT_EQ(r.last.Tm[0].jiangjin[2], 0);
    EXPECT_EQ(r.last.Tm[2].jiangjin[1], 400); // counted here, left out of the result
    // With bolChkBs off, the Type 2 prize stays out of the combined per-number prize.
    EXPECT_EQ(r.last.JiangjinNum[1], 0);
    f.state.bolChkTm = false;
    r = settle("1");
    EXPECT_EQ(r.last.Tm[0].typeXiazhu, 0.0);
    EXPECT_EQ(r.last.XiazhuSum, 0.0);
}

TEST(SettlementArithmetic, EntriesKeepTheirTrueValueBeyond32Bits)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // addRoundedOrClamp adds the double to the 64-bit entry and rounds halves to the even
    // neighbour. It leaves the entry unchanged on NaN and clamps to the int64 limits when the sum
    // is out of range.
    const struct {
        std::int64_t entry;
        double add;
        std::int64_t sum;
    } cases[] = {
        {2147483000, 1000.0, 2147484000},
        {-2147483000, -1000.0, -2147484000},
        {4'700'000'000, 0.5, 4'700'000'000}, // halves to the even neighbour
        {4'700'000'001, 0.5, 4'700'000'002},
        {2, 2.5, 4},
        {0, -2.5, -2},
        {7, std::nan(""), 7},
        {0, 1e19, kMax}, // beyond 64 bits: the nearest limit
        {0, -1e19, kMin},
    };
    // 2 + 2.5 = 4.5 → 4 and 0 − 2.5 = −2.5 → −2 show that halves go to even, not away from zero.
    for (const auto& c : cases) {
        std::int64_t entry = c.entry;
        addRoundedOrClamp(entry, c.add);
        EXPECT_EQ(entry, c.sum) << c.entry << " + " << c.add;
    }
}

// Stakes the ledger takes (up to twelve digits per total) can owe prizes and
// results far beyond 32 bits. The rows keep their true amounts, and the history
// sums read them back exactly.
TEST_F(SettlementRun, LargeBooksSettleToTheirTrueAmounts)
{
    // 张三: 100 000 000 on the drawn 7 at 4700 %, 10 % rebate.
    // 李四: 900 000 000 on each of 1, 2 and 3: his result crosses 2^31 at the third row.
    // 王五: 500 000 000 on a chain of three that comes out, at 1200 %.
    const std::map<QString, std::function<void()>> books = {
        {"张三", [this] { temaRow("张三", 0, 4700, 10, {{7, 100'000'000}}); }},
        {"李四",
         [this] {
             for (int n = 1; n <= 3; ++n)
                 temaRow("李四", 0, 4700, 0, {{n, 900'000'000}});
         }},
        {"王五", [this] { ptlxRow("王五", {10, 11, 12}, 500'000'000, 1200, 0); }},
    };
    // 张三 is paid a prize of 100 000 000 × 47 = 4 700 000 000, with a rebate of 10 000 000. His
    // result is 100 000 000 − 4 710 000 000.
    const QString zhang = "张三|100000000|4700000000|10000000|4710000000|-4610000000";
    // 李四 loses every row since 7 is drawn, so his stake and result are both 2 700 000 000, beyond
    // 2^31.
    const QString li = "李四|2700000000|0|0|0|2700000000";
    // 王五 is paid 500 000 000 × 12 = 6 000 000 000 with no rebate, giving a result of −5 500 000
    // 000.
    const QString wang = "王五|500000000|6000000000|0|6000000000|-5500000000";
    const struct {
        std::vector<QString> customers;
        std::vector<QString> rows; // the customers' rows, then the total row
    } cases[] = {
        {{"张三"}, {zhang, "总计|100000000|4700000000|10000000|4710000000|-4610000000"}},
        {{"李四"}, {li, "总计|2700000000|0|0|0|2700000000"}},
        {{"王五"}, {wang, "总计|500000000|6000000000|0|6000000000|-5500000000"}},
        {{"张三", "李四", "王五"},
         {zhang, li, wang, "总计|3300000000|10700000000|10000000|10710000000|-7410000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customers.size());
        // The register, stakes and history are cleared for each case, while Duijiang is replaced
        // by the settlement itself.
        for (const char* table : {"Custom", "Tema", "PtlShengxiao", "Lishi"})
            ASSERT_TRUE(exec(db(), QStringLiteral("DELETE FROM %1").arg(table)));
        for (const QString& name : c.customers) {
            addCustomer(name);
            books.at(name)();
        }
        settle("7");
        std::vector<QString> expected;
        for (const QString& row : c.rows)
            expected.push_back("2006018|5 12 23 34 41 48+7|" + row);
        EXPECT_EQ(texts("Duijiang"), expected);
        EXPECT_EQ(texts("Lishi"), expected);
        std::vector<QString> listed; // as the result list reads them
        // If readResultList fails, listed stays empty and the comparison below fails.
        for (const StoredRow& r : readResultList(db()).value_or(std::vector<StoredRow>{}))
            listed.push_back(text(r));
        EXPECT_EQ(listed, expected);

        // Each name's history sums are its row's five amounts.
        for (const QString& row : c.rows) {
            // Field 0 is the name; fields 1 to 5 are the amounts the five history sums must equal.
            const QStringList amounts = row.split(u'|');
            const HistorySet history = historyOf(db(), amounts[0]);
            ASSERT_TRUE(history.ok);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(cellText(history.sums[std::size_t(i)]), amounts[i + 1]) << row.toStdString();
            // The result is also read as an integer, showing it comes back exactly and not only as
            // text.
            EXPECT_EQ(history.sums[4].toLongLong(), amounts[5].toLongLong());
        }
    }
}

// Stake rows under names outside the register (the empty name too) count in the
// figures but belong to no customer the run settles: the operator sees their
// names and stakes and settles the rest or nothing.
TEST_F(SettlementCommand, StakesOutsideTheRegisterAreShownBeforeTheRun)
{
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});
    // Wang01 and wang01 are one name to the tables and are listed once as Wang01: 100 + 20 + 3 =
    // 123.
    temaRow("Wang01", 0, 4000, 10, {{5, 100}, {6, 20}});
    temaRow("wang01", 0, 4000, 10, {{7, 3}}); // the same name to the tables
    // Änne and änne stay apart, listed with 4 and 6.
    temaRow("Änne", 0, 4000, 10, {{9, 4}});
    temaRow("änne", 0, 4000, 10, {{9, 6}}); // another name to the tables
    temaRow("", 0, 4000, 10, {{8, 7}});
    // The NULL name joins the empty one: 7 + 5 = 12 under （无客户名）.
    ASSERT_TRUE(appendRow(db(), "Bose", {{"Name", QVariant()}, {"Peilv", 198}, {"Huishui", 3},
                                             {"Meima", 0}, {"Sanlie", 0}, {"Bs1", 5}}));
    temaRow("张三 ", 0, 4000, 10, {}); // rows that stake nothing are not shown

    // Refusing cancels the whole run and leaves the history empty; accepting settles only 张三 plus
    // the total. The question is the same either way.
    for (const bool settleTheRest : {false, true}) {
        SCOPED_TRACE(settleTheRest);
        f.prompter.questions.clear();
        f.prompter.confirmations = {settleTheRest};
        SettlementResult r;
        EXPECT_EQ(settlePeriod(f.ledger, draw("3"), &r),
                  settleTheRest ? SettleOutcome::Settled : SettleOutcome::Cancelled);
        ASSERT_EQ(f.prompter.questions.size(), 1u);
        EXPECT_EQ(f.prompter.questions[0].title, "本期结算");
        EXPECT_EQ(f.prompter.questions[0].text,
                  "以下客户不在客户列表中，本期结算不包括他们的下注：\n"
                  "\nWang01：下注 123"
                  "\nÄnne：下注 4"
                  "\nänne：下注 6"
                  "\n（无客户名）：下注 12"
                  "\n\n合计下注 145。\n\n按“确定”结算其余客户，按“取消”不结算。");
        // The prompt is a question, so no message is raised in either case.
        EXPECT_TRUE(f.prompter.messages.empty());
        if (settleTheRest)
            EXPECT_EQ(texts("Duijiang").size(), 2u); // 张三 and the total
        else
            EXPECT_TRUE(texts("Lishi").empty());
    }

    // With every stake under a registered name nothing is asked.
    ASSERT_TRUE(exec(db(), "DELETE FROM Tema WHERE Name <> '张三' OR Name IS NULL"));
    ASSERT_TRUE(exec(db(), "DELETE FROM Bose"));
    f.prompter.questions.clear();
    EXPECT_EQ(settlePeriod(f.ledger, draw("3")), SettleOutcome::Settled);
    EXPECT_TRUE(f.prompter.questions.empty());
}
