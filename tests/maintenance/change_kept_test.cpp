// A posting is changed as it was made, from what is kept with it: where two
// ways of making it store the same rows at one amount and other rows at
// another, where a lay-off or a row no entry path stores shares its second,
// and where the same posting is made several times within one second.

#include "ReplayBook.h"

#include "posting/Paoshou.h"

using namespace ost;
using namespace ost::test;

namespace {

// Posts the selection at the first amount, changes it through the others in
// turn (by the picked posting's command), and posts it afresh at the last:
// the two books' rows, what is kept of them among them.
void expectChangedAsMadeAfresh(Book& book, const Entry& e, const std::function<void(Selection&)>& select,
                               const std::vector<int>& amounts, const std::function<void()>& before = [] {})
{
    book.clear();
    before();
    ASSERT_TRUE(book.post(e, select, amounts.front()));
    for (std::size_t i = 1; i < amounts.size(); ++i)
        book.change(amounts[i - 1], amounts[i], true);
    const QStringList changed = book.rows();
    book.clear();
    before();
    ASSERT_TRUE(book.post(e, select, amounts.back()));
    EXPECT_EQ(changed, book.rows());
}

// Makes the book with post(from), changes the amount to `to` by either
// command, and makes it again with post(to): the two books' rows, what is kept
// of the postings among them, are the same. The changed rows.
QStringList changedAsPostedAfresh(Book& book, const std::function<void(int)>& post, int from, int to, bool picked)
{
    post(from);
    book.change(from, to, picked);
    const QStringList changed = book.rows();
    post(to);
    EXPECT_EQ(changed, book.rows());
    return changed;
}

// Ways that store the same rows at one amount: a menu posting of numbers
// without the box "每码" stores at 0 what the keypad stores; the menu's
// divisors of 波色单双 and 波色大小 (left by the last keypad confirm) all
// store 0 at 0; zodiacs by the menu without the box store at 100 what the
// keypad does, and at 30 what it does not. Each is changed as it was made.
TEST(ChangeMakesThePostingAgain, WaysThatStoreTheSameRowsAtOneAmount)
{
    Book book;
    Entry menu;
    menu.path = Path::Menu;
    menu.meima = false;
    SCOPED_TRACE("码5 12 30");
    expectChangedAsMadeAfresh(
        book, menu, [](Selection& s) { s.bolSltNum[5] = s.bolSltNum[12] = s.bolSltNum[30] = true; }, {100, 0, 100});
    for (const bool bsds : {true, false}) {
        SCOPED_TRACE(bsds ? "红单 蓝双, 3 items counted" : "红小 绿大, 3 items counted");
        Entry colour = menu;
        colour.sanlie = true;
        expectChangedAsMadeAfresh(
            book, colour,
            [bsds](Selection& s) {
                if (bsds)
                    s.bolSltBsds[1] = s.bolSltBsds[4] = true;
                else
                    s.bolSltBsdx[2] = s.bolSltBsdx[6] = true;
            },
            {100, 0, 100}, [&] { book.st.entry.divisors.nBsds = book.st.entry.divisors.nBsdx = 3; });
    }
    SCOPED_TRACE("生肖 3 5");
    expectChangedAsMadeAfresh(book, menu, [](Selection& s) { s.bolSltSx[3] = s.bolSltSx[5] = true; }, {100, 30});
}

// A customer's lay-off (booked to the current customer) and his posting of
// two numbers without the box "每码", within one second: the posting holds
// what it holds posted at the new amount, the lay-off's rows keep theirs.
TEST(ChangeMakesThePostingAgain, ALayOffInTheSameSecondDecidesNothing)
{
    Book book;
    Entry e;
    e.meima = false;
    const auto post = [&](int amount) {
        book.clear();
        book.enter(e);
        book.st.exp = Exposure{};
        book.st.exp.ChaoXian[9] = -1;
        book.st.exp.MaiJinE[9] = -70;
        ASSERT_TRUE(Paoshou(book.ledger, kWhen));
        ASSERT_TRUE(book.post(e, [](Selection& s) { s.bolSltNum[5] = s.bolSltNum[12] = true; }, amount));
    };
    EXPECT_TRUE(changedAsPostedAfresh(book, post, 100, 200, false).join(u'\n').contains("num5=100 num12=100"));
}

// The same amount-menu posting made three times within one second (numbers 7
// and 49, 红单, 绿大 and a pick of five zodiacs, without the box "每码"):
// each is changed as it was made.
TEST(ChangeMakesThePostingAgain, TheSamePostingThreeTimesInOneSecond)
{
    Book book;
    Entry menu;
    menu.path = Path::Menu;
    menu.meima = false;
    const auto select = [](Selection& s) {
        s.bolSltNum[7] = s.bolSltNum[49] = true;
        s.bolSltBsds[1] = s.bolSltBsdx[6] = true;
        s.bolSltDuoXiao[5] = true;
        s.DuoXiaoSx[5] = {0, 1, 3, 5, 7, 9};
    };
    const auto post = [&](int amount) {
        book.clear();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(book.post(menu, select, amount));
    };
    changedAsPostedAfresh(book, post, 100, 200, true);
}

// A row that no entry path stores in the customer's second: the postings
// kept with their rows are changed as they were made. A stake row of its own
// (no journal row names it) keeps its cells; a journal row of the old amount
// among such rows, which nothing can make again, refuses the whole change,
// named, with nothing written.
TEST(ChangeMakesThePostingAgain, ARowNoPathStoresBesideThePostings)
{
    Book book;
    Entry e;
    e.meixiang = true;
    e.meima = false;
    const auto pair = [](Selection& s) { s.bolSltBs[1] = s.bolSltBs[2] = true; };
    const auto post = [&](int amount, bool foreignJournal) {
        book.clear();
        ASSERT_TRUE(book.post(e, pair, amount));
        ASSERT_TRUE(appendRow(book.store.main(), "Daxiao",
                              {{"Time", kWhenText}, {"Name", "Ann"}, {"Dx1", 100}, {"Peilv", 198}}));
        if (foreignJournal) {
            ASSERT_TRUE(appendRow(book.store.main(), "XiaZu",
                                  {{"Time", kWhenText}, {"Name", "Ann"}, {"Bet", "码9"}, {"bolTm", 1}, {"Money", "100"}}));
            ASSERT_TRUE(appendRow(book.store.main(), "Tema",
                                  {{"Time", kWhenText}, {"Name", "Ann"}, {"Type", 0}, {"num9", 37}}));
        }
        ASSERT_TRUE(book.ledger.mirror().load(book.store.main()));
    };

    post(100, false);
    book.change(100, 80, true);
    const QStringList changed = book.rows();
    post(80, false);
    EXPECT_EQ(changed, book.rows());
    EXPECT_TRUE(changed.join(u'\n').contains("Bs1=40 Bs2=40"));

    post(100, true);
    const QStringList before = book.rows();
    book.prompter.messages.clear();
    book.change(100, 80, true);
    EXPECT_EQ(book.rows(), before);
    ASSERT_EQ(book.prompter.messages.size(), 1u);
    const QString message = book.prompter.lastMessage();
    EXPECT_TRUE(message.startsWith("修改投注记录失败，数据未作改动。")) << message.toStdString();
    for (const char* part : {"2024-05-01 09:30:00", "Ann", "码9", "请删除这笔投注"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(part))) << part << " " << message.toStdString();
}

// A kept posting whose rows another program partly removed (its 红波 row)
// binds none of them, those it found first given back: the posting after it
// in the same second is still found and changed as it was made, the first
// one's rows, of another amount, keep theirs, and what was kept of the first
// one, which no longer says how its rows were made, goes with the change.
TEST(ChangeMakesThePostingAgain, AKeptPostingWithoutAllItsRowsLeavesTheNextOneFound)
{
    Book book;
    Entry unticked;
    unticked.meima = false;
    const auto post = [&](int second) {
        book.clear();
        ASSERT_TRUE(book.post(unticked, [](Selection& s) { s.bolSltNum[3] = s.bolSltBs[1] = true; }, 50));
        ASSERT_TRUE(book.post(unticked, [](Selection& s) { s.bolSltNum[5] = s.bolSltNum[12] = true; }, second));
        ASSERT_TRUE(exec(book.store.main(), "DELETE FROM Bose WHERE Bs1 = 50"));
        ASSERT_TRUE(book.ledger.mirror().load(book.store.main()));
    };
    post(100);
    book.change(100, 200, false);
    const QStringList changed = book.rows();
    EXPECT_TRUE(changed.join(u'\n').contains("num5=100 num12=100"));
    post(200);
    ASSERT_TRUE(exec(book.store.main(), "DELETE FROM KeptPostings WHERE Posting LIKE '%\"amount\":50,%'"));
    EXPECT_EQ(changed, book.rows());
}

} // namespace
