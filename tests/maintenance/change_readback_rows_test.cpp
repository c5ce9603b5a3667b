// Rows of another program with nothing kept of how they were posted: rows
// shaped like a lay-off are changed as one only where each line's stake cell
// holds its journal amount and every stake cell is a line's; a journal amount
// that is no whole number is named before the new amount is asked. Either way
// the change is whole or refused, named, with nothing written.

#include "ChangeFixture.h"

#include "model/Numbers.h"

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

// Lay-off shapes whose cells are not their lines' amounts, or that stake what
// no line names: refused by either command, the customer and a bet named.
TEST_F(ChangeTest, LayOffShapesWhoseCellsAreNotTheirLinesRefuseTheChange)
{
    st.SxName = buildSxNames(st.Year);
    const QString horse = QStringLiteral("平特-") + st.SxName[7];
    struct Case {
        const char* what;
        std::int32_t amount;
        std::function<void()> rows;
    };
    const Case cases[] = {
        {"码5 码12 at 100, one row 60/40", 100,
         [&] {
             journal(kT2, "Ann", "码5", "100");
             journal(kT2, "Ann", "码12", "100");
             stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 60}, {"num12", 40}});
         }},
        {"码5 at -100 holding -60", -100,
         [&] {
             journal(kT2, "Ann", "码5", "-100");
             stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", -60}});
         }},
        {"平特 at 100 holding 60", 100,
         [&] {
             journal(kT2, "Ann", horse, "100");
             stake("PtShengxiao", kT2, "Ann", {{"Sx7", 60}});
         }},
        {"平特 at -100 holding -60", -100,
         [&] {
             journal(kT2, "Ann", horse, "-100");
             stake("PtShengxiao", kT2, "Ann", {{"Sx7", -60}});
         }},
        {"平特2连肖 at -100 holding -60", -100,
         [&] {
             journal(kT2, "Ann", "平特2连肖", "-100");
             stake("PtlShengxiao", kT2, "Ann", {{"Sx2", -60}, {"S1", 1}, {"S2", 2}});
         }},
        {"num6 beside 码5", 100,
         [&] {
             journal(kT2, "Ann", "码5", "100");
             stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}, {"num6", 100}});
         }},
        {"码5 without a cell", 100, [&] { journal(kT2, "Ann", "码5", "100"); }},
    };
    for (const Case& c : cases)
        for (const bool picked : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (picked ? " picked" : " last"));
            startCase(true, true);
            c.rows();
            ASSERT_TRUE(ledger.mirror().load(db()));
            const QStringList before = dump();
            prompter.messages.clear();
            if (picked)
                changePicked(kT2, c.amount, "250");
            else
                changeLast("250");
            EXPECT_EQ(dump(), before);
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_TRUE(prompter.lastMessage().contains("客户“Ann”的投注“")) << prompter.lastMessage().toStdString();
            EXPECT_TRUE(prompter.lastMessage().contains("请删除这笔投注")) << prompter.lastMessage().toStdString();
        }
}

// A lay-off of another program whose lines each hold their amount, a 平特 line
// under the names of a year before this one and a number sold at 0 without its
// journal row among them: the lines of the old amount take the new one.
TEST_F(ChangeTest, ALayOffWhoseLinesHoldTheirAmountsIsChanged)
{
    const auto names = buildSxNames(st.Year - 3);
    journal(kT2, "Ann", "码5", "-100");
    journal(kT2, "Ann", "码8", "-70");
    journal(kT2, "Ann", QStringLiteral("平特-") + names[4], "-100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", -100}});
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num8", -70}});
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num9", 0}});
    stake("PtShengxiao", kT2, "Ann", {{"Sx4", -100}});
    changePicked(kT2, -100, "-250");
    EXPECT_EQ(at("XiaZu", "Money", 0).toString(), "-250");
    EXPECT_EQ(at("XiaZu", "Money", 1).toString(), "-70");
    EXPECT_EQ(at("XiaZu", "Money", 2).toString(), "-250");
    EXPECT_EQ(cell("Tema", "num5").toDouble(), -250);
    EXPECT_EQ(at("Tema", "num8", 1).toDouble(), -70);
    EXPECT_EQ(at("Tema", "num9", 2).toDouble(), 0);
    EXPECT_EQ(cell("PtShengxiao", "Sx4").toDouble(), -250);
    expectMirrorFresh();
}

// A journal amount that is no whole number but reads as the amount the
// command proposes (33.5 as text or as a number, "100元"): named before the
// new amount is asked, by either command, and nothing is written.
TEST_F(ChangeTest, AJournalAmountThatIsNoWholeNumberIsNamedBeforeTheQuestion)
{
    struct Case {
        QVariant money, stake;
        std::int32_t shown;
        const char* text;
    };
    const Case cases[] = {{QString("33.5"), 33.5, 34, "33.5"},
                          {33.5, 33.5, 34, "33.5"},
                          {QStringLiteral("100元"), 100, 100, "100元"}};
    for (const Case& c : cases)
        for (const bool picked : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.text << (picked ? " picked" : " last"));
            startCase(true, true);
            journal(kT2, "Bob", "码7", "40");
            stake("Tema", kT2, "Bob", {{"Type", 0}, {"num7", 40}});
            journal(kT2, "Ann", "码5", c.money);
            stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", c.stake}});
            ASSERT_TRUE(ledger.mirror().load(db()));
            const QStringList before = dump();
            clearShown();
            if (picked)
                changePicked(kT2, c.shown, "50");
            else
                changeLast("50");
            EXPECT_EQ(dump(), before);
            EXPECT_TRUE(prompter.asked.empty());
            const QString expected = QStringLiteral("%1 客户“Ann”的投注“码5”金额为“%2”，不是整数")
                                         .arg(kT2, QString::fromUtf8(c.text));
            EXPECT_TRUE(prompter.lastMessage().contains("修改投注记录失败，数据未作改动。"));
            EXPECT_TRUE(prompter.lastMessage().contains(expected)) << prompter.lastMessage().toStdString();
            EXPECT_EQ(view.computations, 0);
        }
}

} // namespace
