// Changing the amount of the last and of the picked posting: the boxes in
// order, the answers, and exactly which journal rows and stake columns take
// the new amount.

#include "MaintenanceFixture.h"

#include "display/PostingList.h"
#include "entry/Keypad.h"
#include "maintenance/AmountChange.h"
#include "maintenance/Maintenance.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "quickpost/QuickPost.h"

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

class ChangeTest : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        registerCustomers({"Ann", "Bob"});
    }

    // "修改上一投注(&R)" answered with the given text.
    void changeLast(const QString& answer)
    {
        prompter.answers = {answer};
        Command11Click(ledger);
    }
    // "修改该次下注(&M)" on a picked row, confirmed and answered.
    void changePicked(const QString& time, std::int32_t amount, const QString& answer)
    {
        prompter.confirmations = {true};
        prompter.answers = {answer};
        mnuModfyZhuClick(ledger, {time, "码5", amount});
    }
    // An earlier posting at another time, which no change may reach.
    void earlierPosting()
    {
        journal(kT1, "Ann", "码5", "100");
        stake("Tema", kT1, "Ann", {{"Type", 0}, {"num5", 100}});
        stake("Shengxiao", kT1, "Ann", {{"DuoXiao", 0}, {"Sx2", 400}});
        stake("Bose", kT1, "Ann", {{"Bs1", 100}});
    }
    void expectEarlierKept()
    {
        EXPECT_EQ(cell("XiaZu", "Money").toString(), "100");
        EXPECT_EQ(cell("Tema", "num5").toDouble(), 100);
        EXPECT_EQ(cell("Shengxiao", "Sx2").toDouble(), 400);
        EXPECT_EQ(cell("Bose", "Bs1").toDouble(), 100);
    }
    QVariant at(const QString& table, const QString& column, int n) { return cell(table, column, n); }
    // Empty tables and the box and the switch of a case.
    void startCase(bool meima, bool ign49)
    {
        for (const QString& t : kPostingTables)
            ASSERT_TRUE(db::exec(db(), QStringLiteral("DELETE FROM %1").arg(t)));
        ledger.mirror().clear();
        st.bolMeima = meima;
        st.bolIgn49 = ign49;
    }
    // The first row's cells of these tables all hold the value.
    void expectCells(const std::vector<std::pair<QString, QString>>& cells, double value)
    {
        for (const auto& [t, c] : cells)
            EXPECT_EQ(cell(t, c).toDouble(), value) << t.toStdString() << " " << c.toStdString();
    }
};

// --- the last posting -------------------------------------------------------------------

TEST_F(ChangeTest, LastNumbersPostingTakesTheNewAmountEverywhereItHeldTheOld)
{
    earlierPosting();
    journal(kT2, "Ann", "码5", "100");
    journal(kT2, "Ann", "码6", "100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}, {"num6", 100}, {"num7", 50}});
    journal(kT2, "Bob", "码9", "100"); // same second, same amount: changes too
    journal(kT2, "Bob", "码9", "70");  // same second, another amount: stays
    ASSERT_TRUE(ledger.mirror().load(db()));

    prompter.answers = {"200"};
    Command11Click(ledger);
    EXPECT_EQ(boxes(), QStringList{"input:请输入修改上次投注金额：/设置金额"});
    EXPECT_EQ(proposed(), QStringList{"70"}); // the last row's amount
    // The sought amount is the last row's: only the 70 changes.
    EXPECT_EQ(at("XiaZu", "Money", 1).toString(), "100");
    EXPECT_EQ(at("XiaZu", "Money", 4).toString(), "200");

    clearShown();
    ASSERT_TRUE(db::exec(db(), "DELETE FROM XiaZu WHERE Money = '200'"));
    changeLast("300");
    EXPECT_EQ(proposed().last(), "100");
    for (int r : {1, 2, 3})
        EXPECT_EQ(at("XiaZu", "Money", r).toString(), "300") << r;
    EXPECT_EQ(at("Tema", "num5", 1).toDouble(), 300);
    EXPECT_EQ(at("Tema", "num6", 1).toDouble(), 300);
    EXPECT_EQ(at("Tema", "num7", 1).toDouble(), 50);
    expectEarlierKept();
    EXPECT_EQ(view.computations, 2);
    EXPECT_EQ(view.postingLists, 2);
    expectMirrorFresh();
}

TEST_F(ChangeTest, LastPostingWithoutMeimaSharesTheNewAmountOverItsJournalRows)
{
    st.bolMeima = false;
    for (const char* bet : {"码1", "码2", "码3"})
        journal(kT2, "Ann", bet, "100");
    stake("Tema", kT2, "Ann", {{"Type", 0}, {"num1", 100}, {"num2", 100}, {"num3", 100}});
    changeLast("200");
    for (int r : {0, 1, 2})
        EXPECT_EQ(at("XiaZu", "Money", r).toString(), "200");
    for (const char* c : {"num1", "num2", "num3"})
        EXPECT_EQ(cell("Tema", c).toDouble(), 66) << c;
}

TEST_F(ChangeTest, LastZodiacPostingFollowsTheBoxAndTheSwitch)
{
    struct Case {
        bool meima, ign49;
        double sx1Before, sx1After;      // position 1
        double sx2Before, sx2After;      // position 2
        double num2Before, num2After;    // a number of position 2
        double num49Before, num49After;  // 49
    };
    const Case cases[] = {
        // With the box: the zodiac column holds the amount times its numbers.
        {true, true, 400, 800, 400, 800, 100, 200, 100, 200},
        {true, false, 500, 1000, 400, 800, 100, 200, 100, 200},
        // Without it: the zodiac column holds the amount, each number its share.
        {false, true, 100, 200, 100, 200, 25, 50, 25, 25},
        {false, false, 100, 200, 100, 200, 25, 50, 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "meima " << c.meima << " ign49 " << c.ign49);
        startCase(c.meima, c.ign49);
        journal(kT2, "Ann", "鼠", "100");
        stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 0}, {"Sx1", c.sx1Before}, {"Sx2", c.sx2Before}});
        stake("Tema", kT2, "Ann", {{"Type", 1}, {"num2", c.num2Before}, {"num49", c.num49Before}});
        changeLast("200");
        EXPECT_EQ(cell("Shengxiao", "Sx1").toDouble(), c.sx1After);
        EXPECT_EQ(cell("Shengxiao", "Sx2").toDouble(), c.sx2After);
        EXPECT_EQ(cell("Tema", "num2").toDouble(), c.num2After);
        EXPECT_EQ(cell("Tema", "num49").toDouble(), c.num49After);
        expectMirrorFresh();
    }
}

TEST_F(ChangeTest, LastPostingItemColumnsMultiZodiacsAndChains)
{
    journal(kT2, "Ann", "红", "100");
    stake("Bose", kT2, "Ann", {{"Bs1", 100}, {"Bs2", 50}});
    stake("BoseDs", kT2, "Ann", {{"Bs6", 100}});
    stake("BoseDx", kT2, "Ann", {{"Bs3", 100}});
    stake("Daxiao", kT2, "Ann", {{"Dx2", 100}});
    stake("Danshuang", kT2, "Ann", {{"Ds1", 100}});
    stake("DxDs", kT2, "Ann", {{"Dxds4", 100}});
    stake("Hedanshuang", kT2, "Ann", {{"Heds2", 100}});
    stake("PtShengxiao", kT2, "Ann", {{"Sx7", 100}});
    stake("PtlShengxiao", kT2, "Ann", {{"Sx3", 100}, {"Sx2", 30}});
    // A 5-zodiac row: every staked column takes the amount, a 0 stays 0, an
    // empty column stays empty; a plain zodiac row with a share keeps it.
    stake("Shengxiao", kT2, "Ann",
          {{"DuoXiao", 5}, {"Sx1", 20}, {"Sx2", 20}, {"Sx3", 20}, {"Sx4", 20}, {"Sx5", 20}, {"Sx6", 0}});
    stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 0}, {"Sx8", 20}});
    changeLast("-150");
    EXPECT_EQ(cell("XiaZu", "Money").toString(), "-150");
    EXPECT_EQ(cell("Bose", "Bs1").toDouble(), -150);
    EXPECT_EQ(cell("Bose", "Bs2").toDouble(), 50);
    expectCells({{"BoseDs", "Bs6"},
                 {"BoseDx", "Bs3"},
                 {"Daxiao", "Dx2"},
                 {"Danshuang", "Ds1"},
                 {"DxDs", "Dxds4"},
                 {"Hedanshuang", "Heds2"},
                 {"PtShengxiao", "Sx7"},
                 {"PtlShengxiao", "Sx3"}},
                -150);
    EXPECT_EQ(cell("PtlShengxiao", "Sx2").toDouble(), 30);
    for (const char* c : {"Sx1", "Sx2", "Sx3", "Sx4", "Sx5"})
        EXPECT_EQ(cell("Shengxiao", c).toDouble(), -150) << c;
    EXPECT_EQ(cell("Shengxiao", "Sx6").toDouble(), 0);
    EXPECT_TRUE(cell("Shengxiao", "Sx7").isNull());
    EXPECT_EQ(cell("Shengxiao", "Sx8", 1).toDouble(), 20);
    expectMirrorFresh();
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
        {QString("1e12"), {ask, "message:请输入数字/输入错误"}}, // beyond a whole 32-bit amount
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
        {" 2.5 ", "2"}, {"3.5", "4"}, {"-50", "-50"}, {"-50", "-50"}, {"0", "0"}};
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
    // sought. "100.5" is proposed as 100 and matches nothing, yet the figures
    // are redone.
    journal(kT2, "Ann", "码5", "100.0");
    changeLast("120");
    EXPECT_EQ(cell("XiaZu", "Money").toString(), "120");

    journal(kT3, "Ann", "码5", "100.5");
    stake("Tema", kT3, "Ann", {{"Type", 0}, {"num5", 100.5}});
    const QStringList before = dump();
    changeLast("130");
    EXPECT_EQ(proposed().last(), "100");
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(view.computations, 2);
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
    stake("PtlShengxiao", kT2, "Ann", {{"Sx2", 100}});
    refuse("PtlShengxiao", "UPDATE");
    ASSERT_TRUE(ledger.mirror().load(db()));
    const QStringList before = dump();
    changeLast("200");
    changePicked(kT2, 100, "200");
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(boxes().filter("message:修改投注记录失败，数据未作改动。/修改投注").size(), 2);
    EXPECT_EQ(view.computations, 2);
    expectMirrorFresh();
}

// --- the picked posting -----------------------------------------------------------------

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

TEST_F(ChangeTest, PickedPostingStakeColumns)
{
    struct Case {
        bool meima, ign49;
        double sx1Before, sx1After, sx2Before, sx2After;
    };
    const Case cases[] = {
        {true, true, 400, 480, 400, 480},
        {true, false, 500, 600, 400, 480},
        {false, true, 400, 400, 100, 120}, // without the box only the amount itself is sought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "meima " << c.meima << " ign49 " << c.ign49);
        startCase(c.meima, c.ign49);
        journal(kT2, "Ann", "码5", "100");
        journal(kT2, "Bob", "码6", "100");
        stake("Tema", kT2, "Ann", {{"Type", 0}, {"num5", 100}, {"num6", 100}});
        stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 0}, {"Sx1", c.sx1Before}, {"Sx2", c.sx2Before}});
        stake("Shengxiao", kT2, "Ann", {{"DuoXiao", 4}, {"Sx3", 25}, {"Sx4", 0}});
        stake("Bose", kT2, "Ann", {{"Bs1", 50}, {"Bs2", 50}}); // "每项": shares keep their value
        stake("BoseDs", kT2, "Ann", {{"Bs6", 100}});
        stake("BoseDx", kT2, "Ann", {{"Bs3", 100}});
        stake("Daxiao", kT2, "Ann", {{"Dx1", 100}});
        stake("Danshuang", kT2, "Ann", {{"Ds2", 100}});
        stake("DxDs", kT2, "Ann", {{"Dxds2", 100}});
        stake("Hedanshuang", kT2, "Ann", {{"Heds1", 100}});
        stake("PtShengxiao", kT2, "Ann", {{"Sx12", 100}});
        stake("PtlShengxiao", kT2, "Ann", {{"Sx4", 100}});
        changePicked(kT2, 100, "120");
        EXPECT_EQ(at("XiaZu", "Money", 0).toString(), "120");
        EXPECT_EQ(at("XiaZu", "Money", 1).toString(), "120"); // the other customer's row of that second
        // Two journal rows: without the box each number takes half the new amount.
        const double num = c.meima ? 120 : 60;
        EXPECT_EQ(cell("Tema", "num5").toDouble(), num);
        EXPECT_EQ(cell("Tema", "num6").toDouble(), num);
        EXPECT_EQ(cell("Shengxiao", "Sx1").toDouble(), c.sx1After);
        EXPECT_EQ(cell("Shengxiao", "Sx2").toDouble(), c.sx2After);
        EXPECT_EQ(at("Shengxiao", "Sx3", 1).toDouble(), 120);
        EXPECT_EQ(at("Shengxiao", "Sx4", 1).toDouble(), 0);
        EXPECT_EQ(cell("Bose", "Bs1").toDouble(), 50);
        expectCells({{"BoseDs", "Bs6"},
                     {"BoseDx", "Bs3"},
                     {"Daxiao", "Dx1"},
                     {"Danshuang", "Ds2"},
                     {"DxDs", "Dxds2"},
                     {"Hedanshuang", "Heds1"},
                     {"PtShengxiao", "Sx12"},
                     {"PtlShengxiao", "Sx4"}},
                    120);
        expectMirrorFresh();
    }
}

// The order of the rewrites matters where one may meet what another wrote.
TEST(AmountChangePlan, ZodiacsComeWithTheirNumbersAndRangesWithTheirs)
{
    const auto plan = lastPostingUpdates(100, 200, {1, true, true});
    const auto find = [&](const QString& table, const QString& column) {
        for (std::size_t i = 0; i < plan.size(); ++i)
            if (plan[i].table == table && plan[i].column == column)
                return int(i);
        return -1;
    };
    // Every number column first, then each zodiac followed by its numbers.
    EXPECT_EQ(plan[0], (AmountUpdate{"Tema", "num1", 200, 100, 0}));
    EXPECT_EQ(plan[49], (AmountUpdate{"Shengxiao", "Sx1", 800, 400, 0}));
    EXPECT_EQ(plan[50], (AmountUpdate{"Tema", "num1", 200, 100, 0}));
    EXPECT_EQ(plan[53], (AmountUpdate{"Tema", "num37", 200, 100, 0}));
    EXPECT_EQ(plan[54], (AmountUpdate{"Shengxiao", "Sx2", 800, 400, 0}));
    EXPECT_LT(find("PtShengxiao", "Sx1"), find("Bose", "Bs1"));
    EXPECT_LT(find("Bose", "Bs1"), find("Daxiao", "Dx1"));
    const int dx1 = find("Daxiao", "Dx1");
    EXPECT_EQ(plan[std::size_t(dx1 + 1)].column, "num25");
    EXPECT_EQ(plan[std::size_t(dx1 + 24)].column, "num48");
    EXPECT_EQ(plan[std::size_t(dx1 + 25)].column, "Dx2");
    const auto multi = std::count_if(plan.begin(), plan.end(), [](const AmountUpdate& u) { return !u.sought; });
    EXPECT_EQ(multi, 36);
}

// --- a change agrees with a fresh posting of the new amount ------------------------------

// A book of its own: a data folder with one registered customer, the box and
// the switches of a case, and the amount menu to post with.
struct Book {
    QTemporaryDir data, config;
    Store store{data.path()};
    SettingsStore settings{config.path()};
    AppState st;
    FakePrompter prompter;
    Ledger ledger{st, store, settings, prompter};

    Book()
    {
        prompter.okWhenUnscripted = true;
        EXPECT_TRUE(store.open());
        // Hundreds of postings: the files need not reach the disk on every commit.
        EXPECT_TRUE(db::exec(store.main(), "PRAGMA synchronous = OFF"));
        EXPECT_TRUE(db::appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
        EXPECT_TRUE(ledger.startUp(nullptr));
        entryLoad(st);
        st.SxName = buildSxNames(2008);
    }

    // No posting stored, the box and the switches of a case, and the kind chosen.
    void start(bool meima, bool ign49, bool sxrhm, const std::function<void(Selection&)>& select)
    {
        for (const QString& t : kPostingTables)
            EXPECT_TRUE(db::exec(store.main(), QStringLiteral("DELETE FROM %1").arg(t)));
        EXPECT_TRUE(ledger.mirror().load(store.main()));
        st.bolMeima = meima;
        st.bolIgn49 = ign49;
        st.bolSxRHm = sxrhm;
        st.sel = Selection{};
        select(st.sel);
    }

    // Every stake row of the tables, each as its non-empty cells "column=value"
    // with numbers in one form.
    QStringList stakeRows()
    {
        QStringList out;
        for (const QString& table : stakeTableNames())
            db::forEachRow(store.main(), table, [&](const QSqlRecord& r) {
                QStringList cells;
                for (int c = 0; c < r.count(); ++c) {
                    const QVariant v = r.value(c);
                    if (v.isNull())
                        continue;
                    const auto n = numberOf(v);
                    cells << r.fieldName(c) + u'=' + (n ? QString::number(*n, 'g', 15) : v.toString());
                }
                out << table + u':' + cells.join(u' ');
                return true;
            });
        return out;
    }
};

const QDateTime kWhen(QDate(2024, 5, 1), QTime(9, 30, 0));

// The amount menu's entries of the old and the new amount, and the answer.
struct Amounts {
    int oldIndex, newIndex;
    const char* newText;
};
// Pairs whose new amount equals a share of the old one, which a rewrite of the
// zodiac numbers would seek: 100 \ 5 = 20 (position 1 with 49), 200 \ 4 = 50.
const Amounts k100to20{10, 6, "20"};
const Amounts k200to50{12, 9, "50"};

// One bet of every kind: what it selects on the board, and the amounts it is
// changed between.
struct Kind {
    const char* name;
    std::function<void(Selection&)> select;
    Amounts amounts = k200to50;
};

const std::vector<Kind>& everyKind()
{
    static const std::vector<Kind> kinds = {
        {"码1", [](Selection& s) { s.bolSltNum[1] = true; }, k100to20},
        {"码2", [](Selection& s) { s.bolSltNum[2] = true; }},
        {"码49", [](Selection& s) { s.bolSltNum[49] = true; }, k100to20},
        {"生肖 1", [](Selection& s) { s.bolSltSx[1] = true; }, k100to20},
        {"生肖 3", [](Selection& s) { s.bolSltSx[3] = true; }},
        {"平特肖", [](Selection& s) { s.bolSltPtx = true; s.PtxIdx = 3; }},
        {"平特2连肖",
         [](Selection& s) {
             s.bolSltPtlx[2] = true;
             s.PtlSx[2] = {0, 3, 4};
         }},
        {"4肖",
         [](Selection& s) {
             s.bolSltDuoXiao[4] = true;
             s.DuoXiaoSx[4] = {0, 1, 2, 3, 4};
         }},
        {"红", [](Selection& s) { s.bolSltBs[1] = true; }, k100to20},
        {"红单", [](Selection& s) { s.bolSltBsds[1] = true; }},
        {"绿大", [](Selection& s) { s.bolSltBsdx[6] = true; }},
        {"大单", [](Selection& s) { s.bolSltDxds[1] = true; }},
        {"大", [](Selection& s) { s.bolSltDx[1] = true; }},
        {"双", [](Selection& s) { s.bolSltDs[2] = true; }},
        {"和单", [](Selection& s) { s.bolSltHeds[1] = true; }},
    };
    return kinds;
}

// Every kind under every combination of the box "每码" and the switches Ign49
// and SXRHM, posted from the amount menu and changed by either command: every
// stake row of the posting holds what a fresh posting of the new amount
// stores.
TEST(ChangeAgreesWithPosting, EveryKindUnderEveryBoxAndSwitch)
{
    Book book;
    for (const Kind& kind : everyKind())
        for (int combo = 0; combo < 8; ++combo)
            for (const bool picked : {false, true}) {
                const Amounts& a = kind.amounts;
                const bool meima = combo & 1, ign49 = combo & 2, sxrhm = combo & 4;
                SCOPED_TRACE(testing::Message()
                             << kind.name << " 每码 " << meima << " Ign49 " << ign49 << " SXRHM "
                             << sxrhm << " → " << a.newText << (picked ? " picked" : " last"));
                book.start(meima, ign49, sxrhm, kind.select);
                ASSERT_TRUE(mnuXiazhuClick(book.ledger, a.oldIndex, kWhen));
                book.prompter.answers = {QString::fromLatin1(a.newText)};
                if (picked)
                    mnuModfyZhuClick(book.ledger, {kWhen.toString("yyyy-MM-dd HH:mm:ss"), kind.name,
                                                   quickAmount(a.oldIndex)});
                else
                    Command11Click(book.ledger);
                const QStringList changed = book.stakeRows();

                book.start(meima, ign49, sxrhm, kind.select);
                ASSERT_TRUE(mnuXiazhuClick(book.ledger, a.newIndex, kWhen));
                EXPECT_EQ(changed, book.stakeRows());
            }
}

} // namespace
