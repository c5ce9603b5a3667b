/*
 * Exercises the zodiac picker through lblDuoXiaoMouseUp and lblPtlXiaoMouseUp. Each call gets a
 * PickerRunner callback that acts for the operator on the open picker: it ticks, confirms, cancels
 * or just returns. An accepted pick is written into st.sel: the positions, the caption text, the
 * selected flag, the mark and the selection text. A cancelled or closed picker leaves the kind
 * unselected. linkedOrder is also tested on its own, and the fixture's prompter scripts the
 * answers to the question about a broken chain.
 */
#include "LedgerFixture.h"

#include "entry/zodiac/ZodiacPicker.h"

using namespace ost;
using namespace ost::test;

namespace {

class ZodiacPickerTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // Every test starts with a customer loaded, so left clicks pass the customer check;
        // clearing CusName shows the other path.
        startWith(QStringLiteral("张三"));
    }

    // A runner that ticks the positions in the given order and presses "确定(&K)".
    PickerRunner ticking(std::vector<int> positions, bool* accepted = nullptr)
    {
        // positions is captured by value, so the runner stays usable after ticking() returns;
        // accepted is written only when a pointer is given.
        return [this, positions, accepted](ZodiacPicker& p) {
            ++pickers;
            for (int z : positions)
                p.setTicked(z, true);
            // confirm returns false when the pick is refused, either because the tick count is
            // wrong or because the question was declined; the picker then stays open.
            const bool ok = p.confirm();
            if (accepted)
                *accepted = ok;
        };
    }
    // Concatenates the zodiac names in the order given, which is the form the stored caption text
    // takes.
    QString names(std::initializer_list<int> positions) const
    {
        QString s;
        for (int z : positions)
            s += st.SxName[std::size_t(z)];
        return s;
    }
    // Counts runner calls, which is how many pickers were actually shown; stays 0 when a click
    // opens none.
    int pickers = 0;
};

TEST_F(ZodiacPickerTest, MultiZodiacPickIsKeptInPositionOrder)
{
    // The ticks come in as 4, 1, 3, 2, but the stored positions read 1, 2, 3, 4, so they are kept
    // in position order, not tick order.
    lblDuoXiaoMouseUp(ledger, 4, Qt::LeftButton, ticking({4, 1, 3, 2}));
    EXPECT_EQ(st.sel.DuoXiaoKind, 4);
    // Slot 0 of a position list is unused; the picked positions start at index 1.
    EXPECT_EQ(std::vector<int>(st.sel.DuoXiaoSx[4].begin() + 1, st.sel.DuoXiaoSx[4].begin() + 5),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(st.sel.DuoXiaoBeiZhu[4], names({1, 2, 3, 4}));
    EXPECT_FALSE(st.sel.bolSxCancel);
    EXPECT_TRUE(st.sel.bolSltDuoXiao[4]);
    EXPECT_TRUE(st.sel.marks.lblDuoXiao[4]);
    EXPECT_EQ(st.sel.strXuanzhe, " 4肖");
}

// OK is enabled only when the tick count equals the size: 4 ticks enable it, a fifth disables it,
// and a confirm at 5 ticks is refused and leaves the picker unfinished.
TEST_F(ZodiacPickerTest, ConfirmIsEnabledExactlyAtTheSize)
{
    ZodiacPicker p(ledger, ZodiacPicker::Kind::DuoXiao, 4);
    EXPECT_FALSE(p.okEnabled());
    for (int z : {1, 2, 3, 4})
        p.setTicked(z, true);
    EXPECT_TRUE(p.okEnabled());
    p.setTicked(9, true);
    EXPECT_FALSE(p.okEnabled());
    EXPECT_FALSE(p.confirm());
    EXPECT_FALSE(p.finished());
    p.setTicked(2, false);
    EXPECT_TRUE(p.okEnabled());
    p.clear();
    EXPECT_EQ(p.tickCount(), 0);
    EXPECT_EQ(p.caption(1), st.SxName[1]);
}

TEST_F(ZodiacPickerTest, LinkedOrderFollowsTheRunFromItsFirstPosition)
{
    struct Case {
        std::vector<int> ticked;
        std::vector<int> order;
        bool contiguous;
    };
    // A run that wraps past 12 to 1 counts as contiguous and is listed from its start, so {1, 2,
    // 11, 12} becomes 11, 12, 1, 2; {1, 2, 5} is flagged broken and listed as 5, 1, 2.
    const Case cases[] = {
        {{11, 12, 1}, {11, 12, 1}, true},
        {{12, 1, 2}, {12, 1, 2}, true},
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 11, 12}, {11, 12, 1, 2}, true},
        {{1, 12}, {12, 1}, true},
        {{3, 7}, {3, 7}, false},
        {{1, 2, 5}, {5, 1, 2}, false},
    };
    for (const Case& c : cases) {
        // Thirteen slots, so positions 1 to 12 index directly and slot 0 stays false.
        std::array<bool, 13> ticks{};
        for (int z : c.ticked)
            ticks[std::size_t(z)] = true;
        // The second argument is the number of ticked positions.
        const LinkedOrder o = linkedOrder(ticks, int(c.ticked.size()));
        EXPECT_EQ(std::vector<int>(o.pos.begin() + 1, o.pos.begin() + 1 + c.ticked.size()), c.order);
        EXPECT_EQ(o.contiguous, c.contiguous);
    }
}

TEST_F(ZodiacPickerTest, ContiguousChainIsAcceptedWithoutAQuestion)
{
    lblPtlXiaoMouseUp(ledger, 3, Qt::LeftButton, ticking({12, 1, 2}));
    // 12, 1, 2 wraps and is contiguous, so no question is asked and the tick order is stored.
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(st.sel.PtlKind, 3);
    EXPECT_EQ(std::vector<int>(st.sel.PtlSx[3].begin() + 1, st.sel.PtlSx[3].begin() + 4), (std::vector<int>{12, 1, 2}));
    EXPECT_EQ(st.sel.PtlBeiZhu[3], names({12, 1, 2}));
    EXPECT_TRUE(st.sel.bolSltPtlx[3]);
    EXPECT_EQ(st.sel.strXuanzhe, " 3连肖");
}

TEST_F(ZodiacPickerTest, BrokenChainIsAskedAboutAndStoredAsVisited)
{
    // One scripted yes answers the single question; the broken pick is then stored in
    // linkedOrder's order, 5, 1, 2.
    prompter.confirmations = {true};
    lblPtlXiaoMouseUp(ledger, 3, Qt::LeftButton, ticking({1, 2, 5}));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "生肖并不连续，是否继续？");
    EXPECT_EQ(prompter.questions[0].title, "非连续生肖");
    EXPECT_EQ(std::vector<int>(st.sel.PtlSx[3].begin() + 1, st.sel.PtlSx[3].begin() + 4), (std::vector<int>{5, 1, 2}));
    EXPECT_EQ(st.sel.PtlBeiZhu[3], names({5, 1, 2}));
    EXPECT_TRUE(st.sel.bolSltPtlx[3]);
}

TEST_F(ZodiacPickerTest, DecliningTheQuestionKeepsThePickerOpenWithItsTicks)
{
    // An earlier pick is preloaded so the test can show that a declined question changes nothing;
    // the first answer is no and the second yes, which makes two questions in all.
    st.sel.PtlSx[2] = {0, 4, 5};
    prompter.confirmations = {false, true};
    lblPtlXiaoMouseUp(ledger, 2, Qt::LeftButton, [&](ZodiacPicker& p) {
        p.setTicked(3, true);
        p.setTicked(7, true);
        EXPECT_FALSE(p.confirm());
        EXPECT_FALSE(p.finished());
        EXPECT_TRUE(p.ticked(3) && p.ticked(7));
        // Nothing is stored until the pick is accepted.
        EXPECT_EQ(st.sel.PtlSx[2][1], 4);
        EXPECT_TRUE(p.confirm());
    });
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(st.sel.PtlSx[2][1], 3);
    EXPECT_EQ(st.sel.PtlSx[2][2], 7);
}

TEST_F(ZodiacPickerTest, CancelAndCloseBoxLeaveTheKindUnselected)
{
    // An accepted pick first, then a cancelled and a closed one of the same size.
    lblDuoXiaoMouseUp(ledger, 5, Qt::LeftButton, ticking({1, 2, 3, 4, 5}));
    // A left click on a kind that is already selected unselects it without opening a picker, so
    // the null runner is never called.
    lblDuoXiaoMouseUp(ledger, 5, Qt::LeftButton, nullptr); // unselects, no picker
    EXPECT_FALSE(st.sel.bolSltDuoXiao[5]);
    EXPECT_EQ(pickers, 1);

    // Two ways to end without a confirm: an explicit cancel, and a runner that simply returns,
    // which stands for the close box.
    const std::pair<const char*, PickerRunner> ends[] = {
        {"取消", [](ZodiacPicker& p) { p.setTicked(6, true); p.cancel(); }},
        {"close box", [](ZodiacPicker& p) { p.setTicked(6, true); }},
    };
    for (const auto& [name, run] : ends) {
        SCOPED_TRACE(name);
        // Set before each run so the cancel can be seen clearing the caption text.
        st.sel.DuoXiaoBeiZhu[5] = QStringLiteral("earlier");
        lblDuoXiaoMouseUp(ledger, 5, Qt::LeftButton, run);
        EXPECT_TRUE(st.sel.bolSxCancel);
        EXPECT_FALSE(st.sel.bolSltDuoXiao[5]);
        EXPECT_FALSE(st.sel.marks.lblDuoXiao[5]);
        EXPECT_TRUE(st.sel.DuoXiaoBeiZhu[5].isEmpty());
        EXPECT_EQ(st.sel.DuoXiaoSx[5][1], 1); // the earlier pick's positions stay
    }
}

// A new picker starts with no ticks even after an earlier pick, and its size follows the clicked
// kind: 6 here, 4 before.
TEST_F(ZodiacPickerTest, EveryUseStartsUnticked)
{
    lblDuoXiaoMouseUp(ledger, 4, Qt::LeftButton, ticking({1, 2, 3, 4}));
    lblDuoXiaoMouseUp(ledger, 6, Qt::LeftButton, [](ZodiacPicker& p) {
        EXPECT_EQ(p.tickCount(), 0);
        EXPECT_FALSE(p.okEnabled());
        EXPECT_EQ(p.size(), 6);
    });
    EXPECT_EQ(st.sel.DuoXiaoKind, 6);
}

TEST_F(ZodiacPickerTest, LeftClickWithoutACustomerAsksForOne)
{
    // With no customer, a left click shows the message and opens no picker.
    st.CusName.clear();
    lblPtlXiaoMouseUp(ledger, 2, Qt::LeftButton, ticking({1, 2}));
    EXPECT_EQ(pickers, 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
    EXPECT_EQ(prompter.messages[0].title, "用户选择");
    EXPECT_FALSE(st.sel.bolSltPtlx[2]);
}

TEST_F(ZodiacPickerTest, RightClickPicksThenOpensTheAmountMenu)
{
    // A right click skips the customer check; once a pick is accepted, the amount menu opens with
    // the kind already selected, which onAmountMenu reads.
    st.CusName.clear(); // no customer check on this path
    bool selectedInMenu = false;
    view.onAmountMenu = [&] { selectedInMenu = st.sel.bolSltDuoXiao[6]; };
    lblDuoXiaoMouseUp(ledger, 6, Qt::RightButton, ticking({1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(view.amountMenus, 1);
    EXPECT_TRUE(selectedInMenu);
    EXPECT_EQ(st.sel.DuoXiaoBeiZhu[6], names({1, 3, 5, 7, 9, 11}));

    // A cancelled right-click pick opens no amount menu, so the count stays at 1.
    lblDuoXiaoMouseUp(ledger, 4, Qt::RightButton, [](ZodiacPicker& p) { p.cancel(); });
    EXPECT_EQ(view.amountMenus, 1);
    EXPECT_FALSE(st.sel.bolSltDuoXiao[4]);
}

// A multi-zodiac index of 3 and a linked-zodiac index of 5 open no picker.
TEST_F(ZodiacPickerTest, IndexesOutsideTheKindAreIgnored)
{
    lblDuoXiaoMouseUp(ledger, 3, Qt::LeftButton, ticking({1, 2, 3}));
    lblPtlXiaoMouseUp(ledger, 5, Qt::LeftButton, ticking({1, 2, 3, 4, 5}));
    EXPECT_EQ(pickers, 0);
}

} // namespace
