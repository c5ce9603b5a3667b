// Changing the amount of the last posting: the boxes in order, the answers,
// and exactly which journal rows and stake columns take the new amount.

#include "ChangeFixture.h"

#include "entry/Keypad.h"
#include "model/Numbers.h"
#include "quickpost/QuickPost.h"

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

TEST_F(ChangeTest, LastNumbersPostingTakesTheNewAmountEverywhereItHeldTheOld)
{
    earlierPosting();
    journal(kT2, "Ann", "码5", "100");
    journal(kT2, "Ann", "码6", "100");
    journal(kT2, "Ann", "码7", "50");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}, {"num6", 100}, {"num7", 50}});
    journal(kT2, "Bob", "码9", "100"); // same second, same amount: changes too
    stake("Tema", kT2, "Bob", {{"Type", 0}, {"num9", 100}});
    journal(kT2, "Bob", "码9", "70"); // same second, another amount: stays
    stake("Tema", kT2, "Bob", {{"Type", 0}, {"num9", 70}});
    ASSERT_TRUE(ledger.mirror().load(db()));

    prompter.answers = {"200"};
    Command11Click(ledger);
    EXPECT_EQ(boxes(), QStringList{"input:请输入修改上次投注金额：/设置金额"});
    EXPECT_EQ(proposed(), QStringList{"70"}); // the last row's amount
    // The sought amount is the last row's: only the 70 changes.
    EXPECT_EQ(at("XiaZu", "Money", 1).toString(), "100");
    EXPECT_EQ(at("XiaZu", "Money", 5).toString(), "200");
    EXPECT_EQ(at("Tema", "num9", 3).toDouble(), 200);

    clearShown();
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE Money = '200'"));
    ASSERT_TRUE(exec(db(), "DELETE FROM Tema WHERE num9 = 200"));
    ASSERT_TRUE(ledger.mirror().load(db()));
    changeLast("300");
    EXPECT_EQ(proposed().last(), "100");
    for (int r : {1, 2, 4})
        EXPECT_EQ(at("XiaZu", "Money", r).toString(), "300") << r;
    EXPECT_EQ(at("XiaZu", "Money", 3).toString(), "50");
    EXPECT_EQ(at("Tema", "num5", 1).toDouble(), 300);
    EXPECT_EQ(at("Tema", "num6", 1).toDouble(), 300);
    EXPECT_EQ(at("Tema", "num7", 1).toDouble(), 50);
    EXPECT_EQ(at("Tema", "num9", 2).toDouble(), 300);
    expectEarlierKept();
    EXPECT_EQ(view.computations, 2);
    EXPECT_EQ(view.postingLists, 2);
    expectMirrorFresh();
}

// Numbers alone, each row and each number column holding its own amount (as a
// lay-off stores them): those of the old amount take the new one, whatever the
// box "每码" says now, as the list shows them.
TEST_F(ChangeTest, LastPostingOfNumbersEachHoldingItsAmountTakesTheNewOneWhateverTheBox)
{
    for (const bool meima : {false, true}) {
        SCOPED_TRACE(meima);
        startCase(meima, true);
        for (const char* bet : {"码1", "码2", "码3"})
            journal(kT2, "Ann", bet, "100");
        journal(kT2, "Ann", "码4", "70");
        stake("Tema", kT2, "Ann", {{"Type", 0}, {"num1", 100}});
        stake("Tema", kT2, "Ann", {{"Type", 0}, {"num2", 100}});
        stake("Tema", kT2, "Ann", {{"Type", 0}, {"num3", 100}});
        stake("Tema", kT2, "Ann", {{"Type", 0}, {"num4", 70}});
        prompter.answers = {"200"};
        mnuModfyZhuClick(ledger, {kT2, "码1", 100});
        for (int r : {0, 1, 2})
            EXPECT_EQ(at("XiaZu", "Money", r).toString(), "200");
        EXPECT_EQ(at("XiaZu", "Money", 3).toString(), "70");
        for (int r : {0, 1, 2})
            EXPECT_EQ(at("Tema", QStringLiteral("num%1").arg(r + 1), r).toDouble(), 200) << r;
        EXPECT_EQ(at("Tema", "num4", 3).toDouble(), 70);
        expectMirrorFresh();
    }
}

// Rows that hold the old amount but that no entry path stores so (written by
// another program, or edited by hand), neither a posting read back nor a
// lay-off's: nothing can make them again at the new amount, so the change is
// refused, naming the posting, and nothing is written.
TEST_F(ChangeTest, RowsNoPathStoresRefuseTheChange)
{
    const std::function<void()> books[] = {
        // A zodiac's rows without the entry settings a posting records.
        [this] {
            journal(kT2, "Ann", "鼠", "100");
            stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 0}, {"Sx1", 400}, {"Sx2", 400}});
            stake("Tema", kT2, "Ann", {{"Type", 1}, {"num2", 100}, {"num49", 100}});
        },
        // Item columns of every kind under one colour's journal row.
        [this] {
            journal(kT2, "Ann", "红", "100");
            stake("Bose", kT2, "Ann", {{"Bs1", 100}, {"Bs2", 50}});
            stake("Daxiao", kT2, "Ann", {{"Dx2", 100}});
            stake("PtlShengxiao", kT2, "Ann", {{"Sx3", 100}, {"Sx2", 30}});
            stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 5}, {"Sx1", 20}, {"Sx2", 20}, {"Sx6", 0}});
        },
    };
    for (const auto& book : books) {
        startCase(true, true);
        book();
        const QStringList before = dump();
        clearShown();
        prompter.messages.clear();
        view.computations = 0;
        changeLast("200");
        EXPECT_EQ(dump(), before);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_TRUE(prompter.lastMessage().startsWith("修改投注记录失败，数据未作改动。"));
        EXPECT_TRUE(prompter.lastMessage().contains("客户“Ann”")) << prompter.lastMessage().toStdString();
        EXPECT_EQ(view.computations, 0);
        expectMirrorFresh();
    }
}

TEST_F(ChangeTest, AnswersThatChangeNothing)
{
    journal(kT2, "Ann", "码5", "100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}});
    const QStringList before = dump();
    struct Case {
        std::optional<QString> answer;
        QStringList shown;
    };
    const QString ask = "input:请输入修改上次投注金额：/设置金额";
    const Case cases[] = {
        {std::nullopt, {ask}},
        {QString(), {ask}},
        {QString("abc"), {ask, "message:请输入数字/输入错误"}},
        // Numbers beyond a whole 32-bit amount, and beyond any number: the bound's message.
        {QString("1e12"), {ask, "message:下注金额超出范围，请重新输入。/输入错误"}},
        {QString("1e400"), {ask, "message:下注金额超出范围，请重新输入。/输入错误"}},
        {QString(310, u'9'), {ask, "message:下注金额超出范围，请重新输入。/输入错误"}},
    };
    for (const Case& c : cases) {
        clearShown();
        prompter.answers = {c.answer};
        Command11Click(ledger);
        EXPECT_EQ(boxes(), c.shown);
        clearShown();
        prompter.confirmations = {true};
        prompter.answers = {c.answer};
        mnuModfyZhuClick(ledger, {kT2, "码5", 100});
        ASSERT_GE(prompter.shown.size(), 2u);
        EXPECT_EQ(prompter.shown.size(), c.shown.size() + 1);
        EXPECT_EQ(dump(), before);
    }
    EXPECT_EQ(view.computations, 0);
}

TEST_F(ChangeTest, AnswersRoundHalvesToEvenAndTheSameAmountStillRecomputes)
{
    journal(kT2, "Ann", "码5", "100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}});
    const std::pair<QString, const char*> steps[] = {
        {" 2.5 ", "2"}, {"3.5", "4"}, {"-50", "-50"}, {"-50", "-50"}, {"0", "0"},
        {"１２．５", "12"}, {"－３０", "-30"}};
    int runs = 0;
    for (const auto& [answer, expected] : steps) {
        changeLast(answer);
        EXPECT_EQ(cell("XiaZu", "Money").toString(), expected) << answer.toStdString();
        EXPECT_EQ(cell("Tema", "num5").toString(), expected) << answer.toStdString();
        EXPECT_EQ(view.computations, ++runs);
    }
}

TEST_F(ChangeTest, JournalAmountsAreComparedAsNumbers)
{
    // At the jiao precision a whole amount is kept as "100.0": it is the amount
    // sought.
    journal(kT2, "Ann", "码5", "100.0");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}});
    changeLast("120");
    EXPECT_EQ(cell("XiaZu", "Money").toString(), "120");
    EXPECT_EQ(cell("Tema", "num5").toDouble(), 120);
    EXPECT_EQ(view.computations, 1);
}

TEST_F(ChangeTest, AnEmptyJournalAsksNothing)
{
    Command11Click(ledger);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(view.computations, 0);
}

TEST_F(ChangeTest, ARefusedStatementLeavesEveryTableAsItWas)
{
    journal(kT2, "Ann", "码5", "100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}});
    journal(kT2, "Ann", "平特2连肖", "100");
    stake("PtlShengxiao", kT2, "Ann", {{"Sx2", 100}});
    refuse("PtlShengxiao", "UPDATE");
    ASSERT_TRUE(ledger.mirror().load(db()));
    const QStringList before = dump();
    changeLast("200");
    changePicked(kT2, 100, "200");
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(boxes().filter("message:修改投注记录失败，数据未作改动。").size(), 2);
    EXPECT_EQ(view.computations, 2);
    expectMirrorFresh();
}

} // namespace
