// Postings with nothing kept of how they were made (a ledger from before, a
// workbook of another ledger): a posting is read back from its rows and
// changed only where every way that stores them stores the same rows at the
// new amount; else the change is refused, named, with nothing written. And
// the answers that are numbers no stake can be.

#include "ReplayBook.h"

#include "entry/FillSheet.h"
#include "model/Numbers.h"
#include "posting/Paoshou.h"
#include "store/Schema.h"

using namespace ost;
using namespace ost::test;

namespace {

// The book's rows without what is kept of its postings.
QStringList rowsWithoutKept(Book& book)
{
    EXPECT_TRUE(exec(book.store.main(), QStringLiteral("DELETE FROM %1").arg(kKeptTable)));
    return book.rows();
}

// Read back where every way agrees: numbers without the box "每码", a zodiac
// under "每项", a lay-off of numbers each of its own amount.
TEST(ChangeReadsBackAPostingNotKept, EveryWayThatStoresItsRowsAgrees)
{
    Book book;
    Entry unticked;
    unticked.meima = false;
    Entry perItem;
    perItem.meixiang = true;
    const Selected numbers{"码5 12", [](Selection& s) { s.bolSltNum[5] = s.bolSltNum[12] = true; }};
    const Selected zodiac{"生肖 4", [](Selection& s) { s.bolSltSx[4] = true; }};
    for (const auto& [selected, e] : {std::pair{numbers, unticked}, std::pair{zodiac, perItem}}) {
        SCOPED_TRACE(selected.name);
        book.clear();
        ASSERT_TRUE(book.post(e, selected.select, 100));
        rowsWithoutKept(book);
        book.change(100, 200, true);
        const QStringList changed = book.rows();
        book.clear();
        ASSERT_TRUE(book.post(e, selected.select, 200));
        EXPECT_EQ(changed, rowsWithoutKept(book));
    }

    book.clear();
    book.st.exp = Exposure{};
    book.st.exp.ChaoXian[5] = book.st.exp.ChaoXian[8] = -1;
    book.st.exp.MaiJinE[5] = -300;
    book.st.exp.MaiJinE[8] = -200;
    ASSERT_TRUE(Paoshou(book.ledger, kWhen));
    rowsWithoutKept(book);
    book.change(-300, -250, true);
    const QString rows = book.rows().join(u'\n');
    EXPECT_TRUE(rows.contains("Bet=码5") && rows.contains("Money=-250")) << rows.toStdString();
    EXPECT_TRUE(rows.contains("Money=-200") && rows.contains("num5=-250") && rows.contains("num8=-200"));
}

// Numbers posted by the amount menu without the box "每码" and changed to 0
// store what the keypad stores at 0: with nothing kept, changing them back is
// refused, named, and nothing is written.
TEST(ChangeReadsBackAPostingNotKept, WaysThatDisagreeAtTheNewAmountRefuseTheChange)
{
    Book book;
    Entry menu;
    menu.path = Path::Menu;
    menu.meima = false;
    ASSERT_TRUE(book.post(menu, [](Selection& s) { s.bolSltNum[5] = s.bolSltNum[12] = s.bolSltNum[30] = true; }, 100));
    book.change(100, 0, true);
    const QStringList before = rowsWithoutKept(book);
    book.prompter.messages.clear();
    book.change(0, 100, true);
    EXPECT_EQ(book.rows(), before);
    ASSERT_EQ(book.prompter.messages.size(), 1u);
    const QString message = book.prompter.lastMessage();
    for (const char* part : {"修改投注记录失败，数据未作改动。", "2024-05-01 09:30:00", "Ann", "码5", "请删除这笔投注"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(part))) << part << " " << message.toStdString();
}

// The amount menu's 1 on two numbers without the box "每码" stores what the
// keypad's 1 shared over them stores (1 each), in another order: the menu's
// way is among those that store its rows, and as the two store 71/71 and 36/36
// at 71, the change is refused, naming it, with nothing written. A keypad
// posting before it in the same second, which reads back alone, does not
// stand for it in the message.
TEST(ChangeReadsBackAPostingNotKept, TheMenusWayAmongTheWaysRefusesWhatTheKeypadStoresOtherwise)
{
    Book book;
    ASSERT_TRUE(book.post({}, [](Selection& s) { s.bolSltNum[5] = true; }, 1));
    Entry menu;
    menu.path = Path::Menu;
    menu.meima = false;
    ASSERT_TRUE(book.post(menu, [](Selection& s) { s.bolSltNum[22] = s.bolSltNum[26] = true; }, 1));
    const QStringList before = rowsWithoutKept(book);
    book.prompter.messages.clear();
    book.change(1, 71, true);
    EXPECT_EQ(book.rows(), before);
    ASSERT_EQ(book.prompter.messages.size(), 1u);
    EXPECT_TRUE(book.prompter.lastMessage().contains("客户“Ann”的投注“码22”（1）")) << book.prompter.lastMessage().toStdString();
}

// A zodiac and a 平特 bet posted under one year's names and read back after
// the year was set to the next: read under the names their rows show, and
// changed to what the same posting made under that year stores.
TEST(ChangeReadsBackAPostingNotKept, AZodiacPostingIsReadUnderTheYearItsNamesShow)
{
    Book book;
    const auto post = [&](int amount) {
        book.clear();
        book.st.Year = 2008;
        book.st.SxName = buildSxNames(2008);
        EXPECT_TRUE(book.post({}, [](Selection& s) {
            s.bolSltSx[3] = true;
            s.bolSltPtx = true;
            s.PtxIdx = 4;
        }, amount));
    };
    post(100);
    rowsWithoutKept(book);
    book.st.Year = 2009;
    book.st.SxName = buildSxNames(2009);
    book.prompter.messages.clear();
    book.change(100, 200, true);
    EXPECT_TRUE(book.prompter.messages.empty()) << book.prompter.lastMessage().toStdString();
    const QStringList changed = book.rows();
    post(200);
    EXPECT_EQ(changed, rowsWithoutKept(book));
}

// Journal amounts that are whole numbers written otherwise ("100.00", "1e2")
// are read as the numbers they are: the posting is changed to what it stores
// at the new amount.
TEST(ChangeReadsBackAPostingNotKept, AWholeAmountWrittenOtherwiseIsReadAsItsNumber)
{
    Book book;
    for (const char* money : {"100.00", "1e2"}) {
        SCOPED_TRACE(money);
        book.clear();
        ASSERT_TRUE(book.post({}, [](Selection& s) { s.bolSltNum[5] = true; }, 100));
        rowsWithoutKept(book);
        ASSERT_TRUE(exec(book.store.main(), "UPDATE XiaZu SET Money = ?", {QString::fromLatin1(money)}));
        book.change(100, 50, false);
        const QStringList changed = book.rows();
        book.clear();
        ASSERT_TRUE(book.post({}, [](Selection& s) { s.bolSltNum[5] = true; }, 50));
        EXPECT_EQ(changed, rowsWithoutKept(book));
    }
}

// Two boxes of the fill-in sheet, 码5 and 单 at 100 under "集合散列" at the jiao
// precision, with nothing kept: changed to 1, each holds what the sheet
// stores at 1.
TEST(ChangeReadsBackAPostingNotKept, TwoSheetBoxesOfOneSecondAreEachMadeAgain)
{
    Book book;
    book.enter({});
    book.st.TzJq = 1;
    book.st.JqFormat = QStringLiteral("0.0");
    const auto fill = [&](const char* amount) {
        book.clear();
        FillSheet sheet;
        sheet.sanlie = true;
        sheet.num[5] = sheet.ds[1] = QString::fromLatin1(amount);
        fillSheetConfirm(book.ledger, sheet, kWhen);
    };
    fill("100");
    rowsWithoutKept(book);
    book.prompter.messages.clear();
    book.change(100, 1, true);
    EXPECT_TRUE(book.prompter.messages.empty()) << book.prompter.lastMessage().toStdString();
    const QStringList changed = book.rows();
    fill("1");
    EXPECT_EQ(changed, rowsWithoutKept(book));
}

// An answer that is a number no stake can be is answered as a posting of it
// is, not as text that is no number; nothing changes.
TEST(ChangeReadsBackAPostingNotKept, AnAnswerOutOfRangeGetsTheBoundsMessage)
{
    Book book;
    ASSERT_TRUE(book.post({}, [](Selection& s) { s.bolSltNum[5] = true; }, 100));
    const QStringList before = book.rows();
    for (const char* answer : {"2147483648", "1e10", "-2147483649", "1e400"}) {
        SCOPED_TRACE(answer);
        book.prompter.messages.clear();
        book.prompter.answers = {QString::fromLatin1(answer)};
        Command11Click(book.ledger);
        EXPECT_EQ(book.prompter.lastMessage(), "下注金额超出范围，请重新输入。");
        EXPECT_EQ(book.rows(), before);
    }
    book.prompter.messages.clear();
    book.prompter.answers = {QStringLiteral("abc")};
    Command11Click(book.ledger);
    EXPECT_EQ(book.prompter.lastMessage(), "请输入数字");
}

} // namespace
