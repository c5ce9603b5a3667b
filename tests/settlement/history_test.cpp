/*
 * Checks the settlement history queries against a fixed ledger: per-name and per-period listings
 * with their five summed amounts, inclusive period ranges, range deletion, the confirmed
 * clear-all, sorting of the current result list and the ranking of numbers by result. SetUp adds
 * 2006018 rows after HistoryFixture::SetUp has run. One of those rows is a duplicated 总计 row, so
 * every test sees three 总计 history rows over two periods.
 */
#include "settlement/HistoryFixture.h"

using namespace ost;
using ost::test::HistoryFixture;

namespace {

// Renders each row as period:name from columns 0 and 2, so one vector comparison checks both which
// rows came back and their order.
std::vector<QString> names(const HistorySet& set)
{
    std::vector<QString> out;
    for (const auto& r : set.rows)
        out.push_back(r[0].toString() + ":" + r[2].toString());
    return out;
}

// Turns the five summed amounts into cell text; on an empty set each comes out as an empty string,
// as the second test expects.
std::vector<QString> sums(const HistorySet& set)
{
    std::vector<QString> out;
    for (const auto& v : set.sums)
        out.push_back(cellText(v));
    return out;
}

} // namespace

struct History : HistoryFixture {
    void SetUp() override
    {
        HistoryFixture::SetUp();
        addHistory(2006018, "a\"b", 7, 0, 0, 7);
        addHistory(2006018, "总计", 27, 0, 2, 25);
        // The duplicate lets range sums and deletes be checked to count both copies: the 2006018
        // total then sums to 54 staked, 4 rebate and 50 result.
        addHistory(2006018, "总计", 27, 0, 2, 25); // the period settled twice
    }
};

TEST_F(History, OneNameOverEveryPeriod)
{
    const HistorySet cus = historyOf(db(), "张三");
    EXPECT_EQ(names(cus), (std::vector<QString>{"2006017:张三", "2006018:张三"}));
    // The five sums follow the row columns: stake, prize, rebate, prize plus rebate and result.
    EXPECT_EQ(sums(cus), (std::vector<QString>{"30.5", "400", "3", "403", "-373"}));

    const HistorySet total = historyOf(db(), kTotalName);
    EXPECT_EQ(total.rows.size(), 3u);
    // Over both periods the 总计 sums include the doubled 2006018 row: 65 staked is 11 from 2006017
    // plus 27 twice.
    EXPECT_EQ(sums(total), (std::vector<QString>{"65", "400", "5", "405", "-340"}));

    // A name holding a double quote matches exactly its own row and nothing else.
    EXPECT_EQ(names(historyOf(db(), "a\"b")), std::vector<QString>{"2006018:a\"b"});
}

TEST_F(History, NeverSettledOrNoCustomerListsNothing)
{
    // A name with no history and the empty name both give an ok, empty set rather than a failure.
    for (const QString& name : {QString("王五"), QString()}) {
        const HistorySet set = historyOf(db(), name);
        EXPECT_TRUE(set.ok);
        EXPECT_TRUE(set.rows.empty());
        EXPECT_EQ(sums(set), (std::vector<QString>{"", "", "", "", ""}));
    }
}

TEST_F(History, PeriodRangeIsInclusive)
{
    struct Case {
        double from, to;
        std::vector<QString> rows;
    };
    // The range is inclusive at both ends and keeps duplicates; a range whose start is above its
    // end returns nothing.
    const Case cases[] = {
        {2006018, 2006018, {"2006018:总计", "2006018:总计"}},
        {2006017, 2006017, {"2006017:总计"}},
        {0, 9999999, {"2006017:总计", "2006018:总计", "2006018:总计"}},
        {2006018, 2006017, {}},
        {0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(historyOf(db(), kTotalName, c.from, c.to)), c.rows) << c.from << ".." << c.to;
    // The one-period sums add both duplicated rows: 27 + 27 staked, 2 + 2 rebate, 25 + 25 result.
    EXPECT_EQ(sums(historyOf(db(), kTotalName, 2006018, 2006018)),
              (std::vector<QString>{"54", "0", "4", "4", "50"}));
}

TEST_F(History, RangeDeleteTakesEveryNameOfThePeriods)
{
    // Deleting one period removes every name in it, leaving only the two 2006017 rows.
    EXPECT_TRUE(deleteHistoryRange(db(), 2006018, 2006018));
    EXPECT_EQ(names(wholeHistory(db())), (std::vector<QString>{"2006017:张三", "2006017:总计"}));
    EXPECT_TRUE(deleteHistoryRange(db(), 2006018, 2006017)); // nothing in an upside-down range
    EXPECT_EQ(wholeHistory(db()).rows.size(), 2u);
}

TEST_F(History, ClearAllAsksFirst)
{
    // A current-list row lets the test show that clearing the history leaves Duijiang alone.
    appendRow(db(), "Duijiang", {{"Qihao", 2006018}, {"Name", "张三"}});
    f.prompter.confirmations = {false};
    EXPECT_FALSE(clearAllHistory(f.ledger));
    // Declining deletes nothing: all six history rows remain, two from 2006017 and four from
    // 2006018.
    EXPECT_EQ(wholeHistory(db()).rows.size(), 6u);

    f.prompter.confirmations = {true};
    EXPECT_TRUE(clearAllHistory(f.ledger));
    EXPECT_TRUE(wholeHistory(db()).rows.empty());
    EXPECT_EQ(tableRows("Duijiang").size(), 1u);
    // Each clearAllHistory call asks once, so two questions were recorded.
    ASSERT_EQ(f.prompter.questions.size(), 2u);
    EXPECT_EQ(f.prompter.questions[0].text, "是否删除所有兑奖盈亏纪录？");
    EXPECT_EQ(f.prompter.questions[0].title, "删除盈亏");
    EXPECT_TRUE(historyOf(db(), kTotalName).rows.empty());
}

TEST_F(History, ResultListOrdersLargestFirst)
{
    addCustomer("张三");
    addCustomer("李四");
    addCustomer("阿强");
    temaRow("张三", 0, 4000, 0, {{3, 10}});
    temaRow("李四", 0, 4000, 0, {{4, 30}});
    temaRow("阿强", 0, 4000, 0, {{3, 1}});
    settle("3");
    auto rows = readResultList(db());
    ASSERT_TRUE(rows.has_value());
    // Each call sorts a fresh copy of the stored list, so every ordering starts from the order
    // readResultList returned.
    const auto order = [&](int column) {
        auto sorted = *rows;
        sortResultRows(sorted, column);
        std::vector<QString> out;
        for (const auto& r : sorted)
            out.push_back(r[2].toString());
        return out;
    };
    // Results: 张三 −390, 李四 30, 阿强 −39, total −399.
    EXPECT_EQ(order(7), (std::vector<QString>{"李四", "阿强", "张三", "总计"}));
    // Names in pinyin order, largest first: zong, zhang, li, a.
    EXPECT_EQ(order(2), (std::vector<QString>{"总计", "张三", "李四", "阿强"}));
    // One draw text for all: the stored order stays.
    EXPECT_EQ(order(1), (std::vector<QString>{"张三", "李四", "阿强", "总计"}));
}

TEST_F(History, RankingStoresAndOrdersTheResults)
{
    // Index 0 is never ranked, so 49 pairs come back for numbers 1 to 49. They are ascending by
    // result, with ties in number order (9 before 12), and untouched numbers sit at 0.
    std::array<std::int64_t, 50> results{};
    results[5] = -900;
    results[9] = -200;
    results[30] = 700;
    results[12] = -200;
    const auto ranked = rankByResult(db(), results);
    ASSERT_EQ(ranked.size(), 49u);
    EXPECT_EQ(ranked[0], (std::pair<int, std::int64_t>(5, -900)));
    EXPECT_EQ(ranked[1], (std::pair<int, std::int64_t>(9, -200)));
    EXPECT_EQ(ranked[2], (std::pair<int, std::int64_t>(12, -200)));
    EXPECT_EQ(ranked[3], (std::pair<int, std::int64_t>(1, 0)));
    EXPECT_EQ(ranked[48], (std::pair<int, std::int64_t>(30, 700)));
    // The ranking is also written to Ykarr, one row per number.
    EXPECT_EQ(scalar(db(), "SELECT yks FROM Ykarr WHERE num = 5").toInt(), -900);
}
