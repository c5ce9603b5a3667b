// Changing the amount of a picked posting: the question, the header row and a
// cancel, the rows it rewrites and those it refuses to.

#include "ChangeFixture.h"

#include "model/Numbers.h"

using namespace ost;
using namespace ost::test;

namespace {

TEST_F(ChangeTest, PickedPostingAsksThenChangesTheRowsOfItsAmount)
{
    // A lay-off that sold 码5 at -300 and 码8 at -200.
    earlierPosting();
    journal(kT2, "Ann", "码5", "-300");
    journal(kT2, "Ann", "码8", "-200");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", -300}, {"num8", -200}});
    changePicked(kT2, -300, "-250");
    EXPECT_EQ(boxes(), (QStringList{"confirm:是否修改投注时间为2024-05-01 09:31:07的投注记录？/修改投注",
                                    "input:请输入修改上次投注金额：/设置金额"}));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(proposed(), QStringList{"-300"});
    EXPECT_EQ(at("XiaZu", "Money", 1).toString(), "-250");
    EXPECT_EQ(at("XiaZu", "Money", 2).toString(), "-200");
    EXPECT_EQ(at("Tema", "num5", 1).toDouble(), -250);
    EXPECT_EQ(at("Tema", "num8", 1).toDouble(), -200);
    expectEarlierKept();
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);
    expectMirrorFresh();
}

TEST_F(ChangeTest, PickedPostingHeaderRowAndCancel)
{
    journal(kT2, "Ann", "码5", "100");
    const QStringList before = dump();
    PostingListModel empty;
    mnuModfyZhuClick(ledger, empty.pickRow(-1));
    EXPECT_EQ(boxes(), QStringList{"message:请先用鼠标左键选择某一期然后再是用鼠标右键弹出管理本菜单/错误,没有相关选项"});
    clearShown();
    prompter.confirmations = {false};
    mnuModfyZhuClick(ledger, {kT2, "码5", 100});
    EXPECT_EQ(boxes(), QStringList{"confirm:是否修改投注时间为2024-05-01 09:31:07的投注记录？/修改投注"});
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(view.computations, 0);
}

// Two customers' rows of one second that no entry path stores so: the first
// customer's that hold the old amount refuse the whole change, the other's
// included, and nothing is written.
TEST_F(ChangeTest, PickedPostingOfRowsNoPathStoresIsRefusedWhole)
{
    journal(kT2, "Bob", "码6", "100");
    stake("Tema", kT2, "Bob", {{"Type", 0}, {"num6", 100}});
    journal(kT2, "Ann", "码5", "100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}});
    stake("Bose", kT2, "Ann", {{"Bs1", 50}, {"Bs2", 50}});
    stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 4}, {"Sx3", 25}, {"Sx4", 0}});
    const QStringList before = dump();
    changePicked(kT2, 100, "120");
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(prompter.lastMessage().contains("客户“Ann”的投注“码5”")) << prompter.lastMessage().toStdString();
    expectMirrorFresh();
}

// A lay-off's cell of the old amount is found at the number it reads as,
// however SQLite keeps it: text with blanks around it, bytes, a real, an
// integer. Empty text, NULL and text or bytes that read as no number stake
// nothing and are never taken for it.
TEST_F(ChangeTest, PickedLayOffTakesEachCellAtTheNumberItReadsAs)
{
    const QString spaced = QStringLiteral("\u3000100\u3000"); // no number to SQLite: kept as text
    st.SxName = buildSxNames(st.Year);
    journal(kT2, "Ann", "码1", "100");
    journal(kT2, "Ann", "码2", QByteArray("100"));
    journal(kT2, "Ann", "码3", spaced);
    journal(kT2, "Ann", QStringLiteral("平特-") + st.SxName[1], "100");
    journal(kT2, "Ann", QStringLiteral("平特-") + st.SxName[2], "100");
    stake("Tema", kT2, "Ann",
          {{"Type", 0}, {"num1", spaced}, {"num2", QByteArray("100")}, {"num3", 100.0}, {"num4", QString("")},
           {"num5", QVariant()}, {"num6", "abc"}, {"num7", QByteArray("abc")}});
    stake("PtShengxiao", kT2, "Ann", {{"Sx1", 100}, {"Sx2", spaced}});
    const std::pair<const char*, const char*> kept[] = {
        {"XiaZu", "Money"}, {"Tema", "num1"}, {"Tema", "num2"}, {"Tema", "num3"}, {"Tema", "num4"},
        {"Tema", "num5"},   {"Tema", "num7"}, {"PtShengxiao", "Sx1"}, {"PtShengxiao", "Sx2"}};
    const char* types[] = {"text", "text", "blob", "real", "text", "null", "blob", "integer", "text"};
    for (std::size_t i = 0; i < std::size(kept); ++i)
        ASSERT_EQ(cell(kept[i].first, QStringLiteral("typeof(%1)").arg(kept[i].second)).toString(), types[i]);

    changePicked(kT2, 100, "200");
    for (int r : {0, 1, 2, 3, 4})
        EXPECT_EQ(at("XiaZu", "Money", r).toString(), "200") << r;
    for (const char* c : {"num1", "num2", "num3"})
        EXPECT_EQ(cell("Tema", c).toDouble(), 200) << c;
    EXPECT_EQ(cell("Tema", "num4").toString(), "");
    EXPECT_FALSE(cell("Tema", "num4").isNull());
    EXPECT_TRUE(cell("Tema", "num5").isNull());
    EXPECT_EQ(cell("Tema", "num6").toString(), "abc");
    EXPECT_EQ(cell("Tema", "num7").toByteArray(), "abc");
    EXPECT_EQ(cell("PtShengxiao", "Sx1").toDouble(), 200);
    EXPECT_EQ(cell("PtShengxiao", "Sx2").toDouble(), 200);
    expectMirrorFresh();
}

// The rows are read by the columns their table has when the change runs: a
// table made anew with its columns in another order is read as it is now, and
// one that cannot be read fails the change with nothing written.
TEST_F(ChangeTest, PickedPostingReadsEachTableAsItIsNow)
{
    journal(kT2, "Ann", "码5", "100");
    journal(kT2, "Ann", "码6", "70");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}, {"num6", 70}});
    changePicked(kT2, 100, "120");
    ASSERT_EQ(cell("Tema", "num5").toDouble(), 120);

    QStringList names, columns;
    for (auto q = select(db(), "PRAGMA table_info(Tema)"); q && q->next();) {
        names.prepend(sqlIdentifier(q->value(1).toString()));
        columns.prepend(names.first() + u' ' + q->value(2).toString());
    }
    ASSERT_GT(names.size(), 50);
    ASSERT_TRUE(exec(db(), "ALTER TABLE Tema RENAME TO TemaBefore"));
    ASSERT_TRUE(exec(db(), QStringLiteral("CREATE TABLE Tema (%1)").arg(columns.join(u','))));
    ASSERT_TRUE(exec(db(), QStringLiteral("INSERT INTO Tema (rowid, %1) SELECT rowid, %1 FROM TemaBefore")
                               .arg(names.join(u','))));
    ASSERT_TRUE(exec(db(), "DROP TABLE TemaBefore"));
    changePicked(kT2, 120, "130");
    EXPECT_EQ(cell("Tema", "num5").toDouble(), 130);
    EXPECT_EQ(cell("Tema", "num6").toDouble(), 70);
    EXPECT_EQ(cell("XiaZu", "Money").toString(), "130");
    expectMirrorFresh();

    ASSERT_TRUE(exec(db(), "ALTER TABLE PtlShengxiao RENAME TO Gone"));
    const QStringList before = dump();
    clearShown();
    changePicked(kT2, 130, "140");
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(boxes().filter("message:修改投注记录失败，数据未作改动。").size(), 1);
}

} // namespace
