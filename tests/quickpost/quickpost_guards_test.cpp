// What the amount menu's posting leaves behind and what it refuses: the
// selection cleared and its text kept, an entry outside the menu, a posting
// without a current customer and one that cannot be stored.

#include "QuickPostFixture.h"

#include "entry/Board.h"
#include "entry/FillSheet.h"
#include "entry/Keypad.h"

using namespace ost;
using namespace ost::test;

namespace {

TEST_F(QuickPost, AnEntryOutsideTheMenuPostsNothing)
{
    st.sel.bolSltNum[5] = true;
    EXPECT_FALSE(post(33));
    EXPECT_FALSE(post(-1));
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    EXPECT_TRUE(st.sel.bolSltNum[5]);
}

TEST_F(QuickPost, ThePostingClearsTheSelectionButLeavesItsText)
{
    st.sel.bolSltNum[6] = true;
    st.sel.bolSltSx[3] = true;
    st.sel.marks.lblSx[3] = true;
    st.sel.strXuanzhe = QStringLiteral(" 6 x");
    st.entry.Text2 = QStringLiteral("77");
    const int computations = view.computations, lists = view.postingLists;
    ASSERT_TRUE(post(k100));
    EXPECT_FALSE(st.sel.bolSltNum[6]);
    EXPECT_FALSE(st.sel.bolSltSx[3]);
    EXPECT_FALSE(st.sel.marks.lblSx[3]);
    EXPECT_EQ(st.sel.strXuanzhe, " 6 x");
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_EQ(st.entry.Jine, 0);
    EXPECT_EQ(view.totals, 1);
    EXPECT_EQ(view.computations, computations + 1);
    EXPECT_EQ(view.postingLists, lists + 1);
}

// Once the fill-in sheet has posted with its own boxes, the menu posts with the
// main window's boxes as they show.
TEST_F(QuickPost, AfterTheSheetTheMenuPostsWithTheMainWindowsBoxes)
{
    entryLoad(st); // "每码" ticked, "集合散列" not, as the window starts
    FillSheet sheet;
    sheet.meima = false;
    sheet.sanlie = true;
    sheet.num[1] = QStringLiteral("10");
    fillSheetConfirm(ledger, sheet, kMorning);
    st.sel.bolSltBs[1] = true;
    ASSERT_TRUE(post(k100, kMorning.addSecs(1)));
    const QSqlRecord last = rows("XiaZu").back();
    EXPECT_EQ(last.value("Bet").toString(), "红波");
    EXPECT_EQ(last.value("Meima").toString(), "是");
    EXPECT_EQ(last.value("Sanlie").toString(), "否");
}

// A bet without a customer of the register would never be settled: the menu
// stores nothing, asks for a customer and keeps the selection.
TEST_F(QuickPost, WithoutACurrentCustomerNothingIsStored)
{
    st.CusName.clear();
    st.sel.bolSltNum[6] = true;
    EXPECT_FALSE(post(k100));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "请选择一个用户");
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    EXPECT_TRUE(st.sel.bolSltNum[6]);
}

// Whichever right click opens the menu, the text still shows the posted
// selection once the menu has posted; a dismissed menu shows the selection.
TEST_F(QuickPost, TheSelectionTextShowsThePostedSelectionAfterTheMenu)
{
    struct Case {
        const char* name;
        std::function<void()> rightClick;
        QString posted;
    };
    const std::vector<Case> cases = {
        {"number tile", [&] { lblNumMouseUp(ledger, 5, Qt::RightButton); }, " 5"},
        {"item after a selection",
         [&] {
             lblNumMouseUp(ledger, 5, Qt::LeftButton);
             lblNumMouseUp(ledger, 9, Qt::LeftButton);
             itemMouseUp(ledger, BoardItem::Sx, 1, Qt::LeftButton);
             itemMouseUp(ledger, BoardItem::Dx, 1, Qt::RightButton);
         },
         " 5 9 鼠 大"},
        {"the label 平特肖",
         [&] {
             lblNumMouseUp(ledger, 7, Qt::LeftButton);
             lblPtXiaoMouseUp(ledger, Qt::RightButton);
         },
         " 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command7Click(ledger);
        view.onAmountMenu = [&] { ASSERT_TRUE(post(k100)); };
        c.rightClick();
        EXPECT_EQ(st.sel.strXuanzhe, c.posted);
        EXPECT_FALSE(st.sel.bolSltNum[5]);

        Command7Click(ledger);
        view.onAmountMenu = nullptr; // dismissed
        c.rightClick();
        EXPECT_EQ(st.sel.strXuanzhe, c.posted);
        EXPECT_TRUE(st.sel.bolSltNum[c.posted == " 7" ? 7 : 5]);
    }
}

// A row that cannot be stored leaves nothing: no row, no total, no mirror row;
// the operator is told and the selection stays for another try.
TEST_F(QuickPost, APostingThatCannotBeStoredLeavesNothing)
{
    ASSERT_TRUE(exec(store.main(), "CREATE TRIGGER refuse BEFORE INSERT ON Hedanshuang "
                                       "BEGIN SELECT RAISE(ABORT, 'full'); END"));
    st.sel.bolSltNum[6] = true;
    st.sel.bolSltDx[1] = true;
    st.entry.Jine = 35;
    EXPECT_FALSE(post(k100));

    for (const QString& t : QStringList{"XiaZu", "Tema", "Bose", "Shengxiao", "DxDs", "Daxiao"})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 0u);
    EXPECT_EQ(st.totals.JineNum, RunTotals{}.JineNum);
    EXPECT_EQ(st.totals.JineDx, RunTotals{}.JineDx);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "下注失败");
    EXPECT_TRUE(st.sel.bolSltNum[6]);
    EXPECT_TRUE(st.sel.bolSltDx[1]);
    EXPECT_EQ(st.entry.Jine, 35);
    EXPECT_EQ(view.totals, 0);

    ASSERT_TRUE(exec(store.main(), "DROP TRIGGER refuse"));
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(count("XiaZu"), 2);
    EXPECT_EQ(st.totals.JineNum[6], 100);
}

} // namespace
