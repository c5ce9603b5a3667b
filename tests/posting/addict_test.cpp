/*
 * Tests Addict, the posting routine that turns the current selection and stake into journal rows
 * in XiaZu and stake rows in the per-kind tables. They also test the entry paths that reach it:
 * keypad, amount menu, fill-in sheet, Enter key and lay-off. AddictTest starts the ledger with the
 * single registered customer 张三, and BatchTest adds a seeded journal row so the idx batch numbers
 * can be checked. Cases cover shares under the amount pattern, batch numbering, the amount bound,
 * refusal without a registered customer, and rollback of a posting whose insert or commit fails,
 * which must leave totals, view and selection as they were.
 */
#include "LedgerFixture.h"

#include "entry/Board.h"
#include "entry/FillSheet.h"
#include "entry/Keypad.h"
#include "posting/Addict.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"

#include "store/Sqlite.h"

#include <QSqlRecord>
#include <sqlite3.h>

using namespace ost;
using namespace ost::test;

namespace {

const QDateTime kNoon(QDate(2026, 12, 14), QTime(9, 15, 38));

class AddictTest : public ::testing::Test, public LedgerFixture {
protected:
    // The fixture's setup must run first, because it opens the store that startWith appends the
    // customer row to.
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Empties the journal and the stake tables and starts a new selection.
    void wipe()
    {
        // Clears every stake table and then the journal, so the case that follows counts only its
        // own rows.
        for (const QString& t : stakeTableNames())
            ASSERT_TRUE(db::exec(store.main(), QStringLiteral("DELETE FROM ") + t));
        ASSERT_TRUE(db::exec(store.main(), "DELETE FROM XiaZu"));
        st.sel = Selection{};
        st.sel.strXuanzhe.clear();
    }

    // Marks numbers as the board would and keeps nSltNum in step with the flags; a number given
    // twice is counted twice.
    void chooseNumbers(std::initializer_list<int> numbers)
    {
        for (int n : numbers) {
            st.sel.bolSltNum[n] = true;
            ++st.sel.nSltNum;
        }
    }

    // Returns the column as strings in row order, writing a NULL cell as <null> so it can be told
    // apart from an empty string.
    QStringList column(const QString& table, const char* col)
    {
        QStringList out;
        for (const auto& r : rows(table))
            out << (r.value(QLatin1String(col)).isNull() ? QStringLiteral("<null>")
                                                         : r.value(QLatin1String(col)).toString());
        return out;
    }
};

// Three clicks followed by a keypad entry of 100 give one journal row per number, each carrying
// the whole 100 and sharing idx 1. The Type 0 Tema row holds each number's share. The posting then
// clears the selection and the entry, records BetTime and refreshes the totals view once.
TEST_F(AddictTest, KeypadPostingOfThreeNumbersSharedByTheStake)
{
    for (int n : {3, 15, 27})
        lblNumMouseUp(ledger, n, Qt::LeftButton);
    // With this box unticked the stake is shared across the chosen numbers, which the 33s checked
    // below depend on.
    check1Click(ledger, false);
    cmdNumOKClick(ledger, QStringLiteral("100"));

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

    std::vector<QSqlRecord> type0;
    for (const auto& r : rows("Tema"))
        if (r.value("Type").toInt() == 0)
            type0.push_back(r);
    ASSERT_EQ(type0.size(), 1u);
    // 100 / 3 = 33.33…, and the default pattern "0" rounds it to 33 for each number.
    const std::vector<std::pair<int, double>> want = {{3, 33}, {15, 33}, {27, 33}};
    EXPECT_EQ(stakedNumbers(type0[0]), want);
    EXPECT_EQ(type0[0].value("Peilv").toInt(), 4000);
    EXPECT_EQ(type0[0].value("Huishui").toInt(), 10);
    // The stake row and the journal rows of one posting carry the same time stamp.
    EXPECT_EQ(type0[0].value("Time").toString(), journal[0].value("Time").toString());

    EXPECT_EQ(st.totals.JineNum[15], 33);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_FALSE(st.sel.bolSltNum[15]);
    EXPECT_FALSE(st.sel.marks.chkNum[15]);
    EXPECT_TRUE(st.sel.strXuanzhe.isEmpty());
    EXPECT_EQ(st.entry.Jine, 0);
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    // BetTime takes the time of the posting just written.
    EXPECT_EQ(st.entry.BetTime, journal[0].value("Time").toString());
    EXPECT_EQ(view.totals, 1);
}

// A case gives the stake, how many of the fixed numbers to choose, the 每码 box, the amount pattern,
// the share each number expects and the Money text the journal should show.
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
    // With the box ticked each number gets the whole stake. Unticked, 100/3 = 33.33… becomes 33
    // under "0", 33.3 under "0.0" and 33.33 under "0.00". 10/4 = 2.5 becomes 3, and -10/4 becomes
    // -3. Money is the whole stake written in the pattern.
    const ShareCase cases[] = {
        {100, 3, true, "0", 100, "100"},
        {100, 3, false, "0", 33, "100"},
        {100, 3, false, "0.00", 33.33, "100.00"},
        {100, 3, false, "0.0", 33.3, "100.0"},
        {10, 4, false, "0", 3, "10"},       // 2.5 goes away from zero
        {-100, 3, false, "0", -33, "-100"}, // a sell posting
        {-10, 4, false, "0", -3, "-10"},
    };
    // Each case posts one second later than the last, so the cases do not continue one another's
    // batch number.
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stake << " over " << c.numbers << " " << c.pattern);
        // Totals build up across the cases because nothing is wiped between them, so each case
        // compares against a snapshot taken just before it.
        const auto before = st.totals.JineNum;
        static const int numbers[] = {1, 25, 48, 49};
        // Picks the first c.numbers entries of the fixed list; the previous posting has already
        // cleared the selection.
        for (int i = 0; i < c.numbers; ++i) {
            st.sel.bolSltNum[numbers[i]] = true;
            ++st.sel.nSltNum;
        }
        st.bolMeima = c.meima;
        st.JqFormat = QString::fromLatin1(c.pattern);
        st.entry.Jine = c.stake;
        ASSERT_TRUE(Addict(ledger, kNoon.addSecs(++second)));

        // No wipe happens between cases, so the loop keeps the last Type 0 row it reads, which is
        // the one this case wrote.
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

// Number 49 is staked with its full 20 even while bolIgn49 is set.
TEST_F(AddictTest, NumberFortyNineTakesItsShareWhateverTheSwitch)
{
    st.bolIgn49 = true;
    chooseNumbers({49});
    st.entry.Jine = 20;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(stakedNumbers(rows("Tema").front()), (std::vector<std::pair<int, double>>{{49, 20}}));
}

// A posting with nothing selected still writes one empty row for each of the nine Tema types and
// one row in each own-kind table and Shengxiao, all at the default odds. It writes no journal row
// and no 平特 rows, leaves the totals unchanged and refreshes the totals view once.
TEST_F(AddictTest, EmptyPostingWritesTheNineStakeTablesOnly)
{
    // These are the box states entryLoad gives, and they are the ones under which all nine Tema
    // types are written.
    ASSERT_TRUE(st.bolMeima && !st.bolSanlie && st.bolSxRHm);
    const auto totalsBefore = st.totals.JineNum;
    ASSERT_TRUE(Addict(ledger, kNoon));

    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("PtShengxiao"), 0);
    EXPECT_EQ(count("PtlShengxiao"), 0);
    // The types are written in this order, not in numeric order.
    EXPECT_EQ(column("Tema", "Type"), QStringList({"0", "2", "6", "7", "8", "1", "3", "4", "5"}));
    for (const auto& r : rows("Tema")) {
        EXPECT_TRUE(stakedNumbers(r).empty());
        // kNoon is written in the form yyyy-MM-dd HH:mm:ss.
        EXPECT_EQ(r.value("Time").toString(), "2026-12-14 09:15:38");
        EXPECT_EQ(r.value("Peilv").toInt(), 4000);
        const int type = r.value("Type").toInt();
        // Type 0 is left out of the box checks.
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
    // Each own-kind table with its default odds and rebate, and the item columns that stay NULL
    // when nothing is staked.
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

    // The plain Shengxiao row carries both the plain zodiac odds and the 5-zodiac odds alongside
    // them.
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

    EXPECT_EQ(st.totals.JineNum, totalsBefore);
    EXPECT_EQ(view.totals, 1);
    EXPECT_GE(view.postingLists, 1);
}

// With both boxes and bolSxRHm unticked only the Type 0 Tema row is written, though Bose and
// Shengxiao still get one row each. bolMeixiang ticked makes the kind rows record Meima as false.
TEST_F(AddictTest, WithoutBoxesOrZodiacSpreadOnlyTheNumberRowGoesToTema)
{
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

// Ticking the collection box alone brings back all nine Tema types, and Sanlie is recorded on the
// kind rows.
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

// --- the journal's batch numbers ------------------------------------------------

class BatchTest : public AddictTest {
protected:
    // Seeds one earlier journal row for another customer, on the day before, with the given idx;
    // the next posting numbers on from it, so 7 is followed by 8.
    void journalEndingAt(qint64 idx)
    {
        ASSERT_TRUE(db::appendRow(store.main(), "XiaZu",
                                  {{"idx", idx}, {"Name", "李四"}, {"Time", "2026-12-13 20:00:00"},
                                   {"Bet", "码1"}, {"Money", "5"}, {"bolTm", true}}));
    }
    // Returns the idx of every journal row after the first skip rows; the default of 1 skips the
    // seeded row.
    std::vector<qint64> idxOfNewRows(int skip = 1)
    {
        std::vector<qint64> out;
        const auto rs = rows("XiaZu");
        for (std::size_t i = skip; i < rs.size(); ++i)
            out.push_back(rs[i].value("idx").toLongLong());
        return out;
    }
};

// Under 每项 the three per-item rows (two zodiacs and a colour) share idx 8, while under 每码 they
// take 8, 9 and 10. hefen records which mode was used, and each row's kind flag is set.
TEST_F(BatchTest, PerItemRowsShareOneNumberPerNumberRowsTakeOneEach)
{
    for (bool meixiang : {true, false}) {
        SCOPED_TRACE(meixiang ? "每项" : "每码");
        wipe();
        journalEndingAt(7);
        st.entry.bolMeixiang = meixiang;
        // Zodiac 1 is 鼠 under the names the fixture builds; zodiac 5's name is read from SxName.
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

// Number rows share one idx while 每码 is unticked (8, 8) and take one each while it is ticked (8,
// 9). Each journal row carries the whole 60.
TEST_F(BatchTest, NumberRowsShareWhileTheBoxIsUnticked)
{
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

// PtxIdx 1 gives the bet 平特-鼠. The any-position row opens idx 9 after the zodiac's 8, and the
// following 大 row continues 9 instead of opening 10.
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
    EXPECT_EQ(idxOfNewRows(), (std::vector<qint64>{8, 9, 9}));
    EXPECT_EQ(column("XiaZu", "Bet").mid(1), QStringList({st.SxName[2], "平特-鼠", "大"}));
    // Index 2 is the 平特 row, since index 0 is the seeded row and index 1 is the zodiac row.
    const auto pt = rows("XiaZu")[2];
    EXPECT_EQ(pt.value("Meima").toString(), "否");
    EXPECT_EQ(pt.value("Sanlie").toString(), "否");
    EXPECT_EQ(pt.value("hefen").toString(), "每项");
    EXPECT_TRUE(pt.value("bolSx").toBool());
}

// Each linked-zodiac row takes its own idx and carries its remark in BeiZhu. PtlSx[k] leaves index
// 0 unused, so {0, 12, 1} stores S1 = 12 and S2 = 1 with S3 NULL. The stake goes into the Sx
// column of the link size, at default odds of 400 for 2 and 1200 for 3.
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

// A 多肖 journal row leaves Meima, Sanlie and hefen NULL and keeps its remark. Its Shengxiao row,
// with DuoXiao 5 and odds 200, is written before the plain row.
TEST_F(BatchTest, MultiZodiacRowRecordsNoEntrySettings)
{
    st.sel.bolSltDuoXiao[5] = true;
    st.sel.DuoXiaoBeiZhu[5] = QStringLiteral("鼠 牛 虎 兔 龙");
    st.entry.Jine = 30;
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

// The first two postings fall in the same second and share idx 1; the third, one second later,
// opens idx 2. The stake is set again before each posting because a posting clears it.
TEST_F(BatchTest, PostingsWithinOneSecondContinueTheNumber)
{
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

// idx goes on past 32767 to 32768 and then 32769. The second posting is placed in a new second so
// that it opens its own number.
TEST_F(BatchTest, NumbersGoOnPastSixteenBits)
{
    journalEndingAt(32767);
    chooseNumbers({8});
    st.entry.Jine = 5;
    ASSERT_TRUE(Addict(ledger, kNoon));
    chooseNumbers({9});
    st.entry.Jine = 5;
    ASSERT_TRUE(Addict(ledger, kNoon.addSecs(1)));
    EXPECT_EQ(idxOfNewRows(), (std::vector<qint64>{32768, 32769}));
}

// A negative stake is written on every journal row in the pattern "0.00", in the order number, 单,
// 和双.
TEST_F(BatchTest, SellPostingWritesTheNegativeStakeOnEveryRow)
{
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
    // Resets the selection and chooses one item of every kind, with the entry counts nBs through
    // nHeds set to 1.
    const auto choose = [&] {
        st.sel = Selection{};
        chooseNumbers({7});
        st.sel.bolSltSx[2] = true;
        st.sel.bolSltBs[1] = true;
        st.sel.bolSltBsds[2] = true;
        st.sel.bolSltPtx = true;
        st.sel.PtxIdx = 3;
        st.sel.bolSltPtlx[2] = true;
        st.sel.PtlSx[2] = {0, 1, 2};
        st.sel.PtlBeiZhu[2] = QStringLiteral("A B");
        st.sel.bolSltBsdx[3] = true;
        st.sel.bolSltDxds[4] = true;
        st.sel.bolSltDuoXiao[4] = true;
        st.sel.DuoXiaoSx[4] = {0, 1, 2, 3, 4};
        st.sel.bolSltDx[1] = true;
        st.sel.bolSltDs[2] = true;
        st.sel.bolSltHeds[1] = true;
        st.entry.nBs = st.entry.nBsds = st.entry.nBsdx = st.entry.nDxds = 1;
        st.entry.nDx = st.entry.nDs = st.entry.nHeds = 1;
    };
    // Turns each journal row into one pipe-joined string: first the names of the kind flags that
    // are set, then the listed cells, with NULL written as <null>.
    const auto journal = [&] {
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
    };
    // Pattern "0.0", 每码 unticked, collection box ticked and 每项 ticked, for both halves of the
    // test.
    st.JqFormat = QStringLiteral("0.0");
    st.bolMeima = false;
    st.bolSanlie = true;
    st.entry.bolMeixiang = true;

    choose();
    st.entry.Jine = 100;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(journal(), QStringList({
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

    wipe();
    // The keypad posting cleared the selection, so it is chosen again for the amount-menu path.
    choose();
    ASSERT_TRUE(mnuXiazhuClick(ledger, 10, kNoon)); // 100
    // Same selection, different rows: the menu gives its own row order and batch numbers, 每码 in
    // hefen, and Meima 是 on the 小双 row only.
    EXPECT_EQ(journal(), QStringList({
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

// --- any-position zodiac ------------------------------------------------------------

TEST_F(AddictTest, AnyPositionZodiacRowCarriesTheWholeStake)
{
    // The any-position row puts the whole 200 in Sx5 alone, at default odds 206 and rebate 2, and
    // the posting resets the caption to 平特肖.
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
    EXPECT_EQ(pt[0].value("Peilv").toInt(), 206);
    EXPECT_EQ(pt[0].value("Huishui").toInt(), 2);
    EXPECT_EQ(pt[0].value("DuoXiao").toInt(), 0);
    EXPECT_EQ(st.sel.ptxCaption, "平特肖");
}

// Without a PtxIdx nothing is stored, yet Addict still reports success.
TEST_F(AddictTest, AnyPositionZodiacWithoutItsZodiacIsNotPosted)
{
    st.sel.bolSltPtx = true; // the menu was closed before a zodiac was chosen
    st.entry.Jine = 200;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("PtShengxiao"), 0);
}

// --- the amount bound ---------------------------------------------------------------------

// The bound of 999 999 999 999 holds against the staked totals of every stored
// row, whichever run stored them, and for every kind: after a start on a book
// whose stored total is near the bound, a posting that would take it past the
// bound stores nothing, and one that stays within it is stored.
TEST_F(AddictTest, TheAmountBoundHoldsAgainstTheStoredTotalsOfEveryKind)
{
    // The stored total stands 1 000 below the bound of 999 999 999 999. Adding 1 000 would reach 1
    // 000 000 000 000 and is refused; 999 reaches the bound exactly and is stored, after which 1
    // more is refused.
    const double nearBound = 999'999'999'000.0;
    const struct {
        const char* kind;
        const char* table;
        db::Row stored;
        std::function<void(Selection&)> select;
    } cases[] = {
        {"特码", "Tema", {{"Type", 0}, {"num7", nearBound}},
         [](Selection& s) {
             s.bolSltNum[7] = true;
             s.nSltNum = 1;
         }},
        {"平特肖", "PtShengxiao", {{"Sx5", nearBound}},
         [](Selection& s) {
             s.bolSltPtx = true;
             s.PtxIdx = 5;
         }},
        {"平特连肖", "PtlShengxiao", {{"S1", 1}, {"S2", 2}, {"S3", 3}, {"Sx3", nearBound}},
         [](Selection& s) {
             s.bolSltPtlx[3] = true;
             s.PtlSx[3] = {0, 1, 2, 3};
         }},
        {"多肖", "Shengxiao", {{"DuoXiao", 4}, {"Sx2", nearBound}},
         [](Selection& s) {
             s.bolSltDuoXiao[4] = true;
             // Index 0 is unused; zodiac 2, whose stored total is near the bound, is among the
             // four chosen.
             s.DuoXiaoSx[4] = {0, 2, 5, 7, 9};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        wipe();
        db::Row row = c.stored;
        // The seeded row belongs to another customer and an earlier day, so the bound is checked
        // against every stored row, not only the current customer's.
        row.insert(row.end(), {{"Name", "李四"}, {"Time", "2026-12-13 10:00:00"}});
        ASSERT_TRUE(db::appendRow(store.main(), c.table, row));
        // The totals are emptied so that the restart is their only source, read back from the
        // stored rows.
        st.totals = RunTotals{};
        ASSERT_TRUE(ledger.startUp(nullptr)); // a fresh start on the stored book
        ledger.loadCustomer(QStringLiteral("张三"));
        entryLoad(st);
        st.entry.bolMeixiang = true;

        // 1 000 more passes the bound; 999 reaches it, and then 1 more passes it.
        const std::pair<std::int32_t, bool> steps[] = {{1000, false}, {999, true}, {1, false}};
        for (const auto& [stake, stored] : steps) {
            SCOPED_TRACE(stake);
            const qint64 before = count("XiaZu"), beforeInTable = count(c.table);
            st.sel = Selection{};
            c.select(st.sel);
            // Derives the divisors for the fresh selection before posting, since the selection was
            // just rebuilt.
            setDivisors(st);
            st.entry.Jine = stake;
            prompter.messages.clear();
            // Addict returns false when the bound refuses the posting and true when it is stored.
            EXPECT_EQ(Addict(ledger, kNoon), stored);
            if (stored) {
                EXPECT_TRUE(prompter.messages.empty());
                EXPECT_GT(count("XiaZu"), before);
            } else {
                EXPECT_EQ(prompter.messages.size(), 1u);
                EXPECT_EQ(prompter.lastMessage(), "下注金额超出范围，请重新输入。");
                EXPECT_EQ(count("XiaZu"), before);
                // A refused posting also leaves the kind's own table untouched.
                EXPECT_EQ(count(c.table), beforeInTable);
            }
        }
    }
}

// --- names and failures -------------------------------------------------------------------

// Every posting path stores through the one posting routine, which refuses a
// bet without a customer of the register: nothing is stored, the operator is
// asked to choose a customer and the selection stays.
TEST_F(AddictTest, NoPostingPathStoresABetWithoutARegisteredCustomer)
{
    // Five paths under each of two customer states give ten runs. Each run must store nothing,
    // show exactly the one customer prompt, keep the selection, leave number 5's total at 0 and
    // leave the mirror's Tema rows empty.
    FillSheet sheet;
    struct Path {
        const char* name;
        std::function<void()> post;
        std::function<bool()> selectionKept;
    };
    const std::vector<Path> paths = {
        {"fill-in sheet",
         [&] {
             sheet = FillSheet{};
             sheet.num[5] = QStringLiteral("20");
             st.entry.bolQueren = false;
             fillSheetConfirm(ledger, sheet, kNoon);
         },
         [&] { return sheet.num[5] == QStringLiteral("20"); }},
        {"amount menu",
         [&] {
             st.sel.bolSltNum[5] = true;
             mnuXiazhuClick(ledger, 10, kNoon);
         },
         [&] { return st.sel.bolSltNum[5]; }},
        {"keypad",
         [&] {
             chooseNumbers({5});
             st.entry.bolQueren = false;
             cmdNumOKClick(ledger, QStringLiteral("20"));
         },
         [&] { return st.sel.bolSltNum[5]; }},
        {"Enter key",
         [&] {
             chooseNumbers({5});
             st.entry.Text2 = QStringLiteral("20");
             // The Enter key reaches formKeyPress as a carriage return.
             QChar enter(u'\r');
             formKeyPress(ledger, enter);
         },
         [&] { return st.sel.bolSltNum[5]; }},
        {"lay-off",
         [&] {
             // The lay-off path posts from the exposure figures, so there is no selection to check
             // and its check is always true.
             st.exp.MaiJinEPer[5] = -100;
             PaoshouPer(ledger);
         },
         [] { return true; }},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> customers = {
        {"no current customer", [&] { st.CusName.clear(); }},
        {"a name that left the register",
         [&] {
             // Removing every register row leaves the current name 张三 set but no longer
             // registered.
             ASSERT_TRUE(db::exec(store.main(), "DELETE FROM Custom"));
             st.CusName = QStringLiteral("张三");
         }},
    };
    for (const auto& [who, setCustomer] : customers)
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(who) + ", " + path.name);
            wipe();
            prompter.messages.clear();
            setCustomer();
            path.post();
            for (const QString& t : stakeTableNames())
                EXPECT_EQ(count(t), 0) << t.toStdString();
            EXPECT_EQ(count("XiaZu"), 0);
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
            EXPECT_EQ(prompter.messages[0].title, "用户选择");
            EXPECT_TRUE(path.selectionKept());
            EXPECT_EQ(st.totals.JineNum[5], 0);
            EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 0u);
        }
}

// A name containing quotes and SQL text reaches the journal and every stake table exactly as
// written, and Tema still exists to be read afterwards.
TEST_F(AddictTest, CustomerNameWithQuotesIsStoredAsItIs)
{
    const QString name = QStringLiteral("王\"五'); DROP TABLE Tema; --");
    ASSERT_TRUE(db::appendRow(store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), name}}));
    st.CusName = name;
    chooseNumbers({7});
    st.entry.Jine = 10;
    ASSERT_TRUE(Addict(ledger, kNoon));
    EXPECT_EQ(column("XiaZu", "Name"), QStringList({name}));
    for (const QString& t : {"Tema", "Bose", "Shengxiao", "Hedanshuang"})
        for (const auto& r : rows(t))
            EXPECT_EQ(r.value("Name").toString(), name) << t.toStdString();
}

TEST_F(AddictTest, PostingThatFailsHalfWayLeavesNothing)
{
    // The trigger aborts any insert into Bose, so the posting fails after its earlier rows have
    // already been inserted.
    ASSERT_TRUE(db::exec(store.main(), "CREATE TRIGGER refuse BEFORE INSERT ON Bose "
                                       "BEGIN SELECT RAISE(ABORT,'x'); END;"));
    for (int n : {3, 15})
        lblNumMouseUp(ledger, n, Qt::LeftButton);
    // Colour item 2, which the selection text shows as 蓝.
    itemMouseUp(ledger, BoardItem::Bs, 2, Qt::LeftButton);
    const auto totals = st.totals;
    const int shown = view.totals;

    cmdNumOKClick(ledger, QStringLiteral("100"));

    // No table keeps any row from the failed posting.
    for (const QString& t : {"XiaZu", "Tema", "Bose", "BoseDs", "Shengxiao", "Daxiao"})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
    EXPECT_TRUE(prompter.messages[0].text.startsWith("本次下注未能保存"));
    EXPECT_EQ(st.totals.JineNum, totals.JineNum);
    EXPECT_EQ(view.totals, shown);
    EXPECT_TRUE(st.entry.BetTime.isEmpty());
    // The selection stays for a retry.
    EXPECT_TRUE(st.sel.bolSltNum[3] && st.sel.bolSltNum[15] && st.sel.bolSltBs[2]);
    EXPECT_EQ(st.sel.nSltNum, 2);
    EXPECT_EQ(st.sel.strXuanzhe, " 3 15 蓝");
    EXPECT_EQ(st.entry.Text2, "100");

    ASSERT_TRUE(db::exec(store.main(), "DROP TRIGGER refuse"));
    // The retry repeats the keypad's leave-then-click order once the trigger is dropped.
    cmdNumOKLostFocus(ledger);
    cmdNumOKClick(ledger, QStringLiteral("100"));
    EXPECT_EQ(count("XiaZu"), 3);
    EXPECT_EQ(count("Bose"), 1);
    // Number 3 gets 100 from its own stake and 100 more from 蓝 spread onto it.
    EXPECT_EQ(st.totals.JineNum[3], 200); // the number itself and 蓝 spread onto it
    EXPECT_EQ(st.sel.nSltNum, 0);
}

// Counts the commits on a connection; refuses them (they roll back) while refuse is set.
struct CommitCounter {
    int commits = 0;
    bool refuse = false;
    // Registers a SQLite commit hook with this object as its context. A nonzero return from the
    // hook turns the commit into a rollback, and the destructor removes the hook so it cannot
    // outlive the object.
    sqlite3* handle;
    explicit CommitCounter(QSqlDatabase& db) : handle(db::sqliteHandle(db))
    {
        sqlite3_commit_hook(handle, [](void* self) {
            auto* c = static_cast<CommitCounter*>(self);
            ++c->commits;
            return c->refuse ? 1 : 0;
        }, this);
    }
    ~CommitCounter() { sqlite3_commit_hook(handle, nullptr, nullptr); }
};

// A posting commits once, and that one commit covers the journal, the stake rows and the refreshed
// PeiFu table. A refused commit leaves all three and the in-memory figures as they were, shows the
// failure message and keeps the selection; the next posting then succeeds.
TEST_F(AddictTest, APostingAndTheResultTableItRefreshesCommitOnce)
{
    const auto storedResults = [&] {
        // Builds a zeroed array of the same type as PeiFuNum, indexed by the NUM column of PeiFu.
        std::remove_cvref_t<decltype(st.exp.PeiFuNum)> out{};
        auto q = db::select(store.main(), QStringLiteral("SELECT NUM, intPeiFu FROM PeiFu"));
        while (q && q->next())
            out[std::size_t(q->value(0).toInt())] = q->value(1).toLongLong();
        return out;
    };
    // Counting the special numbers makes the stake on number 3 show up in its figure, which is why
    // PeiFuNum[3] drops below 0.
    st.bolChkTm = true; // the special numbers count in the figures
    CommitCounter counter(store.main());
    for (int n : {3, 15})
        lblNumMouseUp(ledger, n, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("100"));
    EXPECT_EQ(count("XiaZu"), 2);
    // Exactly one commit was made for the journal rows, the stake rows and the result table
    // together.
    EXPECT_EQ(counter.commits, 1);
    EXPECT_LT(st.exp.PeiFuNum[3], 0);
    EXPECT_EQ(storedResults(), st.exp.PeiFuNum);

    // A commit that fails leaves the rows, the result table and the figures as they were.
    const auto results = st.exp.PeiFuNum;
    const auto stored = storedResults();
    counter.refuse = true;
    cmdNumOKLostFocus(ledger);
    lblNumMouseUp(ledger, 7, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("50"));
    EXPECT_EQ(count("XiaZu"), 2);
    EXPECT_EQ(st.exp.PeiFuNum, results);
    EXPECT_EQ(storedResults(), stored);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
    EXPECT_TRUE(st.sel.bolSltNum[7]);

    counter.refuse = false;
    cmdNumOKLostFocus(ledger);
    cmdNumOKClick(ledger, QStringLiteral("50"));
    EXPECT_EQ(count("XiaZu"), 3);
    EXPECT_LT(st.exp.PeiFuNum[7], 0);
    EXPECT_EQ(storedResults(), st.exp.PeiFuNum);
}

} // namespace
