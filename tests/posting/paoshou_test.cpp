/*
 * Tests of Paoshou and PaoshouPer over the ledger fixture. Each test picks a current customer,
 * plants an exposure in st.exp, calls one routine and reads the rows back from XiaZu, Tema,
 * PtShengxiao and PtlShengxiao. Paoshou posts from the ChaoXian breach marks with their MaiJinE
 * amounts and from MaiPtx and MaiPtlx, while PaoshouPer posts from MaiJinEPer. The view's
 * counters, the prompter's messages, the running totals and the undoing of a failed insert are
 * checked alongside the rows.
 */
#include "LedgerFixture.h"
#include "posting/Paoshou.h"

using namespace ost;
using namespace ost::test;

namespace {
class LayOff : public ::testing::Test, public LedgerFixture {
protected:
    // A journal that already ends at batch number 7.
    void journalEndingAt(qint64 idx)
    {
        // The planted row holds idx, so the lay-off's own rows continue from idx + 1; with 7 the
        // test expects 8 to 11.
        ASSERT_TRUE(appendRow(store.main(), "XiaZu",
                                  {{"idx", idx}, {"Name", "other"}, {"Time", "t0"}, {"bolTm", true}}));
    }
    // The recommendation the computation would have left.
    void recommend()
    {
        st.exp = Exposure();
        st.exp.ChaoXian[7] = -100;
        st.exp.MaiJinE[7] = -70;
        // The test expects this mark to give a Tema row staking 0 on number 8 but no journal row.
        st.exp.ChaoXian[8] = -5; // in breach earlier, not any more
        st.exp.MaiJinE[9] = -30; // an amount without a breach mark
        st.exp.MaiJinEPer[20] = -400;
        st.exp.MaiJinEPer[21] = 0;
        // Any-position zodiac 3 posts with its sign turned: 平特-狗 at -40, stored in Sx3 with Sx4
        // left null.
        st.exp.MaiPtx[3] = 40;
        // The first index is the chain size: this entry gives 平特2连肖 at -50 with S1 12 and S2 1,
        // and the next gives 平特4连肖 at -25.
        st.exp.MaiPtlx[2][12] = -50;
        st.exp.MaiPtlx[4][10] = -25;
    }
};
} // namespace

TEST_F(LayOff, AgainstThePayoutLimits)
{
    startWith("Ann");
    journalEndingAt(7);
    recommend();
    const int computed = view.computations, listed = view.postingLists;
    ASSERT_TRUE(Paoshou(ledger));

    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 1u + 4u);
    struct Expected {
        qint64 idx;
        const char* bet;
        const char* money;
        const char* beizhu;
    };
    // Each posted row takes its own batch number, 8 to 11, in the order number, any-position
    // zodiac, then chains by size.
    const Expected expected[] = {{8, "码7", "-70", ""},
                                 {9, "平特-狗", "-40", ""},
                                 {10, "平特2连肖", "-50", "牛鼠"},
                                 {11, "平特4连肖", "-25", "兔虎牛鼠"}};
    const QString time = journal[1].value("Time").toString();
    for (size_t i = 0; i < 4; ++i) {
        const QSqlRecord& r = journal[i + 1];
        EXPECT_EQ(r.value("idx").toLongLong(), expected[i].idx);
        EXPECT_EQ(r.value("Bet").toString(), QString::fromUtf8(expected[i].bet));
        EXPECT_EQ(r.value("Money").toString(), QString::fromUtf8(expected[i].money));
        EXPECT_EQ(r.value("BeiZhu").toString(), QString::fromUtf8(expected[i].beizhu));
        EXPECT_EQ(r.value("Name").toString(), "Ann");
        EXPECT_EQ(r.value("Time").toString(), time);
    }
    EXPECT_EQ(journal[1].value("bolTm").toInt(), 1);
    EXPECT_EQ(journal[1].value("Meima").toString(), "是");
    EXPECT_TRUE(journal[1].value("hefen").isNull());
    EXPECT_EQ(journal[2].value("bolSx").toInt(), 1);
    EXPECT_EQ(journal[2].value("hefen").toString(), "每项");

    // Number rows: 7 with its amount, 8 with 0, nothing for 9.
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 2u);
    EXPECT_EQ(stakedNumbers(tema[0]), (std::vector<std::pair<int, double>>{{7, -70}}));
    EXPECT_EQ(stakedNumbers(tema[1]), (std::vector<std::pair<int, double>>{{8, 0}}));
    EXPECT_EQ(tema[0].value("Peilv").toInt(), 4000);
    // Totals move only for posted numbers: 7 gets -70, while 9, with an amount but no breach mark,
    // stays 0.
    EXPECT_DOUBLE_EQ(st.totals.JineNum[7], -70);
    EXPECT_DOUBLE_EQ(st.totals.JineNum[9], 0);

    const auto ptx = rows("PtShengxiao");
    ASSERT_EQ(ptx.size(), 1u);
    EXPECT_EQ(ptx[0].value("Sx3").toInt(), -40);
    EXPECT_TRUE(ptx[0].value("Sx4").isNull());
    EXPECT_EQ(ptx[0].value("Peilv").toInt(), 206);

    const auto chains = rows("PtlShengxiao");
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].value("S1").toInt(), 12);
    EXPECT_EQ(chains[0].value("S2").toInt(), 1);
    EXPECT_TRUE(chains[0].value("S3").isNull());
    EXPECT_EQ(chains[0].value("Sx2").toInt(), -50);
    EXPECT_EQ(chains[0].value("Peilv").toInt(), 400);
    EXPECT_EQ(chains[1].value("S4").toInt(), 1);
    EXPECT_EQ(chains[1].value("Sx4").toInt(), -25);
    EXPECT_EQ(view.computations, computed + 1);
    EXPECT_EQ(view.postingLists, listed + 1);
}

TEST_F(LayOff, AgainstTheStakeLimit)
{
    startWith("Ann");
    recommend();
    ASSERT_TRUE(PaoshouPer(ledger));
    const auto journal = rows("XiaZu");
    // On an empty journal numbering starts at 1, and of MaiJinEPer only 20 is nonzero, so one row
    // 码20 at -400 results; 21 at 0 posts nothing.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].value("idx").toLongLong(), 1);
    EXPECT_EQ(journal[0].value("Bet").toString(), "码20");
    EXPECT_EQ(journal[0].value("Money").toString(), "-400");
    ASSERT_EQ(count("Tema"), 1);
    EXPECT_EQ(count("PtShengxiao"), 0);
    EXPECT_EQ(count("PtlShengxiao"), 0);
}

TEST_F(LayOff, NothingInBreachPostsOnlyTheEmptyZodiacRow)
{
    startWith("Ann");
    st.exp = Exposure();
    const int computed = view.computations;
    // With nothing in breach Paoshou still writes one PtShengxiao row but no journal rows, and
    // each of the two calls adds a computation.
    ASSERT_TRUE(Paoshou(ledger));
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    ASSERT_EQ(count("PtShengxiao"), 1);
    ASSERT_TRUE(PaoshouPer(ledger));
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    EXPECT_EQ(view.computations, computed + 2);
}

TEST_F(LayOff, NeedsACurrentCustomer)
{
    startWith("");
    recommend();
    EXPECT_FALSE(Paoshou(ledger));
    EXPECT_FALSE(PaoshouPer(ledger));
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
    EXPECT_EQ(count("XiaZu") + count("Tema") + count("PtShengxiao"), 0);
}

TEST_F(LayOff, AFailedRowLeavesNoHalfPosting)
{
    startWith("Ann");
    recommend();
    // The trigger aborts every insert into PtlShengxiao, so the posting fails partway; the checks
    // below require the earlier tables and the totals to be left as they were, with one failure
    // message.
    ASSERT_TRUE(exec(store.main(),
                         "CREATE TRIGGER refuse BEFORE INSERT ON PtlShengxiao BEGIN SELECT RAISE(ABORT, 'full'); END"));
    EXPECT_FALSE(Paoshou(ledger));
    EXPECT_EQ(count("XiaZu") + count("Tema") + count("PtShengxiao"), 0);
    EXPECT_DOUBLE_EQ(st.totals.JineNum[7], 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
}
