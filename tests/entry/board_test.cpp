/*
 * Tests the selection board's click handlers against a ledger whose customer is already chosen.
 * Each test calls the free handler functions with the fixture's ledger. It then checks the
 * selection state in st.sel: the per-item flags, the label marks, the number count nSltNum and the
 * selection text strXuanzhe. It also checks the view's menu counters and the prompter's messages.
 * Left clicks toggle a number or item, right clicks select and open the amount menu, Command6Click
 * inverts the numbers, Command7Click clears the selection and its text, and bolSltQing clears
 * picks and stake while leaving the text.
 */
#include "LedgerFixture.h"

#include "entry/Board.h"
#include "posting/Addict.h"

using namespace ost;
using namespace ost::test;

namespace {

// Fixture that starts every test with customer 张三, so clicks pass the customer check unless a test
// clears the name.
class BoardTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        // The base setup runs before the customer is chosen.
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }
    // Helper for a left-button mouse-up on number n's label.
    void left(int n) { lblNumMouseUp(ledger, n, Qt::LeftButton); }
    // Helper for a left-button mouse-up on item i of a board item kind.
    void item(BoardItem i, int index) { itemMouseUp(ledger, i, index, Qt::LeftButton); }
};

// Without a customer, an item click prompts once and selects nothing. A number click, or inverting
// all numbers, is ignored without a further message.
TEST_F(BoardTest, WithoutACustomerItemLabelsAskForOneAndNumbersIgnoreTheClick)
{
    // An empty customer name is what the handlers treat as no customer.
    st.CusName.clear();
    item(BoardItem::Dx, 1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
    EXPECT_EQ(prompter.messages[0].title, "用户选择");
    EXPECT_FALSE(st.sel.bolSltDx[1]);
    EXPECT_FALSE(st.sel.marks.lblDx[1]);

    // The message count is checked again below: neither the number click nor Command6Click adds a
    // prompt.
    left(7);
    Command6Click(ledger);
    EXPECT_FALSE(st.sel.bolSltNum[7]);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

// A second left click on the same number or item reverses the first, updating the flag, the mark,
// the count and the text together.
TEST_F(BoardTest, ClickingTwiceUndoesTheToggle)
{
    left(8);
    left(20);
    EXPECT_EQ(st.sel.nSltNum, 2);
    EXPECT_TRUE(st.sel.marks.chkNum[20]);
    // Numbers appear in the text in click order, each preceded by one space.
    EXPECT_EQ(st.sel.strXuanzhe, " 8 20");
    // Unclicking 20 removes it from the count, the flag, the check mark and the text. Only " 8" is
    // left.
    left(20);
    EXPECT_EQ(st.sel.nSltNum, 1);
    EXPECT_FALSE(st.sel.bolSltNum[20]);
    EXPECT_FALSE(st.sel.marks.chkNum[20]);
    EXPECT_EQ(st.sel.strXuanzhe, " 8");

    // Items toggle the same way, with the flag and the label mark always changing as a pair.
    item(BoardItem::Bsds, 3);
    EXPECT_TRUE(st.sel.bolSltBsds[3] && st.sel.marks.lblBsds[3]);
    item(BoardItem::Bsds, 3);
    EXPECT_FALSE(st.sel.bolSltBsds[3] || st.sel.marks.lblBsds[3]);
}

// Number indices 0, 50, 56 and -1 lie outside 1–49. Together with Bs index 4 and Dx index 0, none
// of these clicks, under either button, selects, opens a menu or prompts.
TEST_F(BoardTest, TotalLabelsChangeNothing)
{
    for (int index : {0, 50, 56, -1})
        for (auto button : {Qt::LeftButton, Qt::RightButton})
            lblNumMouseUp(ledger, index, button);
    itemMouseUp(ledger, BoardItem::Bs, 4, Qt::LeftButton);
    itemMouseUp(ledger, BoardItem::Dx, 0, Qt::RightButton);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_EQ(view.amountMenus, 0);
    EXPECT_EQ(view.selections, 0);
    EXPECT_TRUE(prompter.messages.empty());
}

// The selection text is rebuilt in a fixed kind order, not in click order. The second case clicks
// Sx, BsDx, DxDs, HeDs, Ds, Dx, Bsds but reads " 鼠 红单 绿大 大双 大 双 和单", with Bsds before BsDx.
TEST_F(BoardTest, SelectionTextLists)
{
    struct Case {
        std::function<void()> select;
        QString text;
    };
    const Case cases[] = {
        {[&] { left(5); left(12); item(BoardItem::Bs, 1); }, " 5 12 红"},
        {[&] {
             item(BoardItem::Sx, 1);
             item(BoardItem::BsDx, 6);
             item(BoardItem::DxDs, 2);
             item(BoardItem::HeDs, 1);
             item(BoardItem::Ds, 2);
             item(BoardItem::Dx, 1);
             item(BoardItem::Bsds, 1);
         },
         " 鼠 红单 绿大 大双 大 双 和单"},
        {[&] {
             // Flags set directly, without a click, still reach the text once the next click
             // rebuilds it: " 绿 6肖 2连肖".
             st.sel.bolSltDuoXiao[6] = true;
             st.sel.bolSltPtlx[2] = true;
             item(BoardItem::Bs, 3);
         },
         " 绿 6肖 2连肖"},
    };
    for (const auto& c : cases) {
        // Clearing first keeps each case free of the previous case's picks.
        Command7Click(ledger);
        c.select();
        EXPECT_EQ(st.sel.strXuanzhe, c.text);
        // xuanzheText computes the same text from the state alone, so the stored text and the
        // rebuilt one must agree.
        EXPECT_EQ(xuanzheText(st), c.text);
    }
}

// Choosing 平特肖 discards the numbers and colours shown before it and keeps only its own caption and
// the 连肖 picks.
TEST_F(BoardTest, AnyPositionZodiacReplacesTheTextBeforeIt)
{
    // With no onPtxMenu handler, the menu opens and closes with no zodiac chosen. The text and
    // caption become the bare prefix and the label is marked.
    lblPtxMouseUp(ledger, Qt::RightButton); // menu closed without a choice
    EXPECT_EQ(view.ptxMenus, 1);
    EXPECT_EQ(st.sel.strXuanzhe, "平特肖-");
    EXPECT_EQ(st.sel.ptxCaption, "平特肖-");
    EXPECT_TRUE(st.sel.marks.lblPtx);

    // Number 3 and 红 are selected here but are missing from the text after the zodiac is chosen
    // below.
    left(3);
    item(BoardItem::Bs, 1);
    st.sel.bolSltPtlx[3] = true;
    // The handler runs while the menu is open and simulates picking zodiac 1, shown as 鼠.
    view.onPtxMenu = [&] { mnuPtxClick(ledger, 1); };
    lblPtxMouseUp(ledger, Qt::RightButton);
    EXPECT_EQ(st.sel.PtxIdx, 1);
    EXPECT_EQ(st.sel.strXuanzhe, "平特肖-鼠 3连肖");
    EXPECT_EQ(st.sel.ptxCaption, "平特肖-鼠 3连肖");

    // A left click unselects 平特肖 and removes its mark, but the caption is left as it was.
    lblPtxMouseUp(ledger, Qt::LeftButton);
    EXPECT_FALSE(st.sel.bolSltPtx);
    EXPECT_FALSE(st.sel.marks.lblPtx);
    EXPECT_EQ(st.sel.ptxCaption, "平特肖-鼠 3连肖"); // until a posting resets it
}

// A right click selects without toggling and opens the amount menu each time. This path skips the
// customer prompt.
TEST_F(BoardTest, RightClickSelectsAndOpensTheAmountMenu)
{
    st.CusName.clear(); // no customer test on this path
    // Three right clicks on the board open three amount menus, but number 9 is counted once.
    lblNumMouseUp(ledger, 9, Qt::RightButton);
    lblNumMouseUp(ledger, 9, Qt::RightButton); // stays selected, counted once
    itemMouseUp(ledger, BoardItem::HeDs, 2, Qt::RightButton);
    EXPECT_EQ(view.amountMenus, 3);
    EXPECT_TRUE(st.sel.bolSltNum[9]);
    EXPECT_EQ(st.sel.nSltNum, 1);
    EXPECT_TRUE(st.sel.marks.chkNum[9]);
    EXPECT_TRUE(st.sel.bolSltHeds[2]);
    EXPECT_EQ(st.sel.strXuanzhe, " 9 和双");
    EXPECT_TRUE(prompter.messages.empty());

    // What the menu posts and clears is not shown again after it closes.
    view.onAmountMenu = [&] { Command7Click(ledger); };
    // The right click opens the amount menu, the handler clears the selection, and the text is
    // shown empty.
    lblPtXiaoMouseUp(ledger, Qt::RightButton);
    EXPECT_EQ(st.sel.strXuanzhe, "");
    // The menu count goes from 3 to 4 across both clicks on lblPtXiao. The left click adds no
    // amount menu.
    lblPtXiaoMouseUp(ledger, Qt::LeftButton);
    EXPECT_EQ(view.amountMenus, 4);
}

// Command6Click flips every number from 1 to 49, so two picked numbers become 47.
TEST_F(BoardTest, AllNumbersInvertsEveryNumber)
{
    left(3);
    left(4);
    Command6Click(ledger);
    EXPECT_EQ(st.sel.nSltNum, 47);
    EXPECT_FALSE(st.sel.bolSltNum[3] || st.sel.bolSltNum[4]);
    EXPECT_TRUE(st.sel.bolSltNum[1] && st.sel.bolSltNum[49] && st.sel.marks.chkNum[49]);

    // Inverting from a cleared board selects all 49, and inverting again returns to 0 with an
    // empty text.
    Command7Click(ledger);
    Command6Click(ledger);
    EXPECT_EQ(st.sel.nSltNum, 49);
    Command6Click(ledger);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_EQ(st.sel.strXuanzhe, "");
}

// bolSltQing clears the item and number picks, the 平特肖 flag and mark, the stake Jine and Text2. It
// leaves the text, PtxIdx, the PtlSx picks and bolMeixiang.
TEST_F(BoardTest, ClearingKeepsTheZodiacPicksAndEntrySettings)
{
    left(6);
    item(BoardItem::DxDs, 1);
    item(BoardItem::Bsds, 1);
    st.sel.bolSltPtx = true;
    st.sel.PtxIdx = 4;
    st.sel.marks.lblPtx = true;
    st.sel.PtlSx[2] = {0, 1, 2};
    st.entry.Jine = 30;
    st.entry.Text2 = QStringLiteral("30");
    st.entry.bolMeixiang = true;

    bolSltQing(ledger);
    EXPECT_FALSE(st.sel.bolSltNum[6] || st.sel.bolSltDxds[1] || st.sel.bolSltBsds[1]
                 || st.sel.bolSltPtx);
    EXPECT_FALSE(st.sel.marks.lblDxDs[1] || st.sel.marks.lblBsds[1] || st.sel.marks.chkNum[6]
                 || st.sel.marks.lblPtx);
    EXPECT_EQ(st.sel.nSltNum, 0);
    EXPECT_EQ(st.entry.Jine, 0);
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_FALSE(st.sel.strXuanzhe.isEmpty()); // the text stays
    EXPECT_EQ(st.sel.PtxIdx, 4);
    EXPECT_EQ(st.sel.PtlSx[2][2], 2);
    EXPECT_TRUE(st.entry.bolMeixiang);

    // Command7Click, by contrast, clears the text and the picks but leaves the stake text Text2 as
    // it was.
    left(6);
    st.entry.Text2 = QStringLiteral("30");
    Command7Click(ledger);
    EXPECT_TRUE(st.sel.strXuanzhe.isEmpty());
    EXPECT_FALSE(st.sel.bolSltNum[6]);
    EXPECT_EQ(st.entry.Text2, "30");
}

} // namespace
