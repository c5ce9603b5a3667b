// Postings with nothing kept of how they were made (a ledger from before, a
// workbook of another ledger): a posting is read back from its rows and
// changed only where every way that stores them stores the same rows at the
// new amount; else the change is refused, named, with nothing written. And
// the answers that are numbers no stake can be.

#include "ReplayBook.h"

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
