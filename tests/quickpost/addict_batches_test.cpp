// The journal rows of a posting: their batch numbers under each option, box and
// second, the remarks and settings each kind records, and the order in which
// the keypad and the amount menu write them.

#include "entry/AddictFixture.h"

#include "quickpost/QuickPost.h"

using namespace ost;
using namespace ost::test;

namespace {

// Adds helpers to AddictTest that plant an earlier journal row, choose one item of every kind, and
// read the journal back as flat strings, so that batch numbering and recorded settings can be
// compared whole.
class BatchTest : public AddictTest {
protected:
    // The planted row's time is earlier than kNoon, so the next posting opens a new batch number
    // after idx instead of sharing it; with 7 the new rows start at 8.
    void journalEndingAt(qint64 idx)
    {
        ASSERT_TRUE(appendRow(store.main(), "XiaZu",
                                  {{"idx", idx}, {"Name", "李四"}, {"Time", "2026-12-13 20:00:00"},
                                   {"Bet", "码1"}, {"Money", "5"}, {"bolTm", true}}));
    }
    // An item of every kind chosen, each divisor 1.
    void chooseEveryKind()
    {
        // Clears any earlier choice so that the journal holds only the rows these items make.
        st.sel = Selection{};
        chooseNumbers({7});
        st.sel.bolSltSx[2] = true;
        st.sel.bolSltBs[1] = true;
        st.sel.bolSltBsds[2] = true;
        st.sel.bolSltPtx = true;
        st.sel.PtxIdx = 3;
        st.sel.bolSltPtlx[2] = true;
        // Element 0 of a chain's zodiac list is not stored: in the linked-zodiac test {0, 12, 1}
        // gives S1 12 and S2 1. The remark is copied from PtlBeiZhu into BeiZhu.
        st.sel.PtlSx[2] = {0, 1, 2};
        st.sel.PtlBeiZhu[2] = QStringLiteral("A B");
        st.sel.bolSltBsdx[3] = true;
        st.sel.bolSltDxds[4] = true;
        st.sel.bolSltDuoXiao[4] = true;
        st.sel.DuoXiaoSx[4] = {0, 1, 2, 3, 4};
        st.sel.bolSltDx[1] = true;
        st.sel.bolSltDs[2] = true;
        st.sel.bolSltHeds[1] = true;
        // Every divisor is 1 so that each kind's row stakes the entered amount unchanged, as the
        // 100 on every expected row shows.
        st.entry.divisors.nBs = st.entry.divisors.nBsds = st.entry.divisors.nBsdx = st.entry.divisors.nDxds = 1;
        st.entry.divisors.nDx = st.entry.divisors.nDs = st.entry.divisors.nHeds = 1;
    }
    // The journal's rows: the kind flags set, then idx, Bet, Money, Meima, Sanlie, hefen, BeiZhu.
    QStringList journalCells()
    {
        QStringList out;
        const QStringList flags = {"bolTm", "bolSx", "bolBs", "bolBsds", "bolBsdx", "bolDxds",
                                   "bolDx", "bolDs", "bolHeDs"};
        for (const auto& r : rows("XiaZu")) {
            QStringList cells;
            for (const QString& f : flags)
                if (r.value(f).toBool())
                    cells << f;
            for (const char* c : {"idx", "Bet", "Money", "Meima", "Sanlie", "hefen", "BeiZhu"})
                cells << (r.value(c).isNull() ? QStringLiteral("<null>") : r.value(c).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    // A skip of 1 drops the row that journalEndingAt planted; pass 0 when the journal starts
    // empty.
    std::vector<qint64> idxOfNewRows(int skip = 1)
    {
        std::vector<qint64> out;
        const auto rs = rows("XiaZu");
        for (std::size_t i = skip; i < rs.size(); ++i)
            out.push_back(rs[i].value("idx").toLongLong());
        return out;
    }
};

TEST_F(BatchTest, PerItemRowsShareOneNumberPerNumberRowsTakeOneEach)
{
    // Under 每项 the two zodiacs and the colour share batch 8, while under 每码 each takes the next
    // number, 8, 9, 10. The zodiac rows come in index order before the colour row.
    for (bool meixiang : {true, false}) {
        SCOPED_TRACE(meixiang ? "每项" : "每码");
        wipe();
        journalEndingAt(7);
        st.entry.bolMeixiang = meixiang;
        st.sel.bolSltSx[1] = st.sel.bolSltSx[5] = true;
        st.sel.bolSltBs[1] = true;
        st.entry.Jine = 100;
        ASSERT_TRUE(Addict(ledger, kNoon));
        const std::vector<qint64> want = meixiang ? std::vector<qint64>{8, 8, 8}
                                                  : std::vector<qint64>{8, 9, 10};
        EXPECT_EQ(idxOfNewRows(), want);
        EXPECT_EQ(column("XiaZu", "Bet").mid(1), QStringList({"鼠", st.SxName[5], "红波"}));
        EXPECT_EQ(column("XiaZu", "Money").mid(1), QStringList({"100", "100", "100"}));
        EXPECT_EQ(column("XiaZu", "hefen").mid(1).first(), meixiang ? "每项" : "每码");
        EXPECT_EQ(column("XiaZu", "bolSx").mid(1), QStringList({"1", "1", "0"}));
        EXPECT_EQ(column("XiaZu", "bolBs").mid(1), QStringList({"0", "0", "1"}));
    }
}

TEST_F(BatchTest, NumberRowsShareWhileTheBoxIsUnticked)
{
    // With the 每码 box unticked both numbers share batch 8, and with it ticked 3 and 4 take 8 and
    // 9; each row records the box as 是 or 否 in Meima.
    for (bool meima : {false, true}) {
        SCOPED_TRACE(meima);
        wipe();
        journalEndingAt(7);
        st.bolMeima = meima;
        chooseNumbers({3, 4});
        st.entry.Jine = 60;
        ASSERT_TRUE(Addict(ledger, kNoon));
        const std::vector<qint64> want = meima ? std::vector<qint64>{8, 9} : std::vector<qint64>{8, 8};
        EXPECT_EQ(idxOfNewRows(), want);
        const QString box = meima ? QStringLiteral("是") : QStringLiteral("否");
        EXPECT_EQ(column("XiaZu", "Meima").mid(1), QStringList({box, box}));
        EXPECT_EQ(column("XiaZu", "Money").mid(1), QStringList({"60", "60"}));
    }
}

TEST_F(BatchTest, AnyPositionZodiacOpensANumberThatLaterRowsContinue)
{
    journalEndingAt(7);
    st.entry.bolMeixiang = true;
    st.sel.bolSltSx[2] = true;
    st.sel.bolSltPtx = true;
    st.sel.PtxIdx = 1;
    st.sel.bolSltDx[1] = true;
    st.entry.Jine = 100;
    ASSERT_TRUE(Addict(ledger, kNoon));
    // Even under 每项 the 平特 row opens batch 9 apart from the zodiac at 8, and the 大 row after it
    // shares 9 rather than going back to 8.
    EXPECT_EQ(idxOfNewRows(), (std::vector<qint64>{8, 9, 9}));
    EXPECT_EQ(column("XiaZu", "Bet").mid(1), QStringList({st.SxName[2], "平特-鼠", "大"}));
    const auto pt = rows("XiaZu")[2];
    EXPECT_EQ(pt.value("Meima").toString(), "否");
    EXPECT_EQ(pt.value("Sanlie").toString(), "否");
    EXPECT_EQ(pt.value("hefen").toString(), "每项");
    EXPECT_TRUE(pt.value("bolSx").toBool());
}

TEST_F(BatchTest, LinkedZodiacRowsEachTakeANumberWithTheirRemark)
{
    journalEndingAt(7);
    st.entry.bolMeixiang = true;
    st.sel.bolSltPtlx[2] = st.sel.bolSltPtlx[3] = true;
    st.sel.PtlSx[2] = {0, 12, 1};
    st.sel.PtlSx[3] = {0, 3, 4, 5};
    st.sel.PtlBeiZhu[2] = QStringLiteral("A B");
    st.sel.PtlBeiZhu[3] = QStringLiteral("C D E");
    st.entry.Jine = 50;
    ASSERT_TRUE(Addict(ledger, kNoon));
    // Each chain row takes its own number, 8 and 9; its stake goes to the Sx column of its size,
    // Sx2 for two zodiacs and Sx3 for three, with odds 400 and 1200.
    EXPECT_EQ(idxOfNewRows(), (std::vector<qint64>{8, 9}));
    EXPECT_EQ(column("XiaZu", "Bet").mid(1), QStringList({"平特2连肖", "平特3连肖"}));
    EXPECT_EQ(column("XiaZu", "BeiZhu").mid(1), QStringList({"A B", "C D E"}));

    const auto ptl = rows("PtlShengxiao");
    ASSERT_EQ(ptl.size(), 2u);
    EXPECT_EQ(ptl[0].value("S1").toInt(), 12);
    EXPECT_EQ(ptl[0].value("S2").toInt(), 1);
    EXPECT_TRUE(ptl[0].value("S3").isNull());
    EXPECT_EQ(ptl[0].value("Sx2").toInt(), 50);
    EXPECT_TRUE(ptl[0].value("Sx3").isNull());
    EXPECT_EQ(ptl[0].value("Peilv").toInt(), 400);
    EXPECT_EQ(ptl[1].value("S3").toInt(), 5);
    EXPECT_EQ(ptl[1].value("Sx3").toInt(), 50);
    EXPECT_EQ(ptl[1].value("Peilv").toInt(), 1200);
    EXPECT_EQ(ptl[1].value("DuoXiao").toInt(), 0);
}

TEST_F(BatchTest, MultiZodiacRowRecordsNoEntrySettings)
{
    st.sel.bolSltDuoXiao[5] = true;
    st.sel.DuoXiaoBeiZhu[5] = QStringLiteral("鼠 牛 虎 兔 龙");
    st.entry.Jine = 30;
    // A 5肖 row records no entry setting at all: Meima, Sanlie and hefen are left null, and only
    // its remark is kept.
    ASSERT_TRUE(Addict(ledger, kNoon));
    const auto r = rows("XiaZu").at(0);
    EXPECT_EQ(r.value("Bet").toString(), "5肖");
    EXPECT_EQ(r.value("idx").toLongLong(), 1); // the first row of an empty journal
    EXPECT_TRUE(r.value("Meima").isNull());
    EXPECT_TRUE(r.value("Sanlie").isNull());
    EXPECT_TRUE(r.value("hefen").isNull());
    EXPECT_EQ(r.value("BeiZhu").toString(), "鼠 牛 虎 兔 龙");
    const auto sx = rows("Shengxiao");
    ASSERT_EQ(sx.size(), 2u); // the 5肖 row before the plain row
    EXPECT_EQ(sx[0].value("DuoXiao").toInt(), 5);
    EXPECT_EQ(sx[0].value("Peilv").toInt(), 200);
    EXPECT_EQ(sx[1].value("DuoXiao").toInt(), 0);
}

TEST_F(BatchTest, PostingsWithinOneSecondContinueTheNumber)
{
    // The selection is not reset between calls, yet only three rows result, so each posting leaves
    // its items unselected. Two postings in one second share batch 1, and the next second opens 2.
    st.entry.bolMeixiang = true;
    st.sel.bolSltSx[1] = true;
    st.entry.Jine = 10;
    ASSERT_TRUE(Addict(ledger, kNoon));
    st.sel.bolSltDx[2] = true;
    st.entry.Jine = 10;
    ASSERT_TRUE(Addict(ledger, kNoon));                // same second
    st.sel.bolSltDx[1] = true;
    st.entry.Jine = 10;
    ASSERT_TRUE(Addict(ledger, kNoon.addSecs(1)));     // a new second
    EXPECT_EQ(idxOfNewRows(0), (std::vector<qint64>{1, 1, 2}));
    EXPECT_EQ(column("XiaZu", "Time"),
              QStringList({"2026-12-14 09:15:38", "2026-12-14 09:15:38", "2026-12-14 09:15:39"}));
}

TEST_F(BatchTest, NumbersGoOnPastSixteenBits)
{
    // From 32767 the next numbers are 32768 and 32769, so batch numbers are not held to 16 bits;
    // the second posting is a second later so that it opens a new number.
    journalEndingAt(32767);
    chooseNumbers({8});
    st.entry.Jine = 5;
    ASSERT_TRUE(Addict(ledger, kNoon));
    chooseNumbers({9});
    st.entry.Jine = 5;
    ASSERT_TRUE(Addict(ledger, kNoon.addSecs(1)));
    EXPECT_EQ(idxOfNewRows(), (std::vector<qint64>{32768, 32769}));
}

TEST_F(BatchTest, SellPostingWritesTheNegativeStakeOnEveryRow)
{
    // JqFormat shapes the Money text: -100 under 0.00 is written as -100.00 on each of the three
    // rows, which run number, odd-even, then sum odd-even.
    st.JqFormat = QStringLiteral("0.00");
    st.sel.bolSltDs[1] = true;
    st.sel.bolSltHeds[2] = true;
    chooseNumbers({10});
    st.entry.Jine = -100;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(column("XiaZu", "Money"), QStringList({"-100.00", "-100.00", "-100.00"}));
    EXPECT_EQ(column("XiaZu", "Bet"), QStringList({"码10", "单", "和双"}));
}

// The keypad and the amount menu write the journal rows of one selection each
// in their own order, batch numbers and entry settings.
TEST_F(BatchTest, KeypadAndAmountMenuWriteTheirOwnJournalRows)
{
    // Under 0.0 the keypad writes 100.0, while the amount menu under the same format writes 100.
    st.JqFormat = QStringLiteral("0.0");
    st.bolMeima = false;
    st.bolSanlie = true;
    st.entry.bolMeixiang = true;

    // In the keypad run only the 平特 and chain rows move the number on, to 2 and 3. Every later
    // row, 4肖 included, stays at 3.
    chooseEveryKind();
    st.entry.Jine = 100;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(journalCells(), QStringList({
        // the amount in the pattern; 特码 shares while "每码" is unticked, the 平特
        // rows take numbers of their own, the rest share under "每项"
        "bolTm|1|码7|100.0|否|是|<null>|<null>",
        "bolSx|1|猪|100.0|否|是|每项|<null>",
        "bolBs|1|红波|100.0|否|是|每项|<null>",
        "bolBsds|1|红双|100.0|否|是|每项|<null>",
        "bolSx|2|平特-狗|100.0|否|否|每项|<null>",
        "bolSx|3|平特2连肖|100.0|否|否|每项|A B",
        "bolBsdx|3|蓝小|100.0|否|是|每项|<null>",
        "bolDxds|3|小双|100.0|否|是|每项|<null>",
        "bolSx|3|4肖|100.0|<null>|<null>|<null>|",
        "bolDx|3|大|100.0|否|是|每项|<null>",
        "bolDs|3|双|100.0|否|是|每项|<null>",
        "bolHeDs|3|和单|100.0|否|是|每项|<null>",
    }));

    // wipe empties the tables so that the menu starts from an empty journal with the same choice.
    // Its order differs: the zodiac row alone takes 2, and the chain opens 4, which the colour
    // odd-even, colour big-small and big-small odd-even rows share. The rows after them take 5 to
    // 8, one each, with 4肖 last at 8. Its 小双 row alone records Meima 是.
    wipe();
    chooseEveryKind();
    ASSERT_TRUE(mnuXiazhuClick(ledger, 10, kNoon)); // 100
    EXPECT_EQ(journalCells(), QStringList({
        // the whole amount; only the colour odd/even, colour big/small,
        // big-small-odd-even and 多肖 rows share under "每项"; hefen "每码"
        "bolTm|1|码7|100|否|是|<null>|<null>",
        "bolSx|2|猪|100|否|是|每码|<null>",
        "bolSx|3|平特-狗|100|否|否|每项|<null>",
        "bolSx|4|平特2连肖|100|否|否|每项|A B",
        "bolBsds|4|红双|100|否|是|每码|<null>",
        "bolBsdx|4|蓝小|100|否|是|每码|<null>",
        "bolDxds|4|小双|100|是|是|每码|<null>",
        "bolBs|5|红波|100|否|是|每码|<null>",
        "bolDx|6|大|100|否|是|每码|<null>",
        "bolDs|7|双|100|否|是|每码|<null>",
        "bolHeDs|8|和单|100|否|是|每码|<null>",
        "bolSx|8|4肖|100|<null>|<null>|<null>|",
    }));
}

} // namespace
