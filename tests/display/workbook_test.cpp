/*
 * Tests the workbook writer and the streaming WorkbookReader: cells written to a several-sheet
 * .xlsx read back with their kinds and places, a failed write leaves the earlier file, and a
 * plain-text or missing file reads as no workbook. craftedBook writes a one-cell book with
 * writeWorkbook, then swaps the XML between the sheetData tags of its first sheet for handmade
 * rows and can add a shared-strings part, so the reader meets input the writer does not produce.
 * lastRow opens such a book and keeps the row the readSheet callback saw last, or the reader's
 * error text. With these helpers the tests check the reader's limits, reading guides, runs of
 * blanks and prefixed elements.
 */
#include "display/print/Workbook.h"

#include "app/PeakMemory.h"

#include "PeakReset.h"
#include "ZipParts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <variant>

using namespace ost;

TEST(Workbook, WrittenCellsReadBackInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Duijiang.xlsx");
    // Sheet 1 is left empty and sheet 0's middle row is empty; both must come back empty rather
    // than be dropped or shifted.
    std::vector<Sheet> sheets(3);
    sheets[0] = {{QVariant(2006018), QVariant("5 12 23 34 41 48+7"), QVariant("张三"), QVariant(99.5)},
                 {},
                 {QVariant(), QVariant(true), QVariant(-1231)}};
    sheets[2] = {{QVariant("总计")}};
    ASSERT_TRUE(writeWorkbook(path, sheets));
    const auto back = readWorkbook(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 3u);
    const Sheet& s = (*back)[0];
    ASSERT_EQ(s.size(), 3u);
    // Numbers come back as doubles, hence EXPECT_DOUBLE_EQ even for whole values such as 2006018
    // and -1231.
    EXPECT_DOUBLE_EQ(s[0][0].toDouble(), 2006018);
    EXPECT_EQ(s[0][1].toString(), "5 12 23 34 41 48+7");
    EXPECT_EQ(s[0][2].toString(), "张三");
    EXPECT_DOUBLE_EQ(s[0][3].toDouble(), 99.5);
    EXPECT_TRUE(s[1].empty());
    EXPECT_FALSE(s[2][0].isValid());
    EXPECT_EQ(s[2][1].toBool(), true);
    EXPECT_DOUBLE_EQ(s[2][2].toDouble(), -1231);
    EXPECT_TRUE((*back)[1].empty());
    EXPECT_EQ((*back)[2][0][0].toString(), "总计");
    // A successful write leaves nothing at path + ".tmp.xlsx", the temporary name the next test
    // blocks to force a failure.
    EXPECT_FALSE(QFile::exists(path + ".tmp.xlsx"));
}

TEST(Workbook, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Duijiang.xlsx");
    ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("old")}}}));
    // A folder in the way of the temporary name makes the new write fail.
    QDir().mkpath(path + ".tmp.xlsx");
    EXPECT_FALSE(writeWorkbook(path, {Sheet{{QVariant("new")}}}));
    const auto back = readWorkbook(path);
    ASSERT_TRUE(back.has_value());
    // The target still reads "old" after the failed write, so a failed temporary write leaves the
    // existing file untouched.
    EXPECT_EQ((*back)[0][0][0].toString(), "old");
}

TEST(Workbook, NotAWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("plain text");
    f.close();
    // Plain text and a missing file both give an empty optional, not an empty workbook.
    EXPECT_FALSE(readWorkbook(path).has_value());
    EXPECT_FALSE(readWorkbook(dir.filePath("missing.xlsx")).has_value());
}

namespace {
// A one-sheet workbook whose sheet holds the given rows of XML.
QString craftedBook(const QTemporaryDir& dir, const QByteArray& rows, const QByteArray& shared = {})
{
    const QString path = dir.filePath("crafted.xlsx");
    EXPECT_TRUE(writeWorkbook(path, {Sheet{{QVariant("x")}}}));
    test::ZipParts parts = test::readZipParts(path);
    QByteArray* sheet = test::zipPart(parts, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet, nullptr);
    // 11 is the length of "<sheetData>", so from points just past the opening tag and the replace
    // keeps both tags while swapping the rows between them.
    const int from = int(sheet->indexOf("<sheetData>")) + 11, to = int(sheet->indexOf("</sheetData>"));
    sheet->replace(from, to - from, rows);
    if (!shared.isEmpty())
        parts.emplace_back("xl/sharedStrings.xml", shared);
    EXPECT_TRUE(test::writeZipParts(path, parts));
    return path;
}
// The last row of a workbook's first sheet, its error text when it is unreadable.
std::variant<SheetRow, std::string> lastRow(const QString& path)
{
    WorkbookReader reader(path);
    SheetRow read;
    // The callback returns true to go on and overwrites read on each row, so only the last row
    // remains; if open or readSheet fails, the error text is returned instead.
    if (!reader.open() || !reader.readSheet(0, [&](int, const SheetRow& cells) {
            read = cells;
            return true;
        }))
        return reader.error().toStdString();
    return read;
}
} // namespace

// A cell reference is where the sheet's rows get their size. The last cell of a
// sheet is read as one row, without making room for the empty ones above it;
// the rows per sheet, the characters per cell and the unzipped bytes are
// bounded by the reader's limits.
TEST(Workbook, NothingIsSizedByAReferenceAndEveryLimitHolds)
{
    QTemporaryDir dir;
    // The only cell sits at the last row and column a sheet allows, XFD1048576.
    const QString path = craftedBook(dir, R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)");
    WorkbookReader reader(path);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    std::vector<std::pair<int, std::size_t>> rows;
    ASSERT_TRUE(reader.readSheet(0, [&](int row, const SheetRow& cells) {
        rows.emplace_back(row, cells.size());
        return true;
    })) << reader.error().toStdString();
    ASSERT_EQ(rows.size(), 1u);
    // Exactly one row is reported, at zero-based index kSheetRows - 1 with kSheetColumns cells,
    // and nothing is reported for the empty rows above it.
    EXPECT_EQ(rows[0], std::make_pair(kSheetRows - 1, std::size_t(kSheetColumns)));

    const QByteArray longText(40, 'y');
    // tenRows holds rows 1 to 10, each with one cell in column A holding its own row number.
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
    // Each WorkbookLimits keeps its defaults except the one field set below.
    WorkbookLimits tenRowsOnly, nineRows, fewBytes;
    tenRowsOnly.rows = 10;
    nineRows.rows = 9;
    fewBytes.unzippedBytes = 1000;
    // Ten rows pass with a limit of ten and fail with nine, so a sheet may hold exactly the limit;
    // a 1000-byte unzip budget is expected to be too small for this book.
    const Case cases[] = {
        {"ten rows allowed", tenRowsOnly, true, ""},
        {"nine rows allowed", nineRows, false, "超过9行"},
        {"few bytes allowed", fewBytes, false, "解压后的数据超过"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookReader r(tenRows, c.limits);
        // The && skips readSheet when open fails, and a failure at either step counts as not read.
        const bool read = r.open() && r.readSheet(0, [](int, const SheetRow&) { return true; });
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(r.error().contains(QString::fromUtf8(c.reason))) << r.error().toStdString();
    }

    // A text longer than the limit is refused where a cell uses it, inline or shared.
    WorkbookLimits shortTexts;
    shortTexts.textLength = 30;
    const QByteArray shared = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                              "<si><t>" + longText + "</t></si><si><t>ok</t></si></sst>";
    // The same 40-character text is reached once through shared index 0 and once inline; with
    // textLength 30 both are refused by readSheet, not by open.
    for (const QByteArray& cell : {QByteArray(R"(<c r="A1" t="s"><v>0</v></c>)"),
                                   QByteArray(R"(<c r="A1" t="inlineStr"><is><t>)") + longText + "</t></is></c>"}) {
        WorkbookReader r(craftedBook(dir, "<row r=\"1\">" + cell + "</row>", shared), shortTexts);
        ASSERT_TRUE(r.open()) << r.error().toStdString(); // an unused long text is no fault
        EXPECT_FALSE(r.readSheet(0, [](int, const SheetRow&) { return true; }));
        EXPECT_TRUE(r.error().contains("超过30个字符")) << r.error().toStdString();
    }
    // Shared index 1 is "ok", so a book whose long text stays unused reads through.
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

// Blanks between a sheet's elements cost nothing: 64 MiB of them (a file of a
// few hundred KiB) are read through without the memory growing by them. Within
// a text, blanks count as characters as before.
TEST(WorkbookReader, BlanksBetweenElementsAreNeverHeld)
{
    QTemporaryDir dir;
    QString path;
    {
        // 64 << 20 is 64 MiB of spaces, placed between the two cells and again after the row; the
        // block frees the buffer before the measurement starts.
        const QByteArray blanks(64 << 20, ' ');
        path = craftedBook(dir, R"(<row r="1"><c r="A1"><v>1</v></c>)" + blanks +
                                    QByteArray(R"(<c r="B1" t="inlineStr"><is><t>x</t></is></c></row>)") + blanks);
    }
    // Without a reset, the 64 MiB buffers built above would already set the peak and hide any
    // growth while reading, so the test is skipped where it cannot be done.
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    const auto last = lastRow(path);
    ASSERT_TRUE(std::holds_alternative<SheetRow>(last)) << std::get<std::string>(last);
    const SheetRow& read = std::get<SheetRow>(last);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].toDouble(), 1.0);
    EXPECT_EQ(read[1].toString(), "x");
    // Reading about 128 MiB of blanks may raise the peak by under 16 MiB (16 * 1024 KiB), so the
    // blanks are not kept in memory.
    EXPECT_LT(peakResidentKiB() - before, 16 * 1024) << "KiB held while reading";

    WorkbookLimits shortTexts;
    shortTexts.textLength = 30;
    // xml:space="preserve" keeps the blanks as text, so here they count toward textLength.
    const auto blankText = [&](int n) {
        return craftedBook(dir, R"(<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve">)" + QByteArray(n, ' ') +
                                    "</t></is></c></row>");
    };
    // Exactly 30 blanks pass a 30-character limit, while 100000 blanks fail with the same length
    // error as any other long text.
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
    // The prefix x is bound to the spreadsheet namespace, so row, c, v, is and t must be matched
    // by namespace and local name, not by their written names.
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
