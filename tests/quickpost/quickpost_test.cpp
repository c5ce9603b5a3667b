// The amount menu's posting: the amounts of its entries, the rows it stores for
// every kind under each box and switch, the journal's batch numbers, the staked
// totals, the closing steps and a posting that cannot be stored.

#include "LedgerFixture.h"

#include "entry/Board.h"
#include "quickpost/QuickPost.h"
#include "app/ui/MainWindow.h"

#include <QSqlRecord>
#include <functional>
#include <map>

using namespace ost;
using namespace ost::test;

namespace {

// Every posting uses this time unless a test passes another. The stored Time column and BetTime
// are compared with kMorningText, so both constants must describe the same moment.
const QDateTime kMorning(QDate(2026, 12, 14), QTime(10, 0, 0));
const QString kMorningText = QStringLiteral("2026-12-14 10:00:00");

using Numbers = std::vector<int>;

// Walks 1..last in ascending order and keeps each number the predicate accepts. For example,
// where(n >= 25) gives 25..49, which is 25 numbers. Expected spreads compare against ordered
// vectors, so this ascending order matters.
Numbers where(const std::function<bool(int)>& pred, int last = 49)
{
    // Starts empty, so a predicate that accepts nothing yields an empty list and an empty expected
    // spread.
    Numbers out;
    for (int n = 1; n <= last; ++n)
        if (pred(n))
            out.push_back(n);
    return out;
}

// Entry indexes of some amounts.
constexpr int k50 = 9, k100 = 10, k200 = 12, k600 = 19, k10000 = 32, k10 = 5;

// Puts gtest's Test together with LedgerFixture. The tests reach the ledger, the store, the state
// st, the view counters and the prompter through this class.
class QuickPost : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because startWith and the switches below act on the
        // state it prepares.
        LedgerFixture::SetUp();
        // Makes the posting customer current. WithoutACurrentCustomerNothingIsStored shows that no
        // posting is stored without one.
        startWith(QStringLiteral("甲"));
        // Defaults every test starts from: 49 is ignored where a kind allows it, SxRHm is on, the
        // Meima box is ticked, the Sanlie box is clear, and the per-code option is chosen because
        // bolMeixiang is false.
        st.bolIgn49 = true;
        st.bolSxRHm = true;
        st.bolMeima = true;
        st.bolSanlie = false;
        st.entry.bolMeixiang = false;
    }

    // The index is a menu entry, not an amount. For example, k100 is entry 10 and posts 100. The
    // result is whatever mnuXiazhuClick reports, and it is false for an entry outside the menu or
    // a posting that fails.
    bool post(int index, const QDateTime& when = kMorning) { return mnuXiazhuClick(ledger, index, when); }

    // Sets the two ledger-wide boxes together, since most cases vary them as a pair.
    void boxes(bool meima, bool sanlie)
    {
        st.bolMeima = meima;
        st.bolSanlie = sanlie;
    }

    // Keeps the Tema rows of one Type, in the order rows() returns them. An empty result means no
    // row of that type was stored.
    std::vector<QSqlRecord> temaOfType(int type)
    {
        std::vector<QSqlRecord> out;
        for (const auto& r : rows(QStringLiteral("Tema")))
            if (r.value("Type").toInt() == type)
                out.push_back(r);
        return out;
    }

    // The staked numbers of the only Tema row of a type, all at one value.
    void expectSpread(int type, const Numbers& numbers, double value)
    {
        // ASSERT_EQ inside a void helper returns only from the helper. The calling test goes on,
        // but it has already been marked failed.
        const auto t = temaOfType(type);
        ASSERT_EQ(t.size(), 1u) << "type " << type;
        // Builds the expected pairs in the order of numbers. Callers therefore pass an ascending
        // list to match the order stakedNumbers gives.
        std::vector<std::pair<int, double>> want;
        for (int n : numbers)
            want.emplace_back(n, value);
        EXPECT_EQ(stakedNumbers(t[0]), want) << "type " << type;
    }

    // The non-empty item columns prefix1..prefixN that the record has.
    static std::map<int, double> items(const QSqlRecord& r, const char* prefix, int count)
    {
        std::map<int, double> out;
        for (int i = 1; i <= count; ++i) {
            const QString name = QString::fromLatin1(prefix) + QString::number(i);
            // A table may have fewer columns than count, so a missing name is skipped and not read
            // as a null value.
            if (r.indexOf(name) < 0)
                continue;
            const QVariant v = r.value(name);
            // Null columns are left out, so an empty map means no item of the kind was staked.
            if (!v.isNull())
                out[i] = v.toDouble();
        }
        return out;
    }

    // Uses EXPECT, not ASSERT, so the test continues. An empty QSqlRecord is returned when no row
    // exists, and reading a column from it gives an invalid value.
    QSqlRecord only(const QString& table)
    {
        const auto r = rows(table);
        EXPECT_EQ(r.size(), 1u) << table.toStdString();
        return r.empty() ? QSqlRecord() : r[0];
    }

    // Holds the text of the XiaZu columns alongside separate null flags. toString gives an empty
    // string for a null value, so a null column and an empty one can only be told apart through
    // these flags.
    struct JournalRow {
        qint64 idx;
        QString bet, money, meima, sanlie, hefen, beiZhu;
        bool hefenNull, meimaNull, beiZhuNull;
    };
    // One JournalRow per XiaZu row, in the order rows() returns them.
    std::vector<JournalRow> journal()
    {
        std::vector<JournalRow> out;
        for (const auto& r : rows(QStringLiteral("XiaZu")))
            out.push_back({r.value("idx").toLongLong(), r.value("Bet").toString(), r.value("Money").toString(),
                           r.value("Meima").toString(), r.value("Sanlie").toString(), r.value("hefen").toString(),
                           r.value("BeiZhu").toString(), r.value("hefen").isNull(), r.value("Meima").isNull(),
                           r.value("BeiZhu").isNull()});
        return out;
    }
    // Only the batch numbers, so tests can compare whole sequences such as {1, 1, 2, 3}.
    std::vector<qint64> journalIdx()
    {
        std::vector<qint64> out;
        for (const auto& j : journal())
            out.push_back(j.idx);
        return out;
    }
    // A journal row of an earlier posting.
    void earlierRow(qint64 idx, const QString& time)
    {
        // Writes a journal row straight into the store, dated earlier than the postings. The
        // posting's batch numbers then continue from the idx given here.
        ASSERT_TRUE(db::appendRow(store.main(), QStringLiteral("XiaZu"),
                                  {{"idx", idx}, {"Name", "甲"}, {"Time", time}, {"Bet", "码1"}, {"bolTm", true}}));
    }
};

// Checks a sample of entries against the amounts their captions show. It also checks that every
// entry matches the window's menu amounts, so the two lists cannot drift apart.
TEST(QuickAmounts, EachEntryPostsItsCaption)
{
    const std::map<int, int> samples{{0, 1}, {3, 4}, {4, 5}, {5, 10}, {8, 40}, {9, 50}, {18, 500},
                                     {19, 600}, {23, 1000}, {24, 2000}, {32, 10000}};
    for (const auto& [index, amount] : samples)
        EXPECT_EQ(quickAmount(index), amount) << index;
    for (int i = 0; i < kQuickAmountCount; ++i)
        EXPECT_EQ(quickAmounts()[std::size_t(i)], MainWindow::menuAmounts()[std::size_t(i)]) << i;
    // Indexes just outside the menu at both ends, -1 and 33, map to 0.
    EXPECT_EQ(quickAmount(-1), 0);
    EXPECT_EQ(quickAmount(33), 0);
}

// An index outside the menu makes the posting return false before anything is touched.
TEST_F(QuickPost, AnEntryOutsideTheMenuPostsNothing)
{
    st.sel.bolSltNum[5] = true;
    EXPECT_FALSE(post(33));
    EXPECT_FALSE(post(-1));
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    // The chosen number stays chosen, because nothing was posted.
    EXPECT_TRUE(st.sel.bolSltNum[5]);
}

// A right click on a number, then 50 from the menu: one journal row, the rows
// every quick posting stores, the number's total, the selection cleared.
TEST_F(QuickPost, ARightClickedNumberIsPostedAtTheMenuAmount)
{
    // Sets the selection text the right click is expected to leave unchanged.
    st.sel.strXuanzhe = QStringLiteral(" 8");
    // The view calls onAmountMenu when a right click opens the amount menu, so the posting runs
    // inside the click handler. An ASSERT here leaves only the lambda.
    view.onAmountMenu = [&] { ASSERT_TRUE(post(k50)); };
    lblNumMouseUp(ledger, 8, Qt::RightButton);

    const auto j = journal();
    ASSERT_EQ(j.size(), 1u);
    // The journal starts empty, so the first batch number is 1.
    EXPECT_EQ(j[0].idx, 1);
    EXPECT_EQ(j[0].bet, "码8");
    EXPECT_EQ(j[0].money, "50");
    EXPECT_EQ(j[0].meima, "是");
    EXPECT_EQ(j[0].sanlie, "否");
    EXPECT_TRUE(j[0].hefenNull);
    const QSqlRecord x = rows("XiaZu")[0];
    EXPECT_TRUE(x.value("bolTm").toBool());
    EXPECT_FALSE(x.value("bolSx").toBool());
    EXPECT_EQ(x.value("Name").toString(), "甲");
    EXPECT_EQ(x.value("Time").toString(), kMorningText);

    const auto t0 = temaOfType(0);
    ASSERT_EQ(t0.size(), 1u);
    EXPECT_EQ(stakedNumbers(t0[0]), (std::vector<std::pair<int, double>>{{8, 50}}));
    EXPECT_EQ(t0[0].value("Peilv").toInt(), st.odds.TmPeilv());
    EXPECT_EQ(t0[0].value("Huishui").toInt(), st.odds.TmHuishui());
    EXPECT_EQ(st.totals.JineNum[8], 50);
    // The posting records its time as text in BetTime.
    EXPECT_EQ(st.entry.BetTime, kMorningText);

    // After posting, the number's flag and the selection count are cleared and the entry amount is
    // reset to 0.
    EXPECT_FALSE(st.sel.bolSltNum[8]);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_EQ(st.entry.Jine, 0);
    // The totals view is refreshed exactly once, while the computation may run more than once.
    EXPECT_EQ(view.totals, 1);
    EXPECT_GE(view.computations, 1);
    EXPECT_TRUE(prompter.messages.empty());
    // Every row that stakes something reached the mirror the computation reads.
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 1u);
}

// With nothing chosen the rows that every quick posting stores are still
// stored, with no item or number column, and the figures are refreshed.
TEST_F(QuickPost, NothingChosenStoresOnlyTheEmptyRowsOfEveryPosting)
{
    // A snapshot of the totals, so the test can show that a posting with no choices leaves them
    // unchanged.
    const RunTotals before = st.totals;
    view.onAmountMenu = [&] { ASSERT_TRUE(post(k100)); };
    // A right click on the 平特肖 label with nothing chosen still opens the menu and posts.
    lblPtXiaoMouseUp(ledger, Qt::RightButton);

    // A posting with nothing chosen writes no journal row.
    EXPECT_EQ(count("XiaZu"), 0);
    std::vector<int> types;
    for (const auto& r : rows("Tema")) {
        types.push_back(r.value("Type").toInt());
        EXPECT_TRUE(stakedNumbers(r).empty());
    }
    // 大小单双 comes with its journal rows, before the other stake rows.
    EXPECT_EQ(types, (std::vector<int>{8, 0, 2, 7, 6, 1, 3, 4, 5}));
    // Each of these tables gets exactly one row even with no choice.
    for (const char* t : {"Bose", "BoseDx", "BoseDs", "Shengxiao", "DxDs", "Daxiao", "Danshuang", "Hedanshuang"})
        EXPECT_EQ(count(t), 1) << t;
    // The 平特 and 连肖 tables get no row when nothing of theirs is chosen.
    EXPECT_EQ(count("PtShengxiao"), 0);
    EXPECT_EQ(count("PtlShengxiao"), 0);
    EXPECT_TRUE(items(only("Bose"), "Bs", 3).empty());
    EXPECT_TRUE(items(only("Shengxiao"), "Sx", 12).empty());
    // The plain zodiac row carries DuoXiao 0.
    EXPECT_EQ(only("Shengxiao").value("DuoXiao").toInt(), 0);
    EXPECT_EQ(st.totals.JineNum, before.JineNum);
    EXPECT_EQ(st.totals.JineSx, before.JineSx);
    EXPECT_GE(view.computations, 1);

    // Without a box only the rows of Types 0 and 1 go into Tema.
    boxes(false, false);
    // A second posting one second later with both boxes clear adds only two Tema rows, so the
    // count goes from 9 to 11.
    ASSERT_TRUE(post(k100, kMorning.addSecs(1)));
    EXPECT_EQ(count("Tema"), 9 + 2);
}

TEST_F(QuickPost, ChosenNumbersEachTakeTheWholeAmountWhateverTheBoxes)
{
    // Both boxes are clear and the per-item option is on. Even so, each chosen number takes the
    // full 100.
    boxes(false, false);
    st.entry.bolMeixiang = true;
    st.sel.bolSltNum[5] = st.sel.bolSltNum[9] = true;
    // The selection count is set by hand to match the two flags set directly above it.
    st.sel.nSltNum = 2;
    ASSERT_TRUE(post(k100));
    expectSpread(0, {5, 9}, 100);
    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].bet, "码5");
    EXPECT_EQ(j[1].bet, "码9");
    // Under the per-item option the two numbers still get separate batch numbers, 1 and 2.
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 2}));
    // The journal's Meima text follows the cleared box.
    EXPECT_EQ(j[0].meima, "否");
    EXPECT_EQ(st.totals.JineNum[5], 100);
}

// Sell mode negates every amount: journal, item, number columns and totals.
TEST_F(QuickPost, SellModeWritesEveryAmountNegated)
{
    // Turns on sell mode, in which every stored amount is negated.
    st.entry.bolTuma = true;
    st.sel.bolSltNum[3] = true;
    st.sel.bolSltDx[1] = true;
    st.sel.bolSltBs[1] = true;
    ASSERT_TRUE(post(k600));
    for (const auto& j : journal())
        EXPECT_EQ(j.money, "-600") << j.bet.toStdString();
    EXPECT_EQ(journal().size(), 3u);
    expectSpread(0, {3}, -600);
    // Item 1 of 大小 covers 25..49, and each of those numbers gets -600.
    expectSpread(3, where([](int n) { return n >= 25; }), -600);
    EXPECT_EQ(items(only("Daxiao"), "Dx", 2), (std::map<int, double>{{1, -600}}));
    EXPECT_EQ(items(only("Bose"), "Bs", 3), (std::map<int, double>{{1, -600}}));
    // The item total is the amount times the numbers it covers: -600 × 25 = -15000 for 大. The
    // colour item covers 17 numbers, which gives -10200.
    EXPECT_EQ(st.totals.JineDx[1], -600 * 25);
    EXPECT_EQ(st.totals.JineBs[1], -600 * 17);
    EXPECT_EQ(st.totals.JineNum[3], -600);        // a small blue number
    // Number 30 is counted once for 大 and once for the colour item, so its total is -1200.
    EXPECT_EQ(st.totals.JineNum[30], -600 - 600); // big and red

    // The first posting cleared the selection, so number 3 is chosen again. The new time, five
    // seconds later, keeps this posting apart from the first.
    st.sel.bolSltNum[3] = true;
    ASSERT_TRUE(post(k10000, kMorning.addSecs(5)));
    EXPECT_EQ(journal().back().money, "-10000");
}

// --- colours --------------------------------------------------------------------------

const Numbers kRed = where([](int n) { return colourOf(n) == 0; });
// Numbers whose colourOf is 2. In the green case each takes 100, so the colour total is 1600 over
// 16 numbers.
const Numbers kGreen = where([](int n) { return colourOf(n) == 2; });

// One parameter set for a colour posting: the switches, the chosen items and everything expected
// back.
struct ColourCase {
    const char* what;
    bool meima, sanlie, sell;
    // nBsdx and nBsds are the counts the item amount is divided by. For example, bsdxByTwo splits
    // 100 into 50 per item, and a count of 0 leaves the whole amount on the item.
    std::int16_t nBsdx, nBsds;
    std::vector<int> bs, bsdx, bsds; // chosen items
    // Expected: item columns of Bose, BoseDx, BoseDs.
    std::map<int, double> bose, boseDx, boseDs;
    // Tema rows of types 2, 7, 6: stored, and their number columns.
    bool spread;
    // Expected number columns of the Tema rows of types 2, 7 and 6, in that order.
    std::map<int, double> type2, type7, type6;
    // Expected colour totals by item index. In the cases given, index 0 stays 0.
    std::array<std::int64_t, 4> jineBs;
};

// Gives every number in ns the same value.
std::map<int, double> at(const Numbers& ns, double v)
{
    std::map<int, double> m;
    for (int n : ns)
        m[n] = v;
    return m;
}
// Merges two maps. insert keeps the left-hand value when a key appears in both, so the cases only
// add sets that do not overlap.
std::map<int, double> operator+(std::map<int, double> a, const std::map<int, double>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Runs the QuickPost fixture once per ColourCase.
class QuickColours : public QuickPost, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(QuickColours, ItemsAndTheirNumbers)
{
    const ColourCase& c = GetParam();
    // Applies the case's boxes, sell mode and divisors before any item is chosen.
    boxes(c.meima, c.sanlie);
    st.entry.bolTuma = c.sell;
    st.entry.nBsdx = c.nBsdx;
    st.entry.nBsds = c.nBsds;
    for (int i : c.bs)
        st.sel.bolSltBs[std::size_t(i)] = true;
    for (int i : c.bsdx)
        st.sel.bolSltBsdx[std::size_t(i)] = true;
    for (int i : c.bsds)
        st.sel.bolSltBsds[std::size_t(i)] = true;
    // Each case posts 100 from the menu.
    ASSERT_TRUE(post(k100));

    EXPECT_EQ(items(only("Bose"), "Bs", 3), c.bose);
    EXPECT_EQ(items(only("BoseDx"), "Bs", 6), c.boseDx);
    EXPECT_EQ(items(only("BoseDs"), "Bs", 6), c.boseDs);
    for (const char* t : {"Bose", "BoseDx", "BoseDs"}) {
        const QSqlRecord r = only(t);
        EXPECT_EQ(r.value("Meima").toBool(), c.meima) << t;
        EXPECT_EQ(r.value("Sanlie").toBool(), c.sanlie) << t;
    }
    // Pairs each Tema type with its expected number map, so one loop can check all three.
    const std::pair<int, const std::map<int, double>*> spreads[] = {{2, &c.type2}, {7, &c.type7}, {6, &c.type6}};
    for (const auto& [type, want] : spreads) {
        const auto t = temaOfType(type);
        // When no spread is expected, none of the three Tema rows may exist.
        ASSERT_EQ(t.size(), c.spread ? 1u : 0u) << "type " << type;
        if (!c.spread)
            continue;
        std::map<int, double> got;
        for (const auto& [n, v] : stakedNumbers(t[0]))
            got[n] = v;
        EXPECT_EQ(got, *want) << "type " << type;
        // Type 2 follows the Meima box, while types 7 and 6 always store Meima as true.
        EXPECT_EQ(t[0].value("Meima").toBool(), type == 2 ? c.meima : true);
        EXPECT_EQ(t[0].value("Sanlie").toBool(), c.sanlie);
    }
    EXPECT_EQ(st.totals.JineBs, c.jineBs);
    // The number totals added together must equal the spread values added together. For green that
    // is 16 × 100 = 1600. With no spread, the total is 0.
    double numTotal = 0;
    for (double v : st.totals.JineNum)
        numTotal += v;
    double spreadTotal = 0;
    for (const auto* m : {&c.type2, &c.type7, &c.type6})
        for (const auto& [n, v] : *m)
            spreadTotal += v;
    EXPECT_EQ(numTotal, c.spread ? spreadTotal : 0.0);
}

// The numbers of bsdx item 1. In bsdxByTwo each takes 50, and item 4's numbers follow on the next
// line.
const Numbers kRedSmall = {1, 2, 7, 8, 12, 13, 18, 19, 23, 24};
const Numbers kBlueBig = {25, 26, 31, 36, 37, 41, 42, 47, 48};
// The numbers of bsds items 1 and 5. In the sell case each gets -33.
const Numbers kRedOdd = {1, 7, 13, 19, 23, 29, 35, 45};
const Numbers kGreenOdd = {5, 11, 17, 21, 27, 33, 39, 43, 49};

// The name generator turns each case's what into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickColours,
    ::testing::Values(
        // 49 is green whatever Ign49 says (it is on in the fixture).
        ColourCase{"green", true, false, false, 1, 1, {3}, {}, {}, {{3, 100}}, {}, {}, true, at(kGreen, 100), {}, {},
                   {0, 0, 0, 1600}},
        // The last keypad posting under "每项" had two colour big/small items.
        ColourCase{"bsdxByTwo", true, false, false, 2, 1, {}, {1, 4}, {}, {}, {{1, 50}, {4, 50}}, {}, true, {},
                   at(kRedSmall, 50) + at(kBlueBig, 50), {}, {}},
        // -100 \ 3 = -33, toward zero.
        ColourCase{"bsdsSellByThree", true, false, true, 1, 3, {}, {}, {1, 5}, {}, {}, {{1, -33}, {5, -33}}, true, {},
                   {}, at(kRedOdd, -33) + at(kGreenOdd, -33), {}},
        ColourCase{"bothBoxes", true, true, false, 1, 1, {1}, {}, {}, {{1, 100}}, {}, {}, true, at(kRed, 100), {}, {},
                   {0, 1700, 0, 0}},
        ColourCase{"neitherBox", false, false, false, 1, 1, {1}, {}, {}, {{1, 100}}, {}, {}, false, {}, {}, {},
                   {0, 0, 0, 0}},
        // "集合散列" alone spreads as "每码" does: the items count through their numbers.
        ColourCase{"spreadBoxOnly", false, true, false, 1, 1, {1}, {}, {}, {{1, 100}}, {}, {}, true, at(kRed, 100), {},
                   {}, {0, 1700, 0, 0}},
        // No item count yet: the item takes the whole amount rather than no stake.
        ColourCase{"noCountYet", true, false, false, 0, 0, {}, {2}, {6}, {}, {{2, 100}}, {{6, 100}}, true, {},
                   at({29, 30, 34, 35, 40, 45, 46}, 100), at({6, 16, 22, 28, 32, 38, 44}, 100), {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

// --- zodiacs -----------------------------------------------------------------------------

struct ZodiacCase {
    // One parameter set for a zodiac posting.
    const char* what;
    // sxrhm drives bolSxRHm, and sell drives sell mode.
    bool meima, ign49, sxrhm, sell;
    // The menu entry to post, for example k100 or k10.
    int index;
    std::vector<int> positions;
    // Expected Sx columns of the plain Shengxiao row.
    std::map<int, double> columns;   // Sx columns of the plain row
    std::map<int, double> numbers;   // number columns of Type 1
    std::map<int, double> jineNum;   // the staked totals per number
    // Expected zodiac totals by position. Positions not listed must stay 0.
    std::map<int, std::int32_t> jineSx;
};

// Runs the QuickPost fixture once per ZodiacCase.
class QuickZodiacs : public QuickPost, public ::testing::WithParamInterface<ZodiacCase> {};

TEST_P(QuickZodiacs, PositionsAndTheirNumbers)
{
    const ZodiacCase& c = GetParam();
    // The Sanlie box is always clear here, and only Meima varies.
    boxes(c.meima, false);
    st.bolIgn49 = c.ign49;
    st.bolSxRHm = c.sxrhm;
    st.entry.bolTuma = c.sell;
    for (int z : c.positions)
        st.sel.bolSltSx[std::size_t(z)] = true;
    // Posts the case's entry after choosing its zodiac positions.
    ASSERT_TRUE(post(c.index));

    const QSqlRecord sx = only("Shengxiao");
    EXPECT_EQ(items(sx, "Sx", 12), c.columns);
    // The plain row stores the current zodiac odds, including those of the 5 row.
    EXPECT_EQ(sx.value("Peilv").toInt(), st.odds.peilv[RowSx]);
    EXPECT_EQ(sx.value("peilv5").toInt(), st.odds.peilv[RowSx5]);
    EXPECT_EQ(sx.value("Huishui5").toInt(), st.odds.huishui[RowSx5]);
    // With the per-code option the plain row's Meima is true whatever the box says.
    EXPECT_TRUE(sx.value("Meima").toBool()); // the option "每码"
    const auto t1 = temaOfType(1);
    ASSERT_EQ(t1.size(), 1u);
    // Collects the numbers of the single Type 1 Tema row.
    std::map<int, double> nums;
    for (const auto& [n, v] : stakedNumbers(t1[0]))
        nums[n] = v;
    EXPECT_EQ(nums, c.numbers);
    // Type 1's Meima follows the box.
    EXPECT_EQ(t1[0].value("Meima").toBool(), c.meima);
    // Checks all 49 number totals, treating any number left out of jineNum as 0.
    for (int n = 1; n <= 49; ++n) {
        const auto it = c.jineNum.find(n);
        EXPECT_EQ(st.totals.JineNum[std::size_t(n)], it == c.jineNum.end() ? 0.0 : it->second) << n;
    }
    // Checks zodiac positions 1..12 in the same way.
    for (int z = 1; z <= 12; ++z) {
        const auto it = c.jineSx.find(z);
        EXPECT_EQ(st.totals.JineSx[std::size_t(z)], it == c.jineSx.end() ? 0 : it->second) << z;
    }
    const auto j = journal();
    // One journal row per chosen position, named with st.SxName and in position order.
    ASSERT_EQ(j.size(), c.positions.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        EXPECT_EQ(j[i].bet, st.SxName[std::size_t(c.positions[i])]);
        EXPECT_EQ(j[i].hefen, "每码");
    }
}

// The numbers of position 1 step by 12. With 49 there are 5, so fiveNumbers stores 500. Without 49
// there are 4, so ign49 stores 400.
const Numbers kPos1 = {1, 13, 25, 37, 49};
const Numbers kPos1No49 = {1, 13, 25, 37};
// Position 2 has 4 numbers. With the box clear, shared splits 100 as 100/5 = 20 on position 1 and
// 100/4 = 25 on position 2.
const Numbers kPos2 = {2, 14, 26, 38};

// In sellShared, -10 is split over 4 numbers, and each gets -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickZodiacs,
    ::testing::Values(
        ZodiacCase{"fiveNumbers", true, false, true, false, k100, {1}, {{1, 500}}, at(kPos1, 100), at(kPos1, 100),
                   {{1, 500}}},
        ZodiacCase{"ign49", true, true, true, false, k100, {1}, {{1, 400}}, at(kPos1No49, 100), at(kPos1No49, 100),
                   {{1, 400}}},
        // Without SXRHM the column holds the amount and no number is stored,
        // while the totals grow as before.
        ZodiacCase{"noSxrhm", true, false, false, false, k100, {1}, {{1, 100}}, {}, at(kPos1, 100), {{1, 500}}},
        ZodiacCase{"shared", false, false, true, false, k100, {1, 2}, {{1, 100}, {2, 100}},
                   at(kPos1, 20) + at(kPos2, 25), at(kPos1, 20) + at(kPos2, 25), {{1, 100}, {2, 100}}},
        // -10 \ 4 = -2, toward zero.
        ZodiacCase{"sellShared", false, true, true, true, k10, {1}, {{1, -10}}, at(kPos1No49, -2),
                   at(kPos1No49, -2), {{1, -10}}}),
    [](const auto& info) { return std::string(info.param.what); });

// Under the per-item option the plain zodiac row's Meima is false. Its column still holds 100 × 4
// = 400 for position 2's four numbers.
TEST_F(QuickPost, TheOptionPerItemOnlyMarksThePlainZodiacRow)
{
    st.entry.bolMeixiang = true; // the box "每码" stays ticked
    st.sel.bolSltSx[2] = true;
    ASSERT_TRUE(post(k100));
    const QSqlRecord sx = only("Shengxiao");
    EXPECT_FALSE(sx.value("Meima").toBool());
    EXPECT_EQ(items(sx, "Sx", 12), (std::map<int, double>{{2, 400}}));
    EXPECT_EQ(st.totals.JineSx[2], 400);
    // The journal's hefen still reads 每码.
    EXPECT_EQ(journal()[0].hefen, "每码");
}

// Slot 0 of each PtlSx array is left as 0. The later places hold the zodiacs of a linked set of
// that size.
TEST_F(QuickPost, LinkedZodiacsTakeOneRowPerSizeRightAfterTheirJournalRow)
{
    st.sel.bolSltPtlx[2] = st.sel.bolSltPtlx[3] = true;
    st.sel.PtlSx[2] = {0, 3, 4};
    st.sel.PtlSx[3] = {0, 7, 8, 9};
    st.sel.PtlBeiZhu[2] = QStringLiteral("甲乙");
    // Posts 50 on a set of size 2 and a set of size 3.
    ASSERT_TRUE(post(k50));

    const auto ptl = rows("PtlShengxiao");
    ASSERT_EQ(ptl.size(), 2u);
    // Size 2 puts the amount in Sx2 and its zodiacs in S1 and S2, with DuoXiao equal to the size.
    EXPECT_EQ(items(ptl[0], "Sx", 4), (std::map<int, double>{{2, 50}}));
    EXPECT_EQ(items(ptl[0], "S", 4), (std::map<int, double>{{1, 3}, {2, 4}}));
    EXPECT_EQ(ptl[0].value("DuoXiao").toInt(), 2);
    EXPECT_EQ(ptl[0].value("Peilv").toInt(), st.odds.PtlSxPeilv(2));
    EXPECT_EQ(items(ptl[1], "Sx", 4), (std::map<int, double>{{3, 50}}));
    EXPECT_EQ(items(ptl[1], "S", 4), (std::map<int, double>{{1, 7}, {2, 8}, {3, 9}}));
    EXPECT_EQ(ptl[1].value("DuoXiao").toInt(), 3);

    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].bet, "平特2连肖");
    EXPECT_EQ(j[0].beiZhu, "甲乙");
    EXPECT_EQ(j[1].bet, "平特3连肖");
    // The size-3 set was given no note, yet its BeiZhu is stored as an empty string, not null.
    EXPECT_FALSE(j[1].beiZhuNull);
    for (const auto& r : j) {
        EXPECT_EQ(r.meima, "否");
        EXPECT_EQ(r.sanlie, "否");
        EXPECT_EQ(r.hefen, "每项");
    }
    // Under the per-code option the two rows take batch numbers 1 and 2.
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 2}));
}

TEST_F(QuickPost, MultiZodiacsTakeTheWholeAmountOnEachPickedZodiac)
{
    st.entry.bolMeixiang = true;
    // Size 5 is chosen before size 4, but the stored rows come out in ascending size.
    st.sel.bolSltDuoXiao[5] = true;
    st.sel.bolSltDuoXiao[4] = true;
    st.sel.DuoXiaoSx[5] = {0, 1, 4, 6, 9, 11, 0};
    // Place 0 is left as 0 here too.
    st.sel.DuoXiaoSx[4] = {0, 2, 3, 0, 0, 0, 0}; // an unfinished pick names no column for its empty places
    st.sel.DuoXiaoBeiZhu[5] = QStringLiteral("五肖");
    ASSERT_TRUE(post(k200));

    const auto sx = rows("Shengxiao");
    // The plain zodiac row comes first, then 4肖 and 5肖.
    ASSERT_EQ(sx.size(), 3u); // the plain row first
    EXPECT_EQ(sx[0].value("DuoXiao").toInt(), 0);
    EXPECT_EQ(sx[1].value("DuoXiao").toInt(), 4);
    EXPECT_EQ(items(sx[1], "Sx", 12), (std::map<int, double>{{2, 200}, {3, 200}}));
    EXPECT_EQ(sx[2].value("DuoXiao").toInt(), 5);
    EXPECT_EQ(sx[2].value("Peilv").toInt(), st.odds.DuoXiaoPeilv(5));
    EXPECT_EQ(items(sx[2], "Sx", 12), (std::map<int, double>{{1, 200}, {4, 200}, {6, 200}, {9, 200}, {11, 200}}));

    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].bet, "4肖");
    EXPECT_EQ(j[1].bet, "5肖");
    EXPECT_EQ(j[1].beiZhu, "五肖");
    // Multi-zodiac journal rows leave Meima and hefen null.
    EXPECT_TRUE(j[0].meimaNull);
    EXPECT_TRUE(j[0].hefenNull);
    EXPECT_EQ(j[0].money, "200");
    // Under the per-item option both rows share batch number 1.
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 1})); // shared under "每项"
    // Multi-zodiac stakes do not add to the zodiac totals.
    EXPECT_EQ(st.totals.JineSx, RunTotals{}.JineSx);
}

// A 平特肖 choice with zodiac 5 and the Meima box clear.
TEST_F(QuickPost, AnyPositionZodiacGetsItsRowAfterThePlainZodiacRows)
{
    st.sel.bolSltPtx = true;
    st.sel.PtxIdx = 5;
    st.sel.ptxCaption = QStringLiteral("平特肖-x");
    st.bolMeima = false;
    ASSERT_TRUE(post(k100));
    const QSqlRecord p = only("PtShengxiao");
    EXPECT_EQ(items(p, "Sx", 12), (std::map<int, double>{{5, 100}}));
    EXPECT_EQ(p.value("Peilv").toInt(), st.odds.peilv[RowPtSx]);
    const auto j = journal();
    ASSERT_EQ(j.size(), 1u);
    // The journal bet is "平特-" followed by the zodiac's name.
    EXPECT_EQ(j[0].bet, QStringLiteral("平特-") + st.SxName[5]);
    EXPECT_EQ(j[0].meima, "否");
    EXPECT_EQ(j[0].hefen, "每项");
    // After posting, the caption returns to 平特肖 and the choice is cleared.
    EXPECT_EQ(st.sel.ptxCaption, "平特肖");
    EXPECT_FALSE(st.sel.bolSltPtx);
}

// A 平特肖 bet without its zodiac is left out: no journal row without a stake.
TEST_F(QuickPost, AnyPositionZodiacWithoutItsZodiacIsLeftOut)
{
    // PtxIdx 0 names no zodiac, so only the chosen number is posted.
    st.sel.bolSltPtx = true;
    st.sel.PtxIdx = 0;
    st.sel.bolSltNum[4] = true;
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(count("PtShengxiao"), 0);
    // Only the number's row reaches the journal.
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0].bet, "码4");
}

// --- ranges -----------------------------------------------------------------------------

struct RangeCase {
    // One parameter set for a range posting.
    const char* what;
    bool meima, sanlie, ign49;
    // The kind and the index of its chosen item, for example Dx with item 1 for 大.
    BoardItem item;
    int index;             // the chosen item
    const char* table;
    const char* column;
    // The Tema Type that receives the spread numbers.
    int type;
    Numbers numbers;       // the numbers it covers
};

// Runs the QuickPost fixture once per RangeCase.
class QuickRanges : public QuickPost, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(QuickRanges, ItemsAndTheirNumbers)
{
    const RangeCase& c = GetParam();
    boxes(c.meima, c.sanlie);
    st.bolIgn49 = c.ign49;
    // itemFlags picks the selection's flag array for the kind, so one line can choose any kind's
    // item.
    itemFlags(st.sel, c.item)[std::size_t(c.index)] = true;
    ASSERT_TRUE(post(k100));

    const QSqlRecord own = only(QString::fromLatin1(c.table));
    // The item's own column holds 100 whether or not any box is ticked.
    EXPECT_EQ(items(own, c.column, 4), (std::map<int, double>{{c.index, 100}}));
    EXPECT_EQ(own.value("Meima").toBool(), c.meima);
    EXPECT_EQ(own.value("Sanlie").toBool(), c.sanlie);
    // Either box stores the spread. With neither ticked, the type's Tema row is absent.
    if (c.meima || c.sanlie) {
        expectSpread(c.type, c.numbers, 100);
        // Type 8 always stores Meima as true, while the other types follow the box.
        EXPECT_EQ(temaOfType(c.type)[0].value("Meima").toBool(), c.type == 8 || c.meima);
    } else {
        EXPECT_TRUE(temaOfType(c.type).empty());
    }
    // The totals grow whether or not the numbers are stored.
    for (int n = 1; n <= 49; ++n) {
        const bool covered = std::find(c.numbers.begin(), c.numbers.end(), n) != c.numbers.end();
        EXPECT_EQ(st.totals.JineNum[std::size_t(n)], covered ? 100.0 : 0.0) << n;
    }
    // The item total is 100 times the covered count. For example, 大 covers 25 numbers, so its
    // total is 2500.
    const std::int32_t itemTotal = std::int32_t(100 * c.numbers.size());
    // DxDs has no item-total check here, and only its number totals are checked.
    if (c.item == BoardItem::Dx)
        EXPECT_EQ(st.totals.JineDx[std::size_t(c.index)], itemTotal);
    if (c.item == BoardItem::Ds)
        EXPECT_EQ(st.totals.JineDs[std::size_t(c.index)], itemTotal);
    if (c.item == BoardItem::HeDs)
        EXPECT_EQ(st.totals.JineHeds[std::size_t(c.index)], itemTotal);
}

const Numbers kBig = where([](int n) { return n >= 25; });
const Numbers kOdd = where([](int n) { return n % 2 == 1; });
const Numbers kBigOdd = where([](int n) { return n >= 25 && n % 2 == 1; });
// Numbers 1..48 whose digit sum is odd. Under Ign49, 49 is dropped, even though 4 + 9 = 13 is odd.
const Numbers kHeDan48 = {1, 3, 5, 7, 9, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 30, 32, 34, 36, 38, 41, 43, 45, 47};

// The names come from each case's what.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickRanges,
    ::testing::Values(
        // 大, 单 and 大单 reach 49 whatever Ign49 says.
        RangeCase{"big", true, false, true, BoardItem::Dx, 1, "Daxiao", "Dx", 3, kBig},
        RangeCase{"bigNoBox", false, false, true, BoardItem::Dx, 1, "Daxiao", "Dx", 3, kBig},
        RangeCase{"bigSpreadBoxOnly", false, true, true, BoardItem::Dx, 1, "Daxiao", "Dx", 3, kBig},
        RangeCase{"small", true, true, true, BoardItem::Dx, 2, "Daxiao", "Dx", 3, where([](int n) { return n <= 24; })},
        RangeCase{"odd", true, false, true, BoardItem::Ds, 1, "Danshuang", "Ds", 4, kOdd},
        RangeCase{"even", true, false, false, BoardItem::Ds, 2, "Danshuang", "Ds", 4,
                  where([](int n) { return n % 2 == 0; })},
        RangeCase{"bigOdd", true, false, true, BoardItem::DxDs, 1, "DxDs", "Dxds", 8, kBigOdd},
        RangeCase{"bigOddNoBox", false, false, true, BoardItem::DxDs, 1, "DxDs", "Dxds", 8, kBigOdd},
        RangeCase{"smallEven", true, false, true, BoardItem::DxDs, 4, "DxDs", "Dxds", 8,
                  where([](int n) { return n <= 24 && n % 2 == 0; })},
        // Only 和单双 leaves 49 out under Ign49.
        RangeCase{"heDanIgn49", true, false, true, BoardItem::HeDs, 1, "Hedanshuang", "Heds", 5, kHeDan48},
        RangeCase{"heDanWith49", true, false, false, BoardItem::HeDs, 1, "Hedanshuang", "Heds", 5,
                  where([](int n) { return (n / 10 + n % 10) % 2 == 1; })},
        RangeCase{"heShuang", true, false, false, BoardItem::HeDs, 2, "Hedanshuang", "Heds", 5,
                  where([](int n) { return (n / 10 + n % 10) % 2 == 0; })}),
    [](const auto& info) { return std::string(info.param.what); });

// --- journal ------------------------------------------------------------------------------

TEST_F(QuickPost, BatchNumbersUnderEachOption)
{
    // Runs the same posting under each option. Each pass first seeds an earlier row with its own
    // idx L.
    for (bool perItem : {true, false}) {
        SCOPED_TRACE(perItem ? "每项" : "每码");
        // A separate time for each pass keeps the two passes from sharing a batch.
        const QDateTime when = kMorning.addSecs(perItem ? 60 : 120);
        const qint64 L = perItem ? 7 : 20;
        // The seeded row is dated earlier, so the first new row does not join its batch and takes
        // L + 1.
        earlierRow(L, QStringLiteral("2026-12-14 09:00:00"));
        // Counts the rows already present, so only this pass's rows are compared.
        const std::size_t first = journal().size();
        st.entry.bolMeixiang = perItem;
        st.sel.bolSltNum[3] = st.sel.bolSltNum[4] = true;
        st.sel.bolSltDxds[1] = st.sel.bolSltDxds[4] = true;
        ASSERT_TRUE(post(k100, when));
        const auto all = journalIdx();
        const std::vector<qint64> got(all.begin() + std::ptrdiff_t(first), all.end());
        // Per-item: the first number takes L + 1, and the second number and both 大小单双 rows share L
        // + 2. Per-code: every row takes the next number.
        if (perItem)
            EXPECT_EQ(got, (std::vector<qint64>{L + 1, L + 2, L + 2, L + 2}));
        else
            EXPECT_EQ(got, (std::vector<qint64>{L + 1, L + 2, L + 3, L + 4}));
    }
}

// The seeded row is 4 and dated earlier, so the two colour odd/even rows share 5 instead of
// joining 4.
TEST_F(QuickPost, UnderPerItemTheFirstSharedRowSharesOnlyWithinTheSameSecond)
{
    st.entry.bolMeixiang = true;
    earlierRow(4, QStringLiteral("2026-12-14 09:00:00"));
    st.sel.bolSltBsds[1] = st.sel.bolSltBsds[2] = true;
    // A count of 1 leaves the whole amount on each item.
    st.entry.nBsds = 1;
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{4, 5, 5}));

    // Another posting in the same second: its first colour odd/even row joins it.
    st.sel.bolSltBsds[3] = true;
    // A second posting in the same second joins batch 5, so the sequence becomes 4, 5, 5, 5.
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{4, 5, 5, 5}));
}

TEST_F(QuickPost, JournalRowsRecordTheirKindsSettings)
{
    // Sanlie on and Meima off. Every row stores Sanlie as 是, but only 大小单双 stores Meima as 是.
    boxes(false, true);
    st.entry.bolMeixiang = true;
    st.sel.bolSltDxds[2] = true;
    st.sel.bolSltBs[3] = true;
    st.sel.bolSltHeds[2] = true;
    st.sel.bolSltSx[12] = true;
    // Posts 100 with four kinds chosen at once.
    ASSERT_TRUE(post(k100));
    const auto j = journal();
    ASSERT_EQ(j.size(), 4u);
    // Order: zodiacs, 大小单双, then 波色 and 和单双 after the 大小单双 stake rows.
    EXPECT_EQ(j[0].bet, st.SxName[12]);
    EXPECT_EQ(j[1].bet, "大双");
    EXPECT_EQ(j[1].meima, "是"); // always
    EXPECT_EQ(j[1].sanlie, "是");
    EXPECT_EQ(j[2].bet, "绿波");
    EXPECT_EQ(j[3].bet, "和双");
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(j[i].meima, "否");
        EXPECT_EQ(j[i].sanlie, "是");
    }
    for (const auto& r : j)
        EXPECT_EQ(r.hefen, "每码");
    // Each row also sets the bol flag of its kind.
    const auto x = rows("XiaZu");
    EXPECT_TRUE(x[1].value("bolDxds").toBool());
    EXPECT_TRUE(x[2].value("bolBs").toBool());
    EXPECT_TRUE(x[3].value("bolHeDs").toBool());
    // The first two rows share 1, and then 波色 and 和单双 take 2 and 3.
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 1, 2, 3})); // 大双 shares the zodiac's
}

// --- closing, customer and failure ----------------------------------------------------------

TEST_F(QuickPost, ThePostingClearsTheSelectionButLeavesItsText)
{
    // Chooses a number and a zodiac, marks the zodiac's label and fills both text fields before
    // posting.
    st.sel.bolSltNum[6] = true;
    st.sel.bolSltSx[3] = true;
    st.sel.marks.lblSx[3] = true;
    st.sel.strXuanzhe = QStringLiteral(" 6 x");
    st.entry.Text2 = QStringLiteral("77");
    // Records the counters before posting, so the test can show each rises by exactly one.
    const int computations = view.computations, lists = view.postingLists;
    ASSERT_TRUE(post(k100));
    EXPECT_FALSE(st.sel.bolSltNum[6]);
    EXPECT_FALSE(st.sel.bolSltSx[3]);
    EXPECT_FALSE(st.sel.marks.lblSx[3]);
    // The selection text stays as it was, while Text2 is emptied.
    EXPECT_EQ(st.sel.strXuanzhe, " 6 x");
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_EQ(st.entry.Jine, 0);
    EXPECT_EQ(view.totals, 1);
    EXPECT_EQ(view.computations, computations + 1);
    EXPECT_EQ(view.postingLists, lists + 1);
}

// A bet without a customer of the register would never be settled: the menu
// stores nothing, asks for a customer and keeps the selection.
TEST_F(QuickPost, WithoutACurrentCustomerNothingIsStored)
{
    // No current customer, with a number chosen.
    st.CusName.clear();
    st.sel.bolSltNum[6] = true;
    // The posting returns false and asks once for a customer.
    EXPECT_FALSE(post(k100));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    // The number stays chosen for the next try.
    EXPECT_TRUE(st.sel.bolSltNum[6]);
}

// Whichever right click opens the menu, the text still shows the posted
// selection once the menu has posted; a dismissed menu shows the selection.
TEST_F(QuickPost, TheSelectionTextShowsThePostedSelectionAfterTheMenu)
{
    // A named right-click sequence and the selection text expected after it.
    struct Case {
        const char* name;
        std::function<void()> rightClick;
        QString posted;
    };
    // The number tile, an item after other choices, and the 平特肖 label.
    const std::vector<Case> cases = {
        {"number tile", [&] { lblNumMouseUp(ledger, 5, Qt::RightButton); }, " 5"},
        {"item after a selection",
         [&] {
             lblNumMouseUp(ledger, 5, Qt::LeftButton);
             lblNumMouseUp(ledger, 9, Qt::LeftButton);
             // A left click on zodiac 1 adds it to the text before 大 is right-clicked.
             itemMouseUp(ledger, BoardItem::Sx, 1, Qt::LeftButton);
             itemMouseUp(ledger, BoardItem::Dx, 1, Qt::RightButton);
         },
         " 5 9 鼠 大"},
        {"the label 平特肖",
         [&] {
             lblNumMouseUp(ledger, 7, Qt::LeftButton);
             // The label's right click posts what was chosen before it.
             lblPtXiaoMouseUp(ledger, Qt::RightButton);
         },
         " 7"},
    };
    // Each case runs twice: once with a posting menu and once with a dismissed one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Command7Click comes before each right-click sequence.
        Command7Click(ledger);
        view.onAmountMenu = [&] { ASSERT_TRUE(post(k100)); };
        c.rightClick();
        // After posting, the text still shows what was posted, and the number is cleared.
        EXPECT_EQ(st.sel.strXuanzhe, c.posted);
        EXPECT_FALSE(st.sel.bolSltNum[5]);

        Command7Click(ledger);
        view.onAmountMenu = nullptr; // dismissed
        c.rightClick();
        EXPECT_EQ(st.sel.strXuanzhe, c.posted);
        // When the menu is dismissed, the chosen number stays: 7 for the label case and 5 for the
        // others.
        EXPECT_TRUE(st.sel.bolSltNum[c.posted == " 7" ? 7 : 5]);
    }
}

// A row that cannot be stored leaves nothing: no row, no total, no mirror row;
// the operator is told and the selection stays for another try.
TEST_F(QuickPost, APostingThatCannotBeStoredLeavesNothing)
{
    // Makes every insert into Hedanshuang abort. Every posting stores a Hedanshuang row, so every
    // posting fails while the trigger exists.
    ASSERT_TRUE(db::exec(store.main(), "CREATE TRIGGER refuse BEFORE INSERT ON Hedanshuang "
                                       "BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // A number, an item and an entry amount of 35 are set, to show that none of them is lost.
    st.sel.bolSltNum[6] = true;
    st.sel.bolSltDx[1] = true;
    st.entry.Jine = 35;
    // The failed posting returns false.
    EXPECT_FALSE(post(k100));

    // None of the rows written before Hedanshuang remain.
    for (const QString& t : QStringList{"XiaZu", "Tema", "Bose", "Shengxiao", "DxDs", "Daxiao"})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    // The mirror has no Tema row either, and the totals are unchanged.
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 0u);
    EXPECT_EQ(st.totals.JineNum, RunTotals{}.JineNum);
    EXPECT_EQ(st.totals.JineDx, RunTotals{}.JineDx);
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The operator sees one message titled 下注失败.
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
    EXPECT_TRUE(st.sel.bolSltNum[6]);
    EXPECT_TRUE(st.sel.bolSltDx[1]);
    EXPECT_EQ(st.entry.Jine, 35);
    // The totals view was not refreshed.
    EXPECT_EQ(view.totals, 0);

    // Once the trigger is dropped, the kept selection posts two journal rows: number 6 and 大.
    ASSERT_TRUE(db::exec(store.main(), "DROP TRIGGER refuse"));
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(count("XiaZu"), 2);
    // Number 6's total now holds the 100.
    EXPECT_EQ(st.totals.JineNum[6], 100);
}

} // namespace
