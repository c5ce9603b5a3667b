/*
 * Tests the combination picks: zuheSet's number set for each box with and without Ign49, the box
 * captions, and ZuhePicker's or and and modes. Command8Click is tested for merging a confirmed
 * pick into the board's selection. The pick is supplied as a callback returning an optional
 * NumberSet, where an empty optional stands for a cancel.
 */
#include "LedgerFixture.h"

#include "entry/Board.h"
#include "entry/zuhe/Zuhe.h"

using namespace ost;
using namespace ost::test;

namespace {

using Numbers = std::vector<int>;

// Lists the true slots from 1 to 49 in ascending order; slot 0 is never read.
Numbers listOf(const NumberSet& s)
{
    Numbers out;
    for (int n = 1; n <= 49; ++n)
        if (s[std::size_t(n)])
            out.push_back(n);
    return out;
}

// Inclusive at both ends: range(1, 47, 2) gives 1, 3, …, 47.
Numbers range(int from, int to, int step = 1)
{
    Numbers out;
    for (int n = from; n <= to; n += step)
        out.push_back(n);
    return out;
}

const ZuheBox kRed{ZuheGroup::Red}, kOdd{ZuheGroup::Odd}, kBig{ZuheGroup::Big};
const Numbers kRedOdd = {1, 7, 13, 19, 23, 29, 35, 45};

TEST(ZuheSet, NumbersOfEachBox)
{
    struct Case {
        ZuheBox box;
        bool ign49;
        Numbers want;
    };
    // In these cases Ign49 drops 49 only from the big and odd sets; the zodiac, tail, head, HeDan
    // and colour sets keep it. Tail 0 is 10, 20, 30, 40 and Head 0 is 1 to 9.
    const Case cases[] = {
        {{ZuheGroup::Zodiac, 1}, true, {1, 13, 25, 37, 49}},
        {{ZuheGroup::Zodiac, 12}, false, {12, 24, 36, 48}},
        {{ZuheGroup::Tail, 9}, true, {9, 19, 29, 39, 49}},
        {{ZuheGroup::Tail, 0}, false, {10, 20, 30, 40}},
        {{ZuheGroup::Head, 4}, true, range(40, 49)},
        {{ZuheGroup::Head, 0}, false, range(1, 9)},
        {{ZuheGroup::Head, 2}, false, range(20, 29)},
        {kBig, true, range(25, 48)},
        {kBig, false, range(25, 49)},
        {{ZuheGroup::Small}, true, range(1, 24)},
        {kOdd, true, range(1, 47, 2)},
        {kOdd, false, range(1, 49, 2)},
        {{ZuheGroup::Even}, false, range(2, 48, 2)},
        {{ZuheGroup::HeDan}, true, {1, 3, 5, 7, 9, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 30, 32, 34, 36, 38, 41, 43, 45, 47, 49}},
        {{ZuheGroup::HeShuang}, false, {2, 4, 6, 8, 11, 13, 15, 17, 19, 20, 22, 24, 26, 28, 31, 33, 35, 37, 39, 40, 42, 44, 46, 48}},
        {kRed, true, {1, 2, 7, 8, 12, 13, 18, 19, 23, 24, 29, 30, 34, 35, 40, 45, 46}},
        {{ZuheGroup::Green}, true, {5, 6, 11, 16, 17, 21, 22, 27, 28, 32, 33, 38, 39, 43, 44, 49}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.box.group) << "/" << c.box.index << " ign49 " << c.ign49);
        EXPECT_EQ(listOf(zuheSet(c.box, c.ign49)), c.want);
    }
    // 36 boxes in all, and captions use the names built for the given year: position 1 is "鼠".
    EXPECT_EQ(zuheBoxes().size(), 36u);
    const std::array<QString, 13> names = buildSxNames(2008);
    EXPECT_EQ(zuheCaption({ZuheGroup::Zodiac, 1}, names), "鼠");
    EXPECT_EQ(zuheCaption({ZuheGroup::Tail, 0}, names), "0尾");
    EXPECT_EQ(zuheCaption({ZuheGroup::Head, 4}, names), "4头");
}

TEST(ZuhePicker, OrModeAddsAndRemovesWholeSets)
{
    // The constructor flag acts as Ign49 here: big gives 25 to 48 with true and 25 to 49 with
    // false.
    ZuhePicker p(true);
    p.click(kRed, true);
    p.click(kOdd, true);
    Numbers want = range(1, 47, 2);
    for (int n : {2, 8, 12, 18, 24, 30, 34, 40, 46})
        want.push_back(n);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listOf(p.picked()), want);

    // In or mode, unticking a box removes its whole set, even numbers that the ticked odd box also
    // covers.
    p.click(kRed, false); // the red odd numbers go as well
    Numbers oddNotRed;
    for (int n : range(1, 47, 2))
        if (colourOf(n) != 0)
            oddNotRed.push_back(n);
    EXPECT_EQ(listOf(p.picked()), oddNotRed);
    EXPECT_FALSE(p.isTicked(kRed));
    EXPECT_TRUE(p.isTicked(kOdd));
}

TEST(ZuhePicker, AndModeNarrowsFromThePreviousStep)
{
    ZuhePicker p(true);
    p.setAndMode(true);
    p.click(kRed, true);
    p.click(kOdd, true);
    EXPECT_EQ(listOf(p.picked()), kRedOdd);

    // In and mode, unticking odd empties the set, and later and steps stay empty because they
    // narrow from it; clearAll unticks every box but keeps the mode.
    p.click(kOdd, false); // empties the set, and every later step with it
    EXPECT_TRUE(listOf(p.picked()).empty());
    p.click(kBig, true);
    EXPECT_TRUE(listOf(p.picked()).empty());

    p.clearAll();
    EXPECT_FALSE(p.isTicked(kBig));
    EXPECT_TRUE(p.andMode());
    p.click(kBig, true);
    EXPECT_EQ(listOf(p.picked()), range(25, 48));
}

// The first "and" step after "or" steps starts from the base set.
TEST(ZuhePicker, AndAfterOrStartsFromEveryNumber)
{
    ZuhePicker p(false);
    p.click(kRed, true);
    p.click({ZuheGroup::Tail, 3}, true);
    p.setAndMode(true);
    // Red plus tail 3 gives 20 numbers; switching to and mode leaves them as they are, and the
    // first and step intersects big with all 49, not with those 20.
    EXPECT_EQ(listOf(p.picked()).size(), 20u); // switching changes nothing
    p.click(kBig, true);
    EXPECT_EQ(listOf(p.picked()), range(25, 49));
}

class ZuheSelectTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }
};

TEST_F(ZuheSelectTest, ConfirmedPickJoinsTheSelectionOnce)
{
    lblNumMouseUp(ledger, 7, Qt::LeftButton);
    lblNumMouseUp(ledger, 2, Qt::LeftButton);
    // bolQueren is set to show that a confirmed pick clears it.
    st.entry.bolQueren = true;
    NumberSet pick{};
    for (int n : kRedOdd)
        pick[std::size_t(n)] = true;
    Command8Click(ledger, [&] { return std::optional<NumberSet>(pick); });

    EXPECT_FALSE(st.entry.bolQueren);
    // 7 is already selected and is also in the pick, so 2 plus the eight red odd numbers make 9.
    EXPECT_EQ(st.sel.nSltNum, 9);
    for (int n : kRedOdd) {
        EXPECT_TRUE(st.sel.bolSltNum[std::size_t(n)]) << n;
        EXPECT_TRUE(st.sel.marks.chkNum[std::size_t(n)]) << n;
    }
    EXPECT_TRUE(st.sel.bolSltNum[2]);
    EXPECT_EQ(st.sel.strXuanzhe, xuanzheText(st));
}

TEST_F(ZuheSelectTest, CancelOrNoCustomerLeavesTheBoardAlone)
{
    lblNumMouseUp(ledger, 7, Qt::LeftButton);
    // An empty optional is a cancel; then, with no customer, even a full pick is ignored.
    Command8Click(ledger, [] { return std::optional<NumberSet>(); });
    EXPECT_EQ(st.sel.nSltNum, 1);

    st.CusName.clear();
    NumberSet all{};
    all.fill(true);
    Command8Click(ledger, [&] { return std::optional<NumberSet>(all); });
    EXPECT_EQ(st.sel.nSltNum, 1);
    EXPECT_FALSE(st.sel.bolSltNum[8]);
}

} // namespace
