// The program's own workbook of postings of every kind, its sheets renamed,
// added, moved or copied as an operator does in a spreadsheet program: each
// table's sheet is found by its table's name or by the name messages give it;
// a table of sheets 1 to 11 named otherwise is read by position and told in the
// closing message with its rows; a sheet with data read for no table, the
// posting list's copy aside, refuses the workbook; and another ledger's
// workbook of sheets without our names is read by position.

#include "ExchangeFixture.h"

#include "ZipParts.h"

#include <algorithm>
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

// A sheet holding data that is read for no table and is not the posting
// list's copy, a copy of a table's sheet among them, refuses the workbook with
// its position, its name, its rows and what to do; so do two sheets under one
// table's names. Nothing is appended.
TEST_F(ExchangeSheets, ASheetWithDataReadForNoTableRefusesTheWorkbook)
{
    const QString names = "（下注记录、波色、波色单双、波色大小、特码、生肖、大小、和单双、单双、大小单双、平特肖或平特连肖）";
    const QString one = "，但它的名称不是任何一种下注数据的名称，无法确定该导入到哪里：如果它是某种下注数据，请把它改名为该数据的名称" +
                        names + "；如果它是本软件导出的下注方式，请把它改名为“下注方式”或“KeptPostings”；否则请删除这张工作表";
    const QString many = "，但它们的名称不是任何一种下注数据的名称，无法确定该导入到哪里：如果其中一张是某种下注数据，"
                         "请把那张工作表改名为该数据的名称" + names + "；如果其中一张是本软件导出的下注方式，"
                         "请把那张工作表改名为“下注方式”或“KeptPostings”；否则请删除这些工作表";
    struct Case {
        const char* what;
        Change change;
        QString reason;
    };
    const Case cases[] = {
        {"a summary first, and XiaZu renamed 下注记录",
         both(added("汇总", kSummary, "XiaZu"), renamed("XiaZu", "下注记录")), "第1张工作表“汇总”有2行数据" + one},
        {"Bose renamed, behind an empty sheet read in its place", both(added("汇总", {}, "Bose"), renamed("Bose", "颜色")),
         "第3张工作表“颜色”有15行数据" + one},
        {"a copy of the 特码 sheet", copied("Tema", "特码备份"), "第15张工作表“特码备份”有87行数据" + one},
        {"the posting list's copy renamed and moved last", both(renamed("Sheet12", "下注列表"), moved("下注列表", 12)),
         "第13张工作表“下注列表”有31行数据" + one},
        {"two sheets of data",
         both(added("汇总", kSummary, "XiaZu"), both(renamed("XiaZu", "下注记录"), copied("Bose", "波色 (2)"))),
         "第1张工作表“汇总”有2行数据，第16张工作表“波色 (2)”有15行数据" + many},
        {"another ledger's sheets with the 平特连肖 sheet unnamed",
         both(removed("KeptPostings"), renamedAll(sheetNames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}))),
         "第13张工作表“Sheet13”有3行数据" + one},
        {"the sheet of how each posting was made renamed", renamed("KeptPostings", "方式"),
         "第14张工作表“方式”有16行数据" + one},
        {"a table's sheet under both its names", copied("Bose", "波色"),
         "第2张工作表“Bose”和第15张工作表“波色”都是波色的名称：请把其中一张改名或删除后再导入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(altered(c.change)).toStdString(),
                  ("所选文件无法导入：" + c.reason + "。\n\n没有导入任何数据。").toStdString());
    }
}

// In a workbook that names its tables' sheets, a table whose sheet bears
// another name is read from the sheet at its position, and the closing
// message names that sheet and the rows it brought, none from an empty one.
TEST_F(ExchangeSheets, ATableReadByPositionUnderAnotherNameIsTold)
{
    expectImported(altered(renamed("Bose", "颜色")),
                   "已导入244行下注数据。\n\n第2张工作表“颜色”的名称不是任何一种下注数据的名称，按位置当作波色导入了15行。");
    // The journal's sheet emptied and renamed (and the kept postings, which
    // would have no rows), and the 平特肖 sheet under the name a spreadsheet
    // gives it: both read by position, 0 rows from the first, and the posting
    // list's copy shows rows that did not come in.
    expectImported(altered([](Book& book) {
                       book[0] = {"汇总", {}};
                       book[10].name = "Sheet11";
                       book[13].rows.clear();
                   }),
                   "已导入214行下注数据。\n\n第1张工作表“汇总”的名称不是任何一种下注数据的名称，按位置当作下注记录导入了0行。\n"
                   "第11张工作表“Sheet11”的名称不是任何一种下注数据的名称，按位置当作平特肖导入了2行。\n\n"
                   "第12张工作表“Sheet12”是下注列表的副本，没有导入：其中有30行与导入的下注记录不符，第一行是第2行。"
                   "下注列表由导入的下注记录重新生成，要修改下注，请改在下注记录和各种下注数据的工作表中。",
                   {"XiaZu", "KeptPostings"});
}

// Another ledger's workbook, its sheets named as a spreadsheet program names
// new ones, is read by position and nothing is said of its names: sheets 1 to
// 11 are the tables and sheet 12 the posting list's copy, known by its
// headings where its name is not the export's; a workbook that lacks the
// 平特连肖 sheet says what its 平特连肖 journal rows lack, and one without the
// kept postings' sheet brings none.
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
         both(removed("KeptPostings"),
              both(removed("PtlShengxiao"), renamedAll(sheetNames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))))},
        // A new workbook of three sheets, sheets added after the first: the
        // sheet named Sheet12 holds 单双, sheet 12 (Sheet14) the posting list.
        {"sheets named in the order they were added",
         both(both(both(removed("KeptPostings"), removed("PtlShengxiao")), both(added("Sheet2", {}), added("Sheet3", {}))),
              renamedAll(sheetNames({1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 2, 3})))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectImported(altered(c.change), told, {"PtlShengxiao", "KeptPostings"});
    }
}

// The posting list's copy is never imported: the list is made again from the
// journal. Where its rows show journal rows the workbook brings, nothing is
// said of it (a list exported in one customer's view shows his rows alone);
// where a row shows none (an edit made there, data put on a sheet of its
// name), the closing message counts them, names the first and says where to
// make edits; a copy that cannot be read is told and does not stop the import.
TEST_F(ExchangeSheets, ThePostingListsCopyIsHeldAgainstTheJournal)
{
    const QString imported = "已导入244行下注数据。";
    const QString edits = "下注列表由导入的下注记录重新生成，要修改下注，请改在下注记录和各种下注数据的工作表中。";
    const auto listRows = [](std::function<void(Sheet&)> edit) {
        return [edit](Book& book) { edit(book[indexOf(book, "Sheet12")].rows); };
    };
    struct Case {
        const char* what;
        Change change;
        QString told;
    };
    const Case cases[] = {
        {"rows left out, as in one customer's view", listRows([](Sheet& list) { list.resize(5); }), imported},
        {"the headings left out", listRows([](Sheet& list) { list.erase(list.begin()); }), imported},
        {"an amount edited", listRows([](Sheet& list) { list[4][4] = 999.0; }),
         imported + "\n\n第12张工作表“Sheet12”是下注列表的副本，没有导入：其中有1行与导入的下注记录不符，第一行是第5行。" + edits},
        {"a row added, and a note beside a row", listRows([](Sheet& list) {
             list.push_back(list[3]);
             list.back()[1] = "Zhao";
             list[7].push_back("已付");
         }),
         imported + "\n\n第12张工作表“Sheet12”是下注列表的副本，没有导入：其中有2行与导入的下注记录不符，第一行是第8行。" + edits},
        {"a summary on a sheet of its name", both(removed("Sheet12"), added("Sheet12", kSummary, "PtlShengxiao")),
         imported + "\n\n第12张工作表“Sheet12”是下注列表的副本，没有导入：其中有2行与导入的下注记录不符，第一行是第1行。" + edits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectImported(altered(c.change), c.told);
    }

    // Unreadable below its headings, in its place under the export's name or
    // another.
    ZipParts parts = readZipParts(path("all.xlsx"));
    QByteArray* list = zipPart(parts, "xl/worksheets/sheet12.xml");
    ASSERT_NE(list, nullptr);
    const qsizetype last = list->lastIndexOf("</row>");
    ASSERT_GT(last, list->indexOf("</row>"));
    list->replace(last, 6, "</rw>");
    ASSERT_TRUE(writeZipParts(path("named.xlsx"), parts));
    QByteArray* book = zipPart(parts, "xl/workbook.xml");
    ASSERT_TRUE(book && book->contains(R"(name="Sheet12")"));
    book->replace(R"(name="Sheet12")", R"(name="下注列表")");
    ASSERT_TRUE(writeZipParts(path("renamed.xlsx"), parts));
    for (const char* file : {"named.xlsx", "renamed.xlsx"}) {
        SCOPED_TRACE(file);
        prompter.shown.clear();
        ASSERT_TRUE(importExchangeWorkbook(ledger, path(file)));
        ASSERT_FALSE(messages().empty());
        const QString told = messages().front();
        EXPECT_TRUE(told.startsWith(imported + "\n\n第12张工作表“")) << told.toStdString();
        EXPECT_TRUE(told.contains("”是下注列表的副本，没有导入，也无法与下注记录核对：xl/worksheets/sheet12.xml的XML内容有误"))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(edits)) << told.toStdString();
    }
}

// A table's sheet deleted from a workbook that names its tables' sheets
// refuses the workbook, naming the sheet missing and what to do, never reading
// the sheet that moved into its place: another table's, the posting list's
// copy, or none. Nothing is appended.
TEST_F(ExchangeSheets, ATableSheetDeletedIsNamedAsMissing)
{
    const auto missing = [](const char* contents, const char* table) {
        return QStringLiteral("缺少%1工作表（%2）：该文件中没有名为“%2”或“%1”的工作表，也许它被删除了；"
                              "请导入本软件导出的原工作簿，或把存放%1数据的工作表改名为“%1”后再导入")
            .arg(QString::fromUtf8(contents), QString::fromLatin1(table));
    };
    struct Case {
        const char* what;
        Change change;
        QString reason;
    };
    const Case cases[] = {
        {"the journal's", removed("XiaZu"), missing("下注记录", "XiaZu")},
        {"the special number's, another table's sheet in its place", removed("Tema"), missing("特码", "Tema")},
        {"大小's", removed("Daxiao"), missing("大小", "Daxiao")},
        {"平特肖's, the posting list's copy in its place", removed("PtShengxiao"), missing("平特肖", "PtShengxiao")},
        {"平特肖's and every sheet after it", [](Book& book) { book.resize(10); }, missing("平特肖", "PtShengxiao")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(altered(c.change)).toStdString(),
                  ("所选文件无法导入：" + c.reason + "。\n\n没有导入任何数据。").toStdString());
    }
}

// The 和单双 table's sheet renamed after the kind's own name comes in by that
// name wherever it stands; under another spelling it is read by position, and
// told.
TEST_F(ExchangeSheets, TheSumsOddEvenSheetIsKnownByTheKindsOwnName)
{
    expectImported(altered(renamed("Hedanshuang", "和单双")), "已导入244行下注数据。");
    expectImported(altered(both(renamed("Hedanshuang", "和单双"), moved("和单双", 12))), "已导入244行下注数据。");
    expectImported(altered(renamed("Hedanshuang", "合单双")),
                   "已导入244行下注数据。\n\n第8张工作表“合单双”的名称不是任何一种下注数据的名称，按位置当作和单双导入了"
                       + QString::number(exported_.at("Hedanshuang")) + "行。");
}
