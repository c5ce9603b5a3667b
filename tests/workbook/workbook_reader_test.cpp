// Workbooks read: a file that is none, a name that is no plain file, the
// reader's limits, and what a cell's text is (reading guides, shared texts,
// blanks, prefixed elements).

#include "workbook/Workbook.h"

#include "store/PeakMemory.h"

#include "CraftedBook.h"
#include "OddFiles.h"
#include "PeakReset.h"
#include "Sanitizers.h"
#include "ZipParts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <variant>

using namespace ost;
using ost::test::craftedBook;
using ost::test::lastRow;

TEST(Workbook, NotAWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("plain text");
    f.close();
    EXPECT_FALSE(readWorkbook(path).has_value());
    EXPECT_FALSE(readWorkbook(dir.filePath("missing.xlsx")).has_value());
}

// A workbook's name that stands for no plain file (a named pipe, a device …)
// is refused with what it is, without being opened: a pipe would hold the
// reader for ever. What stands there is left as it was.
TEST(Workbook, ANameThatIsNoPlainFileIsRefusedUnopened)
{
    using namespace ost::test;
    for (const OddFile& odd : oddFiles()) {
        SCOPED_TRACE(odd.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("jilu.xlsx");
        if (!made(odd, path))
            continue;
        const std::string before = whatStands(path);
        const auto said = inChild([&] {
            WorkbookReader reader(path);
            return (reader.open() ? QStringLiteral("opened") : reader.error()).toStdString();
        });
        ASSERT_TRUE(said) << "the reader waited on it, or failed";
        const QString told = QString::fromStdString(*said);
        EXPECT_TRUE(told.startsWith("不是可以读取的EXCEL表格（.xlsx）：")) << *said;
        EXPECT_TRUE(namesIt(told, odd, path)) << *said;
        EXPECT_EQ(whatStands(path), before);
    }
}


// A cell reference is where the sheet's rows get their size. The last cell of a
// sheet is read as one row, without making room for the empty ones above it;
// the rows per sheet, the characters per cell and the unzipped bytes are
// bounded by the reader's limits.
TEST(Workbook, NothingIsSizedByAReferenceAndEveryLimitHolds)
{
    QTemporaryDir dir;
    const QString path = craftedBook(dir, R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)");
    WorkbookReader reader(path);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    std::vector<std::pair<int, std::size_t>> rows;
    ASSERT_TRUE(reader.readSheet(0, [&](int row, const SheetRow& cells) {
        rows.emplace_back(row, cells.size());
        return true;
    })) << reader.error().toStdString();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::make_pair(kSheetRows - 1, std::size_t(kSheetColumns)));

    const QByteArray longText(40, 'y');
    const QString tenRows = craftedBook(dir, [] {
        QByteArray xml;
        for (int r = 1; r <= 10; ++r)
            xml += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(r).toUtf8();
        return xml;
    }());
    struct Case {
        const char* what;
        WorkbookLimits limits;
        bool read;
        const char* reason;
    };
    WorkbookLimits tenRowsOnly, nineRows, fewBytes;
    tenRowsOnly.rows = 10;
    nineRows.rows = 9;
    fewBytes.unzippedBytes = 1000;
    const Case cases[] = {
        {"ten rows allowed", tenRowsOnly, true, ""},
        {"nine rows allowed", nineRows, false, "超过9行"},
        {"few bytes allowed", fewBytes, false, "解压后的数据超过"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookReader r(tenRows, c.limits);
        const bool read = r.open() && r.readSheet(0, [](int, const SheetRow&) { return true; });
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(r.error().contains(QString::fromUtf8(c.reason))) << r.error().toStdString();
    }

    // A text longer than the limit is refused where a cell uses it, inline or shared.
    WorkbookLimits shortTexts;
    shortTexts.textLength = 30;
    const QByteArray shared = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                              "<si><t>" + longText + "</t></si><si><t>ok</t></si></sst>";
    for (const QByteArray& cell : {QByteArray(R"(<c r="A1" t="s"><v>0</v></c>)"),
                                   QByteArray(R"(<c r="A1" t="inlineStr"><is><t>)") + longText + "</t></is></c>"}) {
        WorkbookReader r(craftedBook(dir, "<row r=\"1\">" + cell + "</row>", shared), shortTexts);
        ASSERT_TRUE(r.open()) << r.error().toStdString(); // an unused long text is no fault
        EXPECT_FALSE(r.readSheet(0, [](int, const SheetRow&) { return true; }));
        EXPECT_TRUE(r.error().contains("超过30个字符")) << r.error().toStdString();
    }
    WorkbookReader usesShort(craftedBook(dir, R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", shared), shortTexts);
    ASSERT_TRUE(usesShort.open());
    EXPECT_TRUE(usesShort.readSheet(0, [](int, const SheetRow& cells) { return cells[0].toString() == "ok"; }));
}

// A reading guide is not part of a cell's text, in a shared text or inline.
TEST(WorkbookReader, ReadingGuidesAreNotTheCellsText)
{
    QTemporaryDir dir;
    const QByteArray shared = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                              "<si><t>张三</t><rPh sb=\"0\" eb=\"2\"><t>zhangsan</t></rPh></si></sst>";
    const QByteArray row = R"(<row r="1"><c r="A1" t="s"><v>0</v></c>)"
                           R"(<c r="B1" t="inlineStr"><is><t>李四</t><rPh sb="0" eb="2"><t>lisi</t></rPh></is></c></row>)";
    const auto last = lastRow(craftedBook(dir, row, shared));
    ASSERT_TRUE(std::holds_alternative<SheetRow>(last)) << std::get<std::string>(last);
    const SheetRow& read = std::get<SheetRow>(last);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].toString(), "张三");
    EXPECT_EQ(read[1].toString(), "李四");
}

// Shared texts read back as written, whatever lies between them: empty ones
// (read as a cell without text), texts of several runs, characters of any
// plane, and those after a text too long for a cell, which alone is refused.
TEST(WorkbookReader, SharedTextsReadBackAsWritten)
{
    QTemporaryDir dir;
    WorkbookLimits shortTexts;
    shortTexts.textLength = 30;
    const QByteArray shared = "<sst><si/><si><t></t></si><si><t>张三</t></si><si><r><t>a</t></r><r><t>&amp;b</t></r></si>"
                              "<si><t>" + QByteArray(31, 'x') + "</t></si><si><t>\xF0\x9F\x98\x80 </t></si><si/></sst>";
    QByteArray row = R"(<row r="1">)";
    for (int i : {0, 1, 2, 3, 5, 6})
        row += QStringLiteral(R"(<c r="%1" t="s"><v>%2</v></c>)").arg(QChar(u'A' + i) + QStringLiteral("1")).arg(i).toUtf8();
    WorkbookReader reader(craftedBook(dir, row + "</row>", shared), shortTexts);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    SheetRow read;
    ASSERT_TRUE(reader.readSheet(0, [&](int, const SheetRow& cells) {
        read = cells;
        return true;
    })) << reader.error().toStdString();
    ASSERT_EQ(read.size(), 7u);
    EXPECT_TRUE(read[0].toString().isNull());
    EXPECT_TRUE(read[1].toString().isNull());
    EXPECT_EQ(read[2].toString(), "张三");
    EXPECT_EQ(read[3].toString(), "a&b");
    EXPECT_FALSE(read[4].isValid());
    EXPECT_EQ(read[5].toString(), QStringLiteral("\U0001F600 "));
    EXPECT_TRUE(read[6].toString().isNull());
    WorkbookReader tooLong(craftedBook(dir, R"(<row r="1"><c r="A1" t="s"><v>4</v></c></row>)", shared), shortTexts);
    ASSERT_TRUE(tooLong.open());
    EXPECT_FALSE(tooLong.readSheet(0, [](int, const SheetRow&) { return true; }));
    EXPECT_EQ(tooLong.error().toStdString(), "第1张工作表“Sheet1”的单元格A1的文字超过30个字符");
}

// Where a sheet's columns are bounded, each cell is held to its own column's
// bound (a column right of them to the others'), inline or shared, read at
// once or ahead, and the refusal says what that column says to do.
TEST(WorkbookReader, EachColumnHoldsItsOwnLengthOfText)
{
    QTemporaryDir dir;
    WorkbookLimits limits;
    limits.textLength = 40;
    const QByteArray shared = "<sst><si><t>" + QByteArray(12, 's') + "</t></si></sst>";
    const auto text = [](const char* ref, int length) {
        return QByteArray(R"(<c r=")") + ref + R"(" t="inlineStr"><is><t>)" + QByteArray(length, 'x') + "</t></is></c>";
    };
    const QByteArray sharedB = R"(<c r="B1" t="s"><v>0</v></c>)";
    const struct {
        const char* what;
        int columnB; // characters column B holds
        QByteArray cells;
        const char* error; // "" when read
    } cases[] = {
        {"each at its bound", 12, text("A1", 40) + text("B1", 12) + text("C1", 3) + text("E1", 5), ""},
        {"a shared text within its column", 12, sharedB, ""},
        {"past the longest", 12, text("A1", 41), "第1张工作表“Sheet1”的单元格A1的文字超过40个字符：请删除这一行"},
        {"past its column's", 12, text("B1", 13), "第1张工作表“Sheet1”的单元格B1的文字超过12个字符：请缩短它"},
        {"a column without words of its own", 12, text("C1", 4), "第1张工作表“Sheet1”的单元格C1的文字超过3个字符"},
        {"right of the columns bounded", 12, text("F1", 6), "第1张工作表“Sheet1”的单元格F1的文字超过5个字符"},
        {"a shared text past its column's", 11, sharedB, "第1张工作表“Sheet1”的单元格B1的文字超过11个字符：请缩短它"},
    };
    for (const auto& c : cases)
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ahead ? ", read ahead" : ""));
            WorkbookReader reader(craftedBook(dir, R"(<row r="1">)" + c.cells + "</row>", shared), limits);
            ASSERT_TRUE(reader.open()) << reader.error().toStdString();
            reader.boundColumns(0, {{40, "请删除这一行"}, {c.columnB, "请缩短它"}, {3, ""}}, {5, ""});
            if (ahead)
                reader.readAhead({0});
            const bool read = reader.readSheet(0, [](int, const SheetRow&) { return true; });
            EXPECT_EQ(read, *c.error == '\0');
            EXPECT_EQ(reader.error().toStdString(), c.error);
        }
}

// A sheet read ahead holds a few batches of rows in memory, the rest in its
// spill file, however long a column's texts may be: 10 000 rows of 16 384
// characters (320 MiB as the reader's texts) are read in about 35 MiB, never
// in as much as a third of what the sheet holds.
TEST(WorkbookReader, LongTextsReadAheadStayWithinTheQueue)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    constexpr int kRows = 10000, kLength = 16384;
    QTemporaryDir dir;
    QString path;
    {
        QByteArray rows;
        const QByteArray text(kLength, 'x');
        for (int r = 1; r <= kRows; ++r)
            rows += QStringLiteral(R"(<row r="%1"><c r="A%1" t="inlineStr"><is><t>)").arg(r).toLatin1() + text
                    + "</t></is></c></row>";
        path = craftedBook(dir, rows);
    }
    WorkbookLimits limits;
    limits.textLength = kLength;
    WorkbookReader reader(path, limits);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    reader.boundColumns(0, {{kLength, QString()}}, {500, QString()});
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    reader.readAhead({0});
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the read ahead runs on alone
    int rows = 0;
    ASSERT_TRUE(reader.readSheet(0, [&](int, const SheetRow& cells) {
        rows += cells.size() == 1 && cells[0].toString().size() == kLength ? 1 : 0;
        return true;
    })) << reader.error().toStdString();
    EXPECT_EQ(rows, kRows);
    EXPECT_LT(peakResidentKiB() - before, 100 * 1024) << "KiB held while reading";
}

// Blanks between a sheet's elements cost nothing: 64 MiB of them (a file of a
// few hundred KiB) are read through without the memory growing by them.
TEST(WorkbookReader, BlanksBetweenElementsAreNeverHeld)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    QTemporaryDir dir;
    QString path;
    {
        const QByteArray blanks(64 << 20, ' ');
        path = craftedBook(dir, R"(<row r="1"><c r="A1"><v>1</v></c>)" + blanks +
                                    QByteArray(R"(<c r="B1" t="inlineStr"><is><t>x</t></is></c></row>)") + blanks);
    }
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    const auto last = lastRow(path);
    ASSERT_TRUE(std::holds_alternative<SheetRow>(last)) << std::get<std::string>(last);
    const SheetRow& read = std::get<SheetRow>(last);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].toDouble(), 1.0);
    EXPECT_EQ(read[1].toString(), "x");
    EXPECT_LT(peakResidentKiB() - before, 16 * 1024) << "KiB held while reading";
}

// Within a text, blanks count as characters.
TEST(WorkbookReader, BlanksWithinATextCountAsCharacters)
{
    QTemporaryDir dir;
    WorkbookLimits shortTexts;
    shortTexts.textLength = 30;
    const auto blankText = [&](int n) {
        return craftedBook(dir, R"(<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve">)" + QByteArray(n, ' ') +
                                    "</t></is></c></row>");
    };
    WorkbookReader thirty(blankText(30), shortTexts);
    ASSERT_TRUE(thirty.open());
    EXPECT_TRUE(thirty.readSheet(0, [](int, const SheetRow& cells) { return cells[0].toString() == QString(30, ' '); }));
    WorkbookReader tooMany(blankText(100000), shortTexts);
    ASSERT_TRUE(tooMany.open());
    EXPECT_FALSE(tooMany.readSheet(0, [](int, const SheetRow&) { return true; }));
    EXPECT_TRUE(tooMany.error().contains("超过30个字符")) << tooMany.error().toStdString();
}

// Elements written with a namespace prefix are the same elements.
TEST(WorkbookReader, PrefixedElementsAreRead)
{
    QTemporaryDir dir;
    const auto last =
        lastRow(craftedBook(dir, R"(<x:row xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" r="1">)"
                                 R"(<x:c r="A1"><x:v>5</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>张三</x:t></x:is></x:c>)"
                                 R"(</x:row>)"));
    ASSERT_TRUE(std::holds_alternative<SheetRow>(last)) << std::get<std::string>(last);
    const SheetRow& read = std::get<SheetRow>(last);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].toDouble(), 5.0);
    EXPECT_EQ(read[1].toString(), "张三");
}

// Two sheets whose names differ only in letter case are one name to a
// spreadsheet, and one sheet listed twice would bring its rows twice: each
// refuses the workbook, naming both sheets and what to do.
TEST(WorkbookReader, TwoSheetsOfOneNameAreBothNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("twice.xlsx");
    struct Case {
        const char* what;
        QByteArray from, to; // in the list of sheets
        const char* reason;
    };
    const Case cases[] = {
        {"names in two letter cases", R"(name="Other")", R"(name="BOSE")",
         "第1张工作表“Bose”和第3张工作表“BOSE”的名称重复（不分大小写）：请把其中一张改名或删除后再导入"},
        {"one sheet listed twice", R"(r:id="rId3")", R"(r:id="rId1")",
         "第1张工作表“Bose”和第3张工作表“Other”重复，是同一张工作表的内容：请在电子表格软件中删除其中一张后再导入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant(1.0)}}, Sheet{}, Sheet{{QVariant(2.0)}}}, {"Bose", "Tema", "Other"}));
        test::ZipParts parts = test::readZipParts(path);
        QByteArray* book = test::zipPart(parts, "xl/workbook.xml");
        ASSERT_TRUE(book && book->contains(c.from)) << (book ? book->toStdString() : "");
        book->replace(c.from, c.to);
        ASSERT_TRUE(test::writeZipParts(path, parts));
        WorkbookReader reader(path);
        EXPECT_FALSE(reader.open());
        EXPECT_EQ(reader.error().toStdString(), c.reason);
    }
}

// A cell that holds an error value, or a formula without the value it was
// last worked out to, is named by its cell, with what to do.
TEST(WorkbookReader, AnErrorValueIsNamedByItsCell)
{
    QTemporaryDir dir;
    const struct {
        QByteArray cell;
        const char* reason;
    } cases[] = {
        {R"(<c r="C4" t="e"><v>#DIV/0!</v></c>)",
         "第1张工作表“Sheet1”的单元格C4是错误值“#DIV/0!”：请在电子表格软件中把它改为应有的值后再导入"},
        {R"(<c r="C4" t="e"><f>VLOOKUP(A1,B:B,2)</f><v>#N/A</v></c>)",
         "第1张工作表“Sheet1”的单元格C4是错误值“#N/A”：请在电子表格软件中把它改为应有的值后再导入"},
        {R"(<c r="C4"><f>A1*2</f></c>)",
         "第1张工作表“Sheet1”的单元格C4是没有保存计算结果的公式：请在电子表格软件中重新计算后保存，或在该单元格中直接输入它的值，再导入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        const auto last = lastRow(craftedBook(dir, R"(<row r="4">)" + c.cell + "</row>"));
        ASSERT_TRUE(std::holds_alternative<std::string>(last));
        EXPECT_EQ(std::get<std::string>(last), c.reason);
    }
}
