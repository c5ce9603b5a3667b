// The program's own workbook of postings of every kind, its sheets renamed,
// added or moved as an operator does in a spreadsheet program: each table's
// sheet is found by its table's name or by the name messages give it; and
// another ledger's workbook of sheets without our names is read by position.

#include "ExchangeFixture.h"

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

struct NamedSheet {
    QString name;
    Sheet rows;
};
using Book = std::vector<NamedSheet>;
using Change = std::function<void(Book&)>;

std::size_t indexOf(const Book& book, const QString& name)
{
    for (std::size_t i = 0; i < book.size(); ++i)
        if (book[i].name == name)
            return i;
    ADD_FAILURE() << "no sheet " << name.toStdString();
    return 0;
}

Change renamed(const QString& from, const QString& to)
{
    return [=](Book& book) { book[indexOf(book, from)].name = to; };
}

// A sheet put in front of the one named before ("" for after the last).
Change added(const QString& name, const Sheet& rows, const QString& before = QString())
{
    return [=](Book& book) {
        const std::size_t at = before.isEmpty() ? book.size() : indexOf(book, before);
        book.insert(book.begin() + std::ptrdiff_t(at), NamedSheet{name, rows});
    };
}

// A copy of the sheet named from, under another name, after the last sheet.
Change copied(const QString& from, const QString& name)
{
    return [=](Book& book) { book.push_back({name, book[indexOf(book, from)].rows}); };
}

Change removed(const QString& name)
{
    return [=](Book& book) { book.erase(book.begin() + std::ptrdiff_t(indexOf(book, name))); };
}

Change moved(const QString& name, std::size_t to)
{
    return [=](Book& book) {
        const std::size_t from = indexOf(book, name);
        const NamedSheet sheet = book[from];
        book.erase(book.begin() + std::ptrdiff_t(from));
        book.insert(book.begin() + std::ptrdiff_t(to), sheet);
    };
}

// Every sheet renamed by its position as a spreadsheet names new sheets:
// names[i] for the sheet at position i + 1.
Change renamedAll(const QStringList& names)
{
    return [=](Book& book) {
        ASSERT_EQ(book.size(), std::size_t(names.size()));
        for (std::size_t i = 0; i < book.size(); ++i)
            book[i].name = names[int(i)];
    };
}

Change both(Change first, Change second)
{
    return [=](Book& book) {
        first(book);
        second(book);
    };
}

QStringList sheetNames(std::initializer_list<int> numbers)
{
    QStringList names;
    for (int n : numbers)
        names << QStringLiteral("Sheet%1").arg(n);
    return names;
}

// A summary an operator puts in a workbook: two rows of data.
const Sheet kSummary = {{"合计", 2440.0}, {"Ann", 1220.0}};

} // namespace

class ExchangeSheets : public Exchange {
protected:
    // Postings of every kind (30 journal rows, 15 of 波色, 87 of 特码, 3 of
    // 平特连肖 … 244 rows), exported as the program writes them.
    void SetUp() override
    {
        Exchange::SetUp();
        ASSERT_NO_FATAL_FAILURE(postEveryKind(11));
        exported_ = counts();
        const auto sheets = exportAs("all");
        WorkbookReader reader(path("all.xlsx"));
        ASSERT_TRUE(reader.open());
        ASSERT_EQ(std::size_t(reader.sheetNames().size()), sheets.size());
        for (std::size_t i = 0; i < sheets.size(); ++i)
            book_.push_back({reader.sheetNames()[int(i)], sheets[i]});
    }

    // The exported workbook so changed, saved again.
    QString altered(const Change& change)
    {
        Book book = book_;
        change(book);
        std::vector<Sheet> sheets;
        QStringList names;
        for (const NamedSheet& sheet : book) {
            sheets.push_back(sheet.rows);
            names << sheet.name;
        }
        EXPECT_TRUE(writeWorkbook(path("altered.xlsx"), sheets, names));
        return path("altered.xlsx");
    }

    // Imports the file, which brings every row of each table but those named
    // (all of theirs) as the export held them, and tells it with these words.
    void expectImported(const QString& file, const QString& told, const QStringList& without = {})
    {
        const auto before = counts();
        prompter.shown.clear();
        ASSERT_TRUE(importExchangeWorkbook(ledger, file)) << messages().back().toStdString();
        for (const QString& t : exchangeSheetTables())
            EXPECT_EQ(counts().at(t) - before.at(t), without.contains(t) ? 0 : exported_.at(t)) << t.toStdString();
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().front().toStdString(), told.toStdString());
    }

    Book book_;
    std::map<QString, qint64> exported_;
};

// Sheets renamed to the names the program's messages give them, or to their
// table's name in another letter case with blanks around it, put after a sheet
// added in front of them, or the posting list's copy renamed in its place: each
// table's rows come in whole, as from the workbook untouched.
TEST_F(ExchangeSheets, SheetsRenamedOrMovedBringEveryRowOfTheirTables)
{
    struct Case {
        const char* what;
        Change change;
    };
    const Case cases[] = {
        {"nothing changed", [](Book&) {}},
        {"an empty 汇总 in front of Bose, and Bose renamed 波色",
         both(added("汇总", {}, "Bose"), renamed("Bose", "波色"))},
        {"an empty 汇总 first, and XiaZu renamed 下注记录", both(added("汇总", {}, "XiaZu"), renamed("XiaZu", "下注记录"))},
        {"PtlShengxiao renamed 平特连肖", renamed("PtlShengxiao", "平特连肖")},
        {"every table's sheet under the name messages give it",
         [](Book& book) {
             for (int k = 0; k < kExchangeTables; ++k)
                 book[sheetAt(k)].name = sheetContents()[std::size_t(k)];
         }},
        {"names in other letter cases with blanks around them",
         both(renamed("Bose", " bose "), both(renamed("Tema", "TEMA\t"), renamed("Shengxiao", QStringLiteral("　生肖"))))},
        {"the sheets in reverse order", [](Book& book) { std::reverse(book.begin(), book.end()); }},
        {"the posting list's copy renamed in its place", renamed("Sheet12", "下注列表")},
        {"the posting list's copy last", moved("Sheet12", 12)},
        {"an empty sheet added last", added("Sheet14", {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectImported(altered(c.change), "已导入244行下注数据。");
    }
}

// Another ledger's workbook, its sheets named as a spreadsheet program names
// new ones, is read by position and nothing is said of its names: sheets 1 to
// 11 are the tables and sheet 12 the posting list's copy, known by its
// headings where its name is not the export's; a workbook that lacks the
// 平特连肖 sheet says what its 平特连肖 journal rows lack.
TEST_F(ExchangeSheets, AWorkbookWithoutOurNamesIsReadByPosition)
{
    const QString told = "已导入241行下注数据。\n\n该文件没有平特连肖工作表（PtlShengxiao），导入的3行平特连肖下注记录没有下注金额，"
                         "不计入统计和结算。";
    struct Case {
        const char* what;
        Change change;
    };
    const Case cases[] = {
        {"sheets 1 to 12",
         both(removed("PtlShengxiao"), renamedAll(sheetNames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})))},
        // A new workbook of three sheets, sheets added after the first: the
        // sheet named Sheet12 holds 单双, sheet 12 (Sheet14) the posting list.
        {"sheets named in the order they were added",
         both(both(removed("PtlShengxiao"), both(added("Sheet2", {}), added("Sheet3", {}))),
              renamedAll(sheetNames({1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 2, 3})))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectImported(altered(c.change), told, {"PtlShengxiao"});
    }
}

