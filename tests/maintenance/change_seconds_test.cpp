// Several postings within one second: the fill-in sheet's boxes, two
// customers, a lay-off beside a posting, the same posting made again and
// again; each posting of the old amount is changed as it was made, and the
// others keep theirs.

#include "ReplayBook.h"

#include "entry/FillSheet.h"
#include "posting/Paoshou.h"

using namespace ost;
using namespace ost::test;

namespace {

// The fill-in sheet posts each box as a posting of its own, all within one
// second: changed, the postings of the old amount hold what the sheet stores
// with those boxes at the new amount, and the others keep theirs.
TEST(ChangeWithinOneSecond, TheSheetsPostingsOfOneSecond)
{
    Book book;
    book.enter({});
    // 码01 at `first`, then 码02, 红波 and 码大 each at `rest`.
    const auto fill = [&](const char* first, const char* rest) {
        FillSheet sheet;
        sheet.meima = false;
        sheet.sanlie = true;
        sheet.num[1] = QString::fromLatin1(first);
        sheet.num[2] = sheet.bose[1] = sheet.dx[1] = QString::fromLatin1(rest);
        fillSheetConfirm(book.ledger, sheet, kWhen);
    };
    book.clear();
    fill("100", "30");
    book.change(30, 70, true);
    const QStringList changed = book.rows();
    book.clear();
    fill("100", "70");
    EXPECT_EQ(changed, book.rows());

    // The last posting, 码大 at 30, and the other boxes of 30 with it.
    book.clear();
    fill("100", "30");
    book.change(30, 45, false);
    const QStringList last = book.rows();
    book.clear();
    fill("100", "45");
    EXPECT_EQ(last, book.rows());
}

// A sheet filled whole at one amount: every box a posting of one second, all
// of the old amount, each changed as that box posts at the new amount.
TEST(ChangeWithinOneSecond, AWholeSheetOfOneAmountInOneSecond)
{
    Book book;
    book.enter({});
    const auto fill = [&](const char* amount) {
        book.clear();
        FillSheet sheet;
        sheet.meima = false;
        sheet.sanlie = true;
        for (const SheetFamily family : {SheetFamily::Num, SheetFamily::Sx, SheetFamily::Bose, SheetFamily::Bsds,
                                         SheetFamily::BsDx, SheetFamily::DxDs, SheetFamily::Dx, SheetFamily::Ds,
                                         SheetFamily::HeDs}) {
            const auto boxes = sheet.boxes(family);
            for (std::size_t i = 1; i < boxes.size(); ++i)
                boxes[i] = QString::fromLatin1(amount);
        }
        fillSheetConfirm(book.ledger, sheet, kWhen);
    };
    fill("40");
    ASSERT_EQ(rowCount(book.store.main(), "XiaZu"), 49 + 12 + 3 + 6 + 6 + 4 + 2 + 2 + 2);
    book.change(40, 25, false);
    const QStringList changed = book.rows();
    fill("25");
    EXPECT_EQ(changed, book.rows());
}

// Two customers' postings within one second, one from the keypad and one from
// the amount menu: each of the old amount holds what its own path stores at
// the new one; another amount in the same second stays.
TEST(ChangeWithinOneSecond, TwoCustomersWithinOneSecond)
{
    Book book;
    ASSERT_TRUE(appendRow(book.store.main(), "Custom", {{"Name", "Bob"}}));
    const auto post = [&](int annAmount, int bobAmount, int carlAmount) {
        book.clear();
        Entry keypad;
        keypad.meima = false;
        book.st.CusName = QStringLiteral("Ann");
        ASSERT_TRUE(book.post(keypad, [](Selection& s) { s.bolSltNum[3] = s.bolSltNum[4] = s.bolSltSx[5] = true; },
                              annAmount));
        Entry menu;
        menu.path = Path::Menu;
        menu.sanlie = true;
        book.st.CusName = QStringLiteral("Bob");
        ASSERT_TRUE(book.post(menu, [](Selection& s) { s.bolSltBs[2] = s.bolSltDx[1] = true; }, bobAmount));
        ASSERT_TRUE(book.post(menu, [](Selection& s) { s.bolSltNum[9] = true; }, carlAmount));
    };
    post(100, 100, 50);
    book.change(100, 300, true);
    const QStringList changed = book.rows();
    post(300, 300, 50);
    EXPECT_EQ(changed, book.rows());
}

// A lay-off's rows each hold their own amount, whatever the box "每码" says:
// the picked number's journal row and its number column take the new amount,
// the other numbers keep theirs.
TEST(ChangeWithinOneSecond, ALayOffsRowsEachKeepTheirOwnAmount)
{
    Book book;
    for (const bool meima : {false, true}) {
        SCOPED_TRACE(meima);
        book.clear();
        Entry e;
        e.meima = meima;
        book.enter(e);
        book.st.exp = Exposure{};
        book.st.exp.ChaoXian[5] = book.st.exp.ChaoXian[8] = -1;
        book.st.exp.MaiJinE[5] = -300;
        book.st.exp.MaiJinE[8] = -200;
        ASSERT_TRUE(Paoshou(book.ledger));
        const QString time = book.st.entry.BetTime;
        book.prompter.answers = {QStringLiteral("-250")};
        mnuModfyZhuClick(book.ledger, {time, QStringLiteral("码5"), -300});
        QStringList cells;
        forEachRow(book.store.main(), "XiaZu", [&](const QSqlRecord& r) {
            cells << r.value("Bet").toString() + u'=' + r.value("Money").toString();
            return true;
        });
        forEachRow(book.store.main(), "Tema", [&](const QSqlRecord& r) {
            for (const int n : {5, 8})
                if (!r.value(QStringLiteral("num%1").arg(n)).isNull())
                    cells << QStringLiteral("num%1=").arg(n) + r.value(QStringLiteral("num%1").arg(n)).toString();
            return true;
        });
        EXPECT_EQ(cells, (QStringList{"码5=-250", "码8=-200", "num5=-250", "num8=-200"}));
    }
}

// A switch turned since the posting, where the rows alone cannot tell how it
// stood (a colour spread by "集合散列" over its 17 numbers, whose share of 100
// rounds alike with the fixed 16 of Szty): the posting is changed as it was
// made, under the switch as it stood then.
TEST(ChangeWithinOneSecond, TheSwitchAsItStoodWhenPostedDecides)
{
    Book book;
    const Selected red{"红", [](Selection& s) { s.bolSltBs[1] = true; }};
    for (const bool sztyThen : {false, true})
        for (const bool sztyNow : {false, true}) {
            SCOPED_TRACE(testing::Message() << sztyThen << sztyNow);
            Entry e;
            e.meima = false;
            e.sanlie = true;
            e.szty = sztyThen;
            Entry now = e;
            now.szty = sztyNow;
            EXPECT_EQ(differs(book, red, e, 100, 200, true, now, e), std::nullopt);
        }
}

} // namespace
