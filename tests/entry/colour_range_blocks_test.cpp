/*
 * Tests posting the colour and range kinds (波色, 波色单双, 波色大小, 大小单双, 大小, 单双, 和单双) through Addict.
 * Each parameter case sets one kind's item flags, the per-item or per-number option, the Meima and
 * Sanlie boxes, the Szty and Ign49 switches, the rounding pattern JqFormat and a stake, then posts
 * at a fixed time. It then checks three things: the kind's own row, the kind's Tema row, and the
 * growth of the per-number and per-item run totals against a snapshot taken before posting.
 * Expected number sets are built from colourOf and simple predicates. The remaining tests drive
 * the option, box and OK handlers directly, check rows stored without items, check each kind's
 * divisor and a zero divisor, check the exposure computed from stored rows, and check refusal of a
 * posting past kMaxStakeTotal.
 */
#include "LedgerFixture.h"

#include "entry/Board.h"
#include "entry/Keypad.h"
#include "posting/Addict.h"

#include <QSqlRecord>
#include <functional>
#include <map>

using namespace ost;
using namespace ost::test;

namespace {

// Fixed posting time. The exposure test adds one second so its two postings carry different Time
// values.
const QDateTime kMorning(QDate(2026, 12, 14), QTime(10, 0, 0));

using Numbers = std::vector<int>;

// Returns the numbers from 1 to last, ascending, for which pred holds. A last of 48 drops number
// 49.
Numbers where(const std::function<bool(int)>& pred, int last = 49)
{
    Numbers out;
    for (int n = 1; n <= last; ++n)
        if (pred(n))
            out.push_back(n);
    return out;
}

// Joins two number lists and sorts the result, so a union of two colour groups compares in
// ascending order. Numbers in both lists would appear twice.
Numbers operator+(Numbers a, const Numbers& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// The colour groups come from colourOf codes 0, 1 and 2. kRed has 17 numbers, kBlue 16 and kGreen
// 16, which the totals below rely on.
const Numbers kRed = where([](int n) { return colourOf(n) == 0; });
const Numbers kBlue = where([](int n) { return colourOf(n) == 1; });
const Numbers kGreen = where([](int n) { return colourOf(n) == 2; });
const Numbers kAll = where([](int) { return true; });
const Numbers kTo48 = where([](int) { return true; }, 48);
// Listed sets: red odd 8, red even 9, blue even 8, green odd 9, green even 7, red small 10, blue
// big 9, green big 9 numbers.
const Numbers kRedOdd = {1, 7, 13, 19, 23, 29, 35, 45};
const Numbers kRedEven = {2, 8, 12, 18, 24, 30, 34, 40, 46};
const Numbers kBlueEven = {4, 10, 14, 20, 26, 36, 42, 48};
const Numbers kGreenOdd = {5, 11, 17, 21, 27, 33, 39, 43, 49};
const Numbers kGreenEven = {6, 16, 22, 28, 32, 38, 44};
const Numbers kRedSmall = {1, 2, 7, 8, 12, 13, 18, 19, 23, 24};
const Numbers kBlueBig = {25, 26, 31, 36, 37, 41, 42, 47, 48};
const Numbers kGreenBig = {27, 28, 32, 33, 38, 39, 43, 44, 49};
// kBigOdd is the 13 odd numbers from 25 to 49, and kBigOdd48 the same 12 without 49. kSmallEven is
// the 12 even numbers up to 24.
const Numbers kBigOdd = where([](int n) { return n >= 25 && n % 2 == 1; });
const Numbers kBigOdd48 = where([](int n) { return n >= 25 && n % 2 == 1; }, 48);
const Numbers kSmallEven = where([](int n) { return n <= 24 && n % 2 == 0; });
// kBig has 25 numbers (25–49). kHeDan48 holds numbers whose digit sum is odd, such as 10 or 23, up
// to 48.
const Numbers kBig = where([](int n) { return n >= 25; });
const Numbers kOdd = where([](int n) { return n % 2 == 1; });
const Numbers kEven = where([](int n) { return n % 2 == 0; });
const Numbers kHeDan48 = where([](int n) { return (n / 10 + n % 10) % 2 == 1; }, 48);

// Per-kind constants: the item table name, its column prefix (Bs1, Bs2, ...), the Type value its
// Tema rows carry and the board item whose flags select it.
struct Kind {
    const char* table;
    const char* column;
    int type;
    BoardItem item;
};
// Kinds are compared by address in itemTotals, so cases must point at these constants.
const Kind kBose{"Bose", "Bs", 2, BoardItem::Bs};
const Kind kBoseDs{"BoseDs", "Bs", 6, BoardItem::Bsds};
const Kind kBoseDx{"BoseDx", "Bs", 7, BoardItem::BsDx};
const Kind kDxDs{"DxDs", "Dxds", 8, BoardItem::DxDs};
const Kind kDaxiao{"Daxiao", "Dx", 3, BoardItem::Dx};
const Kind kDanshuang{"Danshuang", "Ds", 4, BoardItem::Ds};
const Kind kHedanshuang{"Hedanshuang", "Heds", 5, BoardItem::HeDs};

// Which of the two boxes is ticked: st.bolMeima, st.bolSanlie, neither or both.
enum Box { Neither, Meima, Sanlie, Both };
enum Option { PerItem, PerNumber }; // "每项" or "每码"

// The st.bolSzty and st.bolIgn49 switches as one case field.
struct Switches {
    bool szty = false;
    bool ign49 = false;
};
constexpr Switches kOff{}, kSzty{true, false}, kIgn49{false, true}, kBothOn{true, true};

// One posting scenario and its expected rows and totals. Items are 1-based indices into the kind's
// flag array.
struct Case {
    const char* name;
    const Kind* kind;
    std::vector<int> items;
    Option option;
    Box box;
    Switches sw;
    const char* pattern;
    int stake;
    double item;        // each chosen item's column
    Numbers numbers;    // the numbers of the Tema row (empty with no row stored)
    double number;      // what each of them holds
    Numbers grown;      // the numbers whose staked total grows
    double growth;      // by this much each
    std::vector<std::pair<int, int>> itemTotals = {}; // growth of the kind's item totals
};

// Lets GoogleTest print a case by its name in failure output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Parameterised fixture that starts each case with customer 张三 selected.
class ColourRangeStakeTest : public ::testing::Test, public LedgerFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Maps a kind to its per-item run totals. Only 波色, 大小, 单双 and 和单双 have such totals. Any other
    // kind yields an empty span, so the item-total loop checks nothing for it.
    static std::span<const std::int64_t> itemTotals(const RunTotals& t, const Kind& k)
    {
        if (&k == &kBose)
            return t.JineBs;
        if (&k == &kDaxiao)
            return t.JineDx;
        if (&k == &kDanshuang)
            return t.JineDs;
        if (&k == &kHedanshuang)
            return t.JineHeds;
        return {};
    }
};

// Posts one case and checks the stored rows and total growth. Under Sanlie, the spread amount
// matches the stake divided over the spread numbers, rounded to the pattern. For 红 and 蓝 with
// 1000: 1000 / 33 = 30.3, which shows as 30. For 大小单双 with 大单 and 小双: 1000 / 25 = 40. Under Meima,
// each number receives the item's own stake.
TEST_P(ColourRangeStakeTest, RowsAndTotals)
{
    const Case& c = GetParam();
    const Kind& k = *c.kind;
    // itemFlags returns the kind's flag array, which is indexed from 1.
    for (int i : c.items)
        itemFlags(st.sel, k.item)[std::size_t(i)] = true;
    // The 每项 option is chosen by setting bolMeixiang.
    st.entry.bolMeixiang = c.option == PerItem;
    // setDivisors is called once the items and the option are set, before the boxes and stake.
    setDivisors(st);
    st.bolMeima = c.box == Meima || c.box == Both;
    st.bolSanlie = c.box == Sanlie || c.box == Both;
    st.bolSzty = c.sw.szty;
    st.bolIgn49 = c.sw.ign49;
    st.JqFormat = QString::fromLatin1(c.pattern);
    st.entry.Jine = c.stake;
    // Snapshot of the run totals, so the checks below compare growth rather than absolute values.
    const RunTotals before = st.totals;
    ASSERT_TRUE(Addict(ledger, kMorning));

    const auto own = rows(QString::fromLatin1(k.table));
    ASSERT_EQ(own.size(), 1u);
    // Index 0 of the flag array is unused, so the kind has size − 1 item columns.
    const int items = int(itemFlags(st.sel, k.item).size()) - 1;
    for (int i = 1; i <= items; ++i) {
        // A chosen item's column holds the case's item stake, and every other item column is null.
        const QVariant v = own[0].value(QString::fromLatin1(k.column) + QString::number(i));
        if (std::find(c.items.begin(), c.items.end(), i) == c.items.end())
            EXPECT_TRUE(v.isNull()) << "item " << i;
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), c.item) << "item " << i;
    }
    EXPECT_EQ(own[0].value("Meima").toBool(), st.bolMeima);
    EXPECT_EQ(own[0].value("Sanlie").toBool(), st.bolSanlie);

    std::vector<QSqlRecord> tema;
    for (const auto& r : rows("Tema"))
        if (r.value("Type").toInt() == k.type)
            tema.push_back(r);
    // With neither box ticked no Tema row of this type is stored. Otherwise exactly one is stored,
    // with fixed odds 4000.
    if (!st.bolMeima && !st.bolSanlie) {
        EXPECT_TRUE(tema.empty());
    } else {
        ASSERT_EQ(tema.size(), 1u);
        std::vector<std::pair<int, double>> want;
        for (int n : c.numbers)
            want.emplace_back(n, c.number);
        // stakedNumbers yields (number, amount) pairs in ascending number order, which is why the
        // expected sets are sorted.
        EXPECT_EQ(stakedNumbers(tema[0]), want);
        EXPECT_EQ(tema[0].value("Sanlie").toBool(), st.bolSanlie);
        EXPECT_EQ(tema[0].value("Peilv").toInt(), 4000);
    }

    // Each number's total grows only when the case lists it, by growth. With Ign49, 49 is missing
    // from kTo48, so its total stays put.
    for (int n = 1; n <= 49; ++n) {
        const bool grows = std::find(c.grown.begin(), c.grown.end(), n) != c.grown.end();
        EXPECT_NEAR(st.totals.JineNum[n] - before.JineNum[n], grows ? c.growth : 0.0, 1e-9) << n;
    }
    const auto after = itemTotals(st.totals, k), was = itemTotals(before, k);
    std::map<int, int> wantTotals(c.itemTotals.begin(), c.itemTotals.end());
    // The item-total growth is the item's share times its count of numbers. For BoseMeima: red 17
    // × 500 = 8500, blue 16 × 500 = 8000. For DaxiaoMeima: 大 25 × 500 = 12500, 小 24 × 500 = 12000.
    // Unlisted items must not change.
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i] - was[i], wantTotals[int(i)]) << "item total " << i;
}

// clang-format off
const Case kCases[] = {
    // 波色: 红 and 蓝 under "每项", stake 1000: n = 2, D = 33.
    {"BoseNeither", &kBose, {1, 2}, PerItem, Neither, kOff, "0", 1000, 500, {}, 0, {}, 0},
    {"BoseMeima", &kBose, {1, 2}, PerItem, Meima, kOff, "0", 1000, 500, kRed + kBlue, 500, kRed + kBlue, 500, {{1, 8500}, {2, 8000}}},
    {"BoseBothBoxes", &kBose, {1, 2}, PerItem, Both, kSzty, "0", 1000, 500, kRed + kBlue, 500, kRed + kBlue, 500, {{1, 8500}, {2, 8000}}},
    {"BoseSanlie", &kBose, {1, 2}, PerItem, Sanlie, kOff, "0", 1000, 30, kRed + kBlue, 30, kRed + kBlue, 30, {{1, 510}, {2, 480}}},
    {"BoseSanlieSzty", &kBose, {1, 2}, PerItem, Sanlie, kSzty, "0", 1000, 30, kRed + kBlue, 31, kRed + kBlue, 31, {{1, 527}, {2, 496}}},
    {"BoseRedAloneTenths", &kBose, {1}, PerItem, Sanlie, kOff, "0.0", 100, 5.9, kRed, 5.9, kRed, 5.9, {{1, 102}}},
    {"BoseRedAloneSzty", &kBose, {1}, PerItem, Sanlie, kSzty, "0.00", 100, 5.88, kRed, 6.25, kRed, 6.25, {{1, 102}}},
    {"BoseBlueSztyMakesNoDifference", &kBose, {2}, PerItem, Sanlie, kSzty, "0", 160, 10, kBlue, 10, kBlue, 10, {{2, 160}}},
    {"BoseRedGreenPerNumber", &kBose, {1, 3}, PerNumber, Sanlie, kOff, "0", 1000, 59, kRed + kGreen, 59, kRed + kGreen, 59, {{1, 1003}, {3, 944}}},
    {"BoseGreenHas49UnderIgn49", &kBose, {3}, PerItem, Meima, kIgn49, "0", 100, 100, kGreen, 100, kGreen, 100, {{3, 1600}}},
    {"BoseSell", &kBose, {1}, PerItem, Meima, kOff, "0", -100, -100, kRed, -100, kRed, -100, {{1, -1700}}},

    // 波色单双.
    {"BsdsRedOddMeima", &kBoseDs, {1}, PerItem, Meima, kOff, "0", 80, 80, kRedOdd, 80, kRedOdd, 80},
    {"BsdsRedPairSanlie", &kBoseDs, {1, 2}, PerItem, Sanlie, kOff, "0", 100, 6, kRedOdd + kRedEven, 6, kRedOdd + kRedEven, 6},
    {"BsdsRedPairSanlieCents", &kBoseDs, {1, 2}, PerItem, Sanlie, kOff, "0.00", 100, 5.88, kRedOdd + kRedEven, 5.88, kRedOdd + kRedEven, 5.88},
    {"BsdsRedPairSanlieSzty", &kBoseDs, {1, 2}, PerItem, Sanlie, kSzty, "0.00", 100, 6.25, kRedOdd + kRedEven, 6.25, kRedOdd + kRedEven, 6.25},
    {"BsdsGreenOddKeeps49", &kBoseDs, {5}, PerItem, Sanlie, kIgn49, "0", 90, 10, kGreenOdd, 10, kGreenOdd, 10},
    {"BsdsGreenEvenSeven", &kBoseDs, {6}, PerItem, Sanlie, kOff, "0", 70, 10, kGreenEven, 10, kGreenEven, 10},
    {"BsdsGreenEvenSztyEight", &kBoseDs, {6}, PerItem, Sanlie, kSzty, "0.00", 70, 8.75, kGreenEven, 8.75, kGreenEven, 8.75},
    {"BsdsPerNumberSharedDivisor", &kBoseDs, {2, 5}, PerNumber, Sanlie, kOff, "0", 100, 10, kRedEven + kGreenOdd, 10, kRedEven + kGreenOdd, 10},
    {"BsdsSellMeima", &kBoseDs, {4}, PerItem, Meima, kOff, "0", -80, -80, kBlueEven, -80, kBlueEven, -80},
    {"BsdsBothBoxes", &kBoseDs, {1}, PerItem, Both, kOff, "0", 80, 80, kRedOdd, 80, kRedOdd, 80},
    {"BsdsNeither", &kBoseDs, {1, 2}, PerItem, Neither, kOff, "0", 100, 50, {}, 0, {}, 0},

    // 波色大小: 红小 and 蓝大.
    {"BsdxNeither", &kBoseDx, {1, 4}, PerItem, Neither, kOff, "0", 1000, 500, {}, 0, {}, 0},
    {"BsdxMeima", &kBoseDx, {1, 4}, PerItem, Meima, kOff, "0", 1000, 500, kRedSmall + kBlueBig, 500, kRedSmall + kBlueBig, 500},
    {"BsdxSanlie", &kBoseDx, {1, 4}, PerItem, Sanlie, kOff, "0", 1000, 53, kRedSmall + kBlueBig, 53, kRedSmall + kBlueBig, 53},
    {"BsdxSanlieSztyIgnored", &kBoseDx, {1, 4}, PerItem, Sanlie, kBothOn, "0", 1000, 53, kRedSmall + kBlueBig, 53, kRedSmall + kBlueBig, 53},
    {"BsdxPerNumber", &kBoseDx, {1, 4}, PerNumber, Sanlie, kOff, "0", 1000, 91, kRedSmall + kBlueBig, 91, kRedSmall + kBlueBig, 91},
    {"BsdxAllSix", &kBoseDx, {1, 2, 3, 4, 5, 6}, PerItem, Sanlie, kSzty, "0", 1000, 20, kAll, 20, kAll, 20},
    {"BsdxGreenBigHas49", &kBoseDx, {6}, PerItem, Sanlie, kIgn49, "0", 90, 10, kGreenBig, 10, kGreenBig, 10},

    // 大小单双: 大单 and 小双; the numbers' totals grow by a / n whatever the boxes.
    {"DxdsNeither", &kDxDs, {1, 4}, PerItem, Neither, kOff, "0", 1000, 500, {}, 0, kBigOdd + kSmallEven, 500},
    {"DxdsMeima", &kDxDs, {1, 4}, PerItem, Meima, kOff, "0", 1000, 500, kBigOdd + kSmallEven, 500, kBigOdd + kSmallEven, 500},
    {"DxdsSanlie", &kDxDs, {1, 4}, PerItem, Sanlie, kOff, "0", 1000, 500, kBigOdd + kSmallEven, 40, kBigOdd + kSmallEven, 500},
    {"DxdsBothBoxesSpread", &kDxDs, {1, 4}, PerItem, Both, kOff, "0", 1000, 500, kBigOdd + kSmallEven, 40, kBigOdd + kSmallEven, 500},
    {"DxdsSanlieIgn49", &kDxDs, {1, 4}, PerItem, Sanlie, kIgn49, "0", 1000, 500, kBigOdd48 + kSmallEven, 42, kBigOdd48 + kSmallEven, 500},
    {"DxdsBigOddSzty", &kDxDs, {1}, PerItem, Sanlie, kSzty, "0.00", 100, 100, kBigOdd, 8.33, kBigOdd, 100},
    {"DxdsBigOddBothOff", &kDxDs, {1}, PerItem, Sanlie, kOff, "0.00", 100, 100, kBigOdd, 7.69, kBigOdd, 100},
    {"DxdsAllFour", &kDxDs, {1, 2, 3, 4}, PerItem, Sanlie, kOff, "0", 1000, 250, kAll, 20, kAll, 250},
    {"DxdsAllFourIgn49", &kDxDs, {1, 2, 3, 4}, PerItem, Sanlie, kIgn49, "0", 1000, 250, kTo48, 21, kTo48, 250},
    {"DxdsAllFourSzty", &kDxDs, {1, 2, 3, 4}, PerItem, Sanlie, kSzty, "0", 1000, 250, kAll, 21, kAll, 250},
    {"DxdsPerNumber", &kDxDs, {1, 4}, PerNumber, Sanlie, kOff, "0.0", 100, 100, kBigOdd + kSmallEven, 7.7, kBigOdd + kSmallEven, 100},

    // 大小, 单双, 和单双: every chosen item adds its share to the item total and the numbers.
    {"DaxiaoNeither", &kDaxiao, {1, 2}, PerItem, Neither, kOff, "0", 1000, 500, {}, 0, kAll, 500, {{1, 12500}, {2, 12000}}},
    {"DaxiaoMeima", &kDaxiao, {1, 2}, PerItem, Meima, kOff, "0", 1000, 500, kAll, 500, kAll, 500, {{1, 12500}, {2, 12000}}},
    {"DaxiaoBothBoxes", &kDaxiao, {1, 2}, PerItem, Both, kOff, "0", 1000, 500, kAll, 500, kAll, 500, {{1, 12500}, {2, 12000}}},
    {"DaxiaoSanlie", &kDaxiao, {1, 2}, PerItem, Sanlie, kOff, "0", 1000, 500, kAll, 20, kAll, 500, {{1, 12500}, {2, 12000}}},
    {"DaxiaoSanlieIgn49", &kDaxiao, {1, 2}, PerItem, Sanlie, kIgn49, "0", 1000, 500, kTo48, 21, kTo48, 500, {{1, 12000}, {2, 12000}}},
    {"DaxiaoBigSzty", &kDaxiao, {1}, PerItem, Sanlie, kSzty, "0", 1000, 1000, kBig, 42, kBig, 1000, {{1, 25000}}},
    {"DaxiaoPerNumber", &kDaxiao, {1, 2}, PerNumber, Sanlie, kOff, "0", 1000, 1000, kAll, 40, kAll, 1000, {{1, 25000}, {2, 24000}}},
    {"DanshuangOddAlone", &kDanshuang, {1}, PerItem, Sanlie, kOff, "0", 1000, 1000, kOdd, 40, kOdd, 1000, {{1, 25000}}},
    {"DanshuangEvenAlone", &kDanshuang, {2}, PerItem, Sanlie, kBothOn, "0", 1000, 1000, kEven, 42, kEven, 1000, {{2, 24000}}},
    {"DanshuangSellHalves", &kDanshuang, {1, 2}, PerItem, Neither, kIgn49, "0.0", -5, -2.5, {}, 0, kTo48, -2.5, {{1, -48}, {2, -48}}},
    {"HedanshuangOddIgn49", &kHedanshuang, {1}, PerItem, Sanlie, kIgn49, "0", 1000, 1000, kHeDan48, 42, kHeDan48, 1000, {{1, 24000}}},
    {"HedanshuangOdd49", &kHedanshuang, {1}, PerItem, Meima, kOff, "0", 10, 10, kHeDan48 + Numbers{49}, 10, kHeDan48 + Numbers{49}, 10, {{1, 250}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Kinds, ColourRangeStakeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixture for postings driven through the handlers or by setting state directly, with customer 张三
// selected.
class ColourRangePostingTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Returns the Tema rows whose Type matches one kind.
    std::vector<QSqlRecord> temaOf(int type)
    {
        std::vector<QSqlRecord> out;
        for (const auto& r : rows("Tema"))
            if (r.value("Type").toInt() == type)
                out.push_back(r);
        return out;
    }
};

// As a new user would: the option "每项" unticks the box "每码", so the colours
// are item bets; ticking the box again spreads them onto their numbers.
TEST_F(ColourRangePostingTest, ColoursPerItemWithAndWithoutTheBox)
{
    // The stake pattern starts as whole numbers, so 1000 over two colours stores exactly 500 each.
    ASSERT_EQ(st.JqFormat, "0");
    option3Click(ledger, 1);
    ASSERT_FALSE(st.entry.chkMeima);
    itemMouseUp(ledger, BoardItem::Bs, 1, Qt::LeftButton);
    itemMouseUp(ledger, BoardItem::Bs, 2, Qt::LeftButton);
    // With the box unticked, the colours are stored as item bets only. No Tema row of type 2 is
    // stored and the colour totals stay zero.
    cmdNumOKClick(ledger, QStringLiteral("1000"));

    auto bose = rows("Bose");
    ASSERT_EQ(bose.size(), 1u);
    EXPECT_EQ(bose[0].value("Bs1").toDouble(), 500);
    EXPECT_EQ(bose[0].value("Bs2").toDouble(), 500);
    EXPECT_TRUE(bose[0].value("Bs3").isNull());
    EXPECT_FALSE(bose[0].value("Meima").toBool());
    EXPECT_TRUE(temaOf(2).empty());
    EXPECT_EQ(st.totals.JineBs, (std::array<std::int64_t, 4>{}));

    // After leaving the OK button, ticking the box makes the next identical posting spread onto
    // the numbers.
    cmdNumOKLostFocus(ledger);
    check1Click(ledger, true);
    itemMouseUp(ledger, BoardItem::Bs, 1, Qt::LeftButton);
    itemMouseUp(ledger, BoardItem::Bs, 2, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("1000"));

    bose = rows("Bose");
    ASSERT_EQ(bose.size(), 2u);
    EXPECT_EQ(bose[1].value("Bs1").toDouble(), 500);
    EXPECT_TRUE(bose[1].value("Meima").toBool());
    const auto tema = temaOf(2);
    ASSERT_EQ(tema.size(), 1u);
    const auto staked = stakedNumbers(tema[0]);
    // Red and blue together cover 33 numbers, each staked 500, with no green number among them.
    ASSERT_EQ(staked.size(), 33u);
    for (const auto& [n, v] : staked) {
        EXPECT_NE(colourOf(n), 2) << n;
        EXPECT_EQ(v, 500) << n;
        EXPECT_EQ(st.totals.JineNum[n], 500) << n;
    }
    // The colour totals grow by 17 × 500 for red and 16 × 500 for blue. Green is untouched.
    EXPECT_EQ(st.totals.JineBs[1], 8500);
    EXPECT_EQ(st.totals.JineBs[2], 8000);
    EXPECT_EQ(st.totals.JineBs[3], 0);
    // The item row and its Tema row carry the same posting time.
    EXPECT_EQ(bose[1].value("Time").toString(), tema[0].value("Time").toString());
}

// A posting without colour or range items still stores every kind's row with
// its common columns, and with "每码" an empty Tema row per kind.
TEST_F(ColourRangePostingTest, PostingWithoutItemsStoresEmptyRows)
{
    // Only number 7 is selected and no colour or range item is chosen.
    st.sel.bolSltNum[7] = true;
    st.sel.nSltNum = 1;
    st.bolMeima = true;
    st.bolSanlie = false;
    st.entry.Jine = 100;
    setDivisors(st);
    ASSERT_TRUE(Addict(ledger, kMorning));

    struct Own {
        const char* table;
        const char* column;
        int temaType;
        bool temaMeima;
    };
    const OddsSet& o = st.odds;
    // Each kind's table is paired with the odds row whose Peilv and Huishui its row must copy.
    const std::pair<Own, OddsRow> kinds[] = {
        {{"Bose", "Bs", 2, true}, RowBs},      {{"BoseDs", "Bs", 6, true}, RowBsds},
        {{"BoseDx", "Bs", 7, true}, RowBsDx},  {{"DxDs", "Dxds", 8, true}, RowDxDs},
        {{"Daxiao", "Dx", 3, true}, RowDx},    {{"Danshuang", "Ds", 4, true}, RowDs},
        {{"Hedanshuang", "Heds", 5, true}, RowHeds},
    };
    for (const auto& [k, odds] : kinds) {
        SCOPED_TRACE(k.table);
        const auto own = rows(QString::fromLatin1(k.table));
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].value("Peilv").toInt(), o.peilv[odds]);
        EXPECT_EQ(own[0].value("Huishui").toInt(), o.huishui[odds]);
        EXPECT_EQ(own[0].value("Name").toString(), "张三");
        // Kinds have different item counts, so only columns present in the record are checked for
        // being null.
        for (int i = 1; i <= 6; ++i)
            if (own[0].indexOf(QString::fromLatin1(k.column) + QString::number(i)) >= 0)
                EXPECT_TRUE(own[0].value(QString::fromLatin1(k.column) + QString::number(i)).isNull());
        const auto tema = temaOf(k.temaType);
        ASSERT_EQ(tema.size(), 1u);
        EXPECT_TRUE(stakedNumbers(tema[0]).empty());
        EXPECT_EQ(tema[0].value("Meima").toBool(), k.temaMeima);
    }
    // Only the selected number's total grows. Its neighbour 8 stays at 0.
    EXPECT_EQ(st.totals.JineNum[7], 100);
    EXPECT_EQ(st.totals.JineNum[8], 0);
}

// Under "集合散列" alone the rows of the colour odd/even, colour big/small and
// big/small-odd/even kinds record "每码" on their Tema row; the others follow the box.
TEST_F(ColourRangePostingTest, TemaRowsRecordTheBoxByKind)
{
    st.bolMeima = false;
    st.bolSanlie = true;
    st.entry.Jine = 100;
    setDivisors(st);
    ASSERT_TRUE(Addict(ledger, kMorning));
    // Expected Meima flag per Tema Type. Types 6, 7 and 8 record it as set even though the box is
    // unticked.
    for (const auto& [type, meima] : {std::pair{2, false}, {6, true}, {7, true}, {8, true},
                                      {3, false}, {4, false}, {5, false}}) {
        const auto tema = temaOf(type);
        ASSERT_EQ(tema.size(), 1u) << type;
        EXPECT_EQ(tema[0].value("Meima").toBool(), meima) << type;
        EXPECT_TRUE(tema[0].value("Sanlie").toBool()) << type;
    }
    // The kinds' own rows keep the boxes exactly as ticked.
    for (const char* t : {"Bose", "BoseDs", "BoseDx", "DxDs", "Daxiao", "Danshuang", "Hedanshuang"}) {
        const auto own = rows(QString::fromLatin1(t));
        ASSERT_EQ(own.size(), 1u);
        EXPECT_FALSE(own[0].value("Meima").toBool()) << t;
        EXPECT_TRUE(own[0].value("Sanlie").toBool()) << t;
    }
}

// Items of several kinds on one posting: each kind takes its own divisor.
TEST_F(ColourRangePostingTest, EachKindUsesItsOwnDivisor)
{
    // 大 alone takes the whole 100, while the two colours split it 50 each under 每项.
    st.sel.bolSltDx[1] = true;
    st.sel.bolSltDs[2] = true;
    st.sel.bolSltBs[3] = true;
    st.sel.bolSltBs[1] = true;
    st.entry.bolMeixiang = true;
    st.bolMeima = false;
    st.bolSanlie = false;
    st.entry.Jine = 100;
    setDivisors(st);
    ASSERT_TRUE(Addict(ledger, kMorning));
    EXPECT_EQ(rows("Daxiao")[0].value("Dx1").toDouble(), 100);
    EXPECT_TRUE(rows("Daxiao")[0].value("Dx2").isNull());
    EXPECT_EQ(rows("Danshuang")[0].value("Ds2").toDouble(), 100);
    EXPECT_TRUE(rows("Hedanshuang")[0].value("Heds1").isNull());
    EXPECT_EQ(rows("Bose")[0].value("Bs1").toDouble(), 50);
    EXPECT_EQ(rows("Bose")[0].value("Bs3").toDouble(), 50);
    // 大 and 双 meet at 26: both shares reach its total.
    EXPECT_EQ(st.totals.JineNum[26], 200);
    // 25 is big but odd, so it gets only 大. 2 is small and even, so it gets only 双. 1 gets
    // neither.
    EXPECT_EQ(st.totals.JineNum[25], 100);
    EXPECT_EQ(st.totals.JineNum[2], 100);
    EXPECT_EQ(st.totals.JineNum[1], 0);
}

// A posting that reaches a kind with an item chosen but no divisor stores the
// kind's row without stakes rather than dividing by zero.
TEST_F(ColourRangePostingTest, MissingDivisorStoresNoStake)
{
    st.sel.bolSltBs[1] = true;
    st.sel.bolSltDx[2] = true;
    st.bolMeima = true;
    st.entry.Jine = 100;
    // Zeroed divisors with items chosen: the rows are still stored, but with no stakes and no
    // total growth.
    st.entry.divisors.nBs = 0;
    st.entry.divisors.nDx = 0;
    ASSERT_TRUE(Addict(ledger, kMorning));
    EXPECT_TRUE(rows("Bose")[0].value("Bs1").isNull());
    EXPECT_TRUE(rows("Daxiao")[0].value("Dx2").isNull());
    EXPECT_TRUE(stakedNumbers(temaOf(2)[0]).empty());
    EXPECT_EQ(st.totals.JineNum[1], 0);
    EXPECT_EQ(st.totals.JineDx[2], 0);
}

} // namespace

namespace {

// What posting stores is what the computation counts: an item bet through its
// item row at the kind's odds, a spread bet through its Tema row alone.
TEST_F(ColourRangePostingTest, ComputationCountsEachBetOnce)
{
    // Enables every kind in the computation, so each stored row can reach the exposure.
    for (bool* f : {&st.bolChkTm, &st.bolChkBs, &st.bolChkBsds, &st.bolChkBsDx, &st.bolChkDxDs,
                    &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds})
        *f = true;
    // Rebates are not deducted and number 49 is treated as out of play.
    st.bolKcHuishui = false;
    st.bolIgn49 = true;

    st.sel.bolSltBs[1] = true;
    st.sel.bolSltDx[2] = true;
    st.bolMeima = false;
    st.bolSanlie = false;
    st.entry.Jine = 100;
    setDivisors(st);
    ASSERT_TRUE(Addict(ledger, kMorning));
    const Exposure& e = st.exp;
    // Without the box, the stakes count at item level only, and number 1 gets nothing.
    EXPECT_EQ(e.XiazhuBs[1], 100);
    EXPECT_EQ(e.XiazhuDx[2], 100);
    EXPECT_EQ(e.XiazhuSum, 200);
    EXPECT_EQ(e.XiazhuNum[1], 0);
    // Item winnings are the stake times the 波色 odds over 100, in integer arithmetic.
    EXPECT_EQ(e.JiangjinNumBs[1], 100 * st.odds.peilv[RowBs] / 100);

    // The second posting ticks Meima, so its bets count through the Tema row instead of the item
    // rows.
    st.sel.bolSltBs[1] = true;
    st.sel.bolSltDx[2] = true;
    st.bolMeima = true;
    st.entry.Jine = 100;
    setDivisors(st);
    ASSERT_TRUE(Addict(ledger, kMorning.addSecs(1)));
    EXPECT_EQ(e.XiazhuBs[1], 100); // the item rows of the second posting are passed over
    EXPECT_EQ(e.XiazhuDx[2], 100);
    EXPECT_EQ(e.XiazhuNum[1], 200); // red and small, each 100 on number 1
    // The sum adds 17 red numbers and 24 small numbers at 100 each to the first posting's 200.
    EXPECT_EQ(e.XiazhuSum, 200 + 17 * 100 + 24 * 100);
    // 49 under Ign49: the small item and the spread small bet are not in play;
    // the red item keeps its stake.
    EXPECT_EQ(e.Xiazhu49, 100 + 2400);
}

} // namespace

// Each 红波 posting of 2 000 000 000 with "每码" puts that amount on each of
// the 17 red numbers. The colour's total keeps its true value past 32 bits, and
// a posting that would take a total past what the board shows is refused and
// stores nothing.
TEST_F(ColourRangePostingTest, LargePostingsKeepTrueTotalsUpToTheirLimit)
{
    check1Click(ledger, true);
    // Each posting adds 17 × 2e9 = 3.4e10 to the red total, already beyond the 32-bit range after
    // one posting.
    const double perPosting = 17 * 2e9;
    int stored = 0;
    // Keeps posting 红 with 2e9 until the first refusal prompt, capped at 40 attempts.
    while (stored < 40) {
        itemMouseUp(ledger, BoardItem::Bs, 1, Qt::LeftButton);
        cmdNumOKClick(ledger, QStringLiteral("2000000000"));
        cmdNumOKLostFocus(ledger);
        if (!prompter.messages.empty())
            break;
        ++stored;
        // After each accepted posting, the red total equals the exact count of postings times
        // 3.4e10.
        ASSERT_EQ(st.totals.JineBs[1], std::int64_t(stored * perPosting)) << stored;
    }
    EXPECT_EQ(stored, int(kMaxStakeTotal / perPosting)); // 29
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "下注金额超出范围，请重新输入。");
    // The refused posting stores no Bose or XiaZu row and leaves the totals at the last accepted
    // value.
    EXPECT_EQ(count("Bose"), stored);
    EXPECT_EQ(count("XiaZu"), stored);
    EXPECT_EQ(st.totals.JineBs[1], std::int64_t(stored * perPosting));
    // Number 1's total grows by 2e9 per accepted posting.
    EXPECT_EQ(st.totals.JineNum[1], stored * 2e9);
}
