// A second that holds thousands of postings of one customer with nothing
// kept (a whole day kept under one time string): read back a posting after
// the other, without recursion and within a bound, the change holds what the
// same postings made at the new amount hold, or is refused whole, named.

#include "ReplayBook.h"

#include "SecondOfPostings.h"
#include "store/Schema.h"

using namespace ost;
using namespace ost::test;

namespace {

constexpr int kPostings = 3000;

// The postings of the second, with nothing kept of how they were made.
void writeSecond(Book& book, int amount)
{
    book.clear();
    writeSecondOfPostings(book.store.main(), book.st, QStringLiteral("Ann"), kWhenText, kPostings, amount);
    ASSERT_TRUE(exec(book.store.main(), QStringLiteral("DELETE FROM %1").arg(kKeptTable)));
    ASSERT_TRUE(book.ledger.mirror().load(book.store.main()));
}

TEST(ChangeReadsBackManyPostingsOfOneSecond, EachTakesWhatItStoresAtTheNewAmount)
{
    Book book;
    writeSecond(book, 100);
    book.change(100, 72, false);
    EXPECT_TRUE(book.prompter.messages.empty()) << book.prompter.lastMessage().toStdString();
    const QStringList changed = book.rows();
    writeSecond(book, 72);
    EXPECT_TRUE(changed == book.rows()); // thousands of rows: not printed
}

// A stake row no posting stores after them: no reading of his rows reaches
// their end, and the change is refused, named, with nothing written.
TEST(ChangeReadsBackManyPostingsOfOneSecond, RowsNoPostingStoresRefuseTheChangeWhole)
{
    Book book;
    writeSecond(book, 100);
    ASSERT_TRUE(appendRow(book.store.main(), "Bose", {{"Name", "Ann"}, {"Time", kWhenText}, {"Bs1", 5}}));
    const QStringList before = book.rows();
    book.change(100, 71, false);
    EXPECT_EQ(book.rows(), before);
    ASSERT_EQ(book.prompter.messages.size(), 1u);
    EXPECT_TRUE(book.prompter.lastMessage().contains("客户“Ann”的投注“")) << book.prompter.lastMessage().toStdString();
}

} // namespace
