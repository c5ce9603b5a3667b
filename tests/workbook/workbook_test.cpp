#include "workbook/Workbook.h"

#include "store/PeakMemory.h"

#include "CraftedBook.h"
#include "FullDisk.h"
#include "OddFiles.h"
#include "PeakReset.h"
#include "Sanitizers.h"
#include "ZipParts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <string>
#include <thread>
#include <variant>

using namespace ost;
using ost::test::craftedBook;
using ost::test::lastRow;

TEST(Workbook, WrittenCellsReadBackInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Duijiang.xlsx");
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
    EXPECT_FALSE(QFile::exists(path + ".tmp.xlsx"));
}

// A write that fails (here on a disk too full for it, which the writer tells)
// keeps the old file whole and leaves nothing else.
TEST(Workbook, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Duijiang.xlsx");
    ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("old")}}}));
    bool written = true;
    bool diskFull = false;
    {
        const ost::test::FullDisk full(1024);
        WorkbookWriter out(path);
        out.addSheet();
        out.cell(0, 0, QVariant("new"));
        written = out.close();
        diskFull = out.diskFull();
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(diskFull);
    const auto back = readWorkbook(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)[0][0][0].toString(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Duijiang.xlsx"});
}

// Every part is deflated at the fastest level (minizip marks it in each part's
// flags): packing a large workbook at the default level took longer than the
// rest of its export.
TEST(Workbook, EveryPartIsPackedAtTheFastestLevel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("packed.xlsx");
    ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("客户01"), QVariant(230.0)}}, Sheet{{QVariant(true)}}}));
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    ASSERT_NE(zip, nullptr);
    int parts = 0;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip), ++parts) {
        char name[256];
        unz_file_info64 info;
        ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(info.compression_method, uLong(Z_DEFLATED)) << name;
        EXPECT_EQ(info.flag & 6u, 6u) << name; // deflated at level 1
    }
    unzClose(zip);
    EXPECT_GE(parts, 10);
}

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

namespace {
// A workbook of five sheets of different lengths, numbers, texts and yes/no
// values, each long enough to come in several pieces.
QString fiveSheets(const QTemporaryDir& dir, const QString& name)
{
    std::vector<Sheet> sheets(5);
    for (int k = 0; k < 5; ++k)
        for (int r = 0; r < 1500 + 700 * k; ++r)
            sheets[std::size_t(k)].push_back(
                {QVariant(r * 10 + k), QVariant(QStringLiteral("客户%1").arg(r % 37)), QVariant(), QVariant(r % 3 == 0),
                 QVariant(r * 0.25)});
    const QString path = dir.filePath(name);
    EXPECT_TRUE(writeWorkbook(path, sheets));
    return path;
}

// Everything a reader hands out, in order, taking the sheets in that order,
// one after another or read ahead: rows, progress reports, and how it stopped.
std::vector<std::string> transcript(const QString& path, const std::vector<int>& order, bool ahead,
                                    const WorkbookLimits& limits = {}, int stopAtRow = -1)
{
    WorkbookReader reader(path, limits);
    if (!reader.open())
        return {"unreadable: " + reader.error().toStdString()};
    if (ahead)
        reader.readAhead(order);
    std::vector<std::string> seen;
    int rows = 0;
    for (int sheet : order) {
        const bool read = reader.readSheet(
            sheet,
            [&](int r, const SheetRow& cells) {
                std::string line = std::to_string(sheet) + ":" + std::to_string(r);
                for (const QVariant& c : cells)
                    line += "|" + std::to_string(c.typeId()) + c.toString().toStdString();
                seen.push_back(line);
                return ++rows != stopAtRow;
            },
            [&](qint64 bytes) {
                seen.push_back("bytes " + std::to_string(bytes));
                return true;
            });
        if (!read) {
            seen.push_back("stopped: " + reader.error().toStdString());
            break;
        }
    }
    return seen;
}
} // namespace

// Sheets read ahead on threads of their own hand out the same rows, progress
// reports, faults and stops, in the same order, as sheets read one after
// another: whatever the order, with a fault in a sheet, with the whole read's
// budget running out in a later sheet, and when the caller stops halfway.
TEST(WorkbookReader, SheetsReadAheadAreTheSheetsReadInTurn)
{
    QTemporaryDir dir;
    const QString whole = fiveSheets(dir, "whole.xlsx");

    // A number that is none, near the end of the third sheet.
    const QString broken = dir.filePath("broken.xlsx");
    ASSERT_TRUE(QFile::copy(whole, broken));
    test::ZipParts parts = test::readZipParts(broken);
    QByteArray* third = test::zipPart(parts, "xl/worksheets/sheet3.xml");
    ASSERT_NE(third, nullptr);
    third->insert(third->lastIndexOf("<v>") + 3, "x");
    ASSERT_TRUE(test::writeZipParts(broken, parts));

    // A budget that the first two sheets in order leave room for, and the third not.
    const std::vector<int> order = {3, 0, 4, 2, 1};
    WorkbookLimits budget;
    {
        WorkbookReader sizes(whole);
        ASSERT_TRUE(sizes.open());
        budget.unzippedBytes = sizes.declaredSize(3) + sizes.declaredSize(0) + sizes.declaredSize(4) / 2;
    }

    struct Case {
        const char* what;
        QString path;
        std::vector<int> order;
        WorkbookLimits limits;
        int stopAtRow;
        const char* endsWith;
    };
    const std::vector<Case> cases = {
        {"in sheet order", whole, {0, 1, 2, 3, 4}, {}, -1, nullptr},
        {"in another order", whole, order, {}, -1, nullptr},
        {"a fault", broken, order, {}, -1, "的数值无法读取"},
        {"the budget", whole, order, budget, -1, "MB"},
        {"stopped halfway", whole, order, {}, 2500, "stopped: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto inTurn = transcript(c.path, c.order, false, c.limits, c.stopAtRow);
        const auto ahead = transcript(c.path, c.order, true, c.limits, c.stopAtRow);
        ASSERT_GT(inTurn.size(), 2000u);
        EXPECT_TRUE(inTurn == ahead) << inTurn.size() << " against " << ahead.size();
        if (c.endsWith)
            EXPECT_TRUE(QString::fromStdString(inTurn.back()).endsWith(QString::fromUtf8(c.endsWith)))
                << inTurn.back();
        else // the last sheet's last row
            EXPECT_EQ(inTurn.back().rfind(std::to_string(c.order.back()) + ":", 0), 0u) << inTurn.back();
    }
}

namespace {
// Whether a file of the process is open in the folder other than the one named.
bool openInFolder(const QString& folder, const QString& besides)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder + u'/') && target != besides)
            return true;
    }
    return false;
}
} // namespace

// A sheet read ahead waits in a file without a name: nothing is left beside
// the workbook, however the program ends (a read killed left its files there).
TEST(WorkbookReader, SheetsReadAheadLeaveNoFileBehind)
{
    QTemporaryDir dir;
    const QString path = fiveSheets(dir, "ahead.xlsx");
    WorkbookReader reader(path);
    ASSERT_TRUE(reader.open());
    reader.readAhead({0, 4});
    // While the caller holds the first sheet's first row, the last sheet's
    // rows go on into its spill file; the folder is looked at once it is
    // open, and again as its rows are read back from it.
    const auto onlyTheWorkbook = [&] {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' '), "ahead.xlsx");
    };
    bool looked = false;
    ASSERT_TRUE(reader.readSheet(0, [&](int, const SheetRow&) {
        if (looked)
            return true;
        looked = true;
        for (int wait = 0; wait < 3000 && !openInFolder(dir.path(), path); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(openInFolder(dir.path(), path)) << "no spill file";
        onlyTheWorkbook();
        return true;
    }));
    int rows = 0;
    ASSERT_TRUE(reader.readSheet(4, [&](int, const SheetRow&) {
        if (++rows == 1500 + 700 * 4)
            onlyTheWorkbook();
        return true;
    }));
    EXPECT_EQ(rows, 1500 + 700 * 4);
}

// Sheets handed out to be filled apart, each on a thread of its own, read
// back as written, beside the writer's own sheet after them.
TEST(Workbook, SheetsFilledOnThreadsReadBackInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("apart.xlsx");
    std::vector<Sheet> expected(4);
    {
        WorkbookWriter out(path);
        std::vector<WorkbookSheet*> apart;
        for (int k = 0; k < 3; ++k)
            apart.push_back(out.addSheetApart());
        ASSERT_TRUE(out.addSheet());
        std::vector<std::thread> threads;
        for (int k = 0; k < 3; ++k) {
            Sheet& sheet = expected[std::size_t(k)];
            for (int r = 0; r < 3000 * (k + 1); ++r)
                sheet.push_back({QVariant(double(r + k)), QVariant(QStringLiteral("行%1").arg(r)), QVariant(r % 2 == 0)});
            threads.emplace_back([&sheet, s = apart[std::size_t(k)]] {
                for (int r = 0; r < int(sheet.size()); ++r) {
                    const QByteArray text = sheet[std::size_t(r)][1].toString().toUtf8();
                    s->number(r, 0, sheet[std::size_t(r)][0].toDouble());
                    s->text(r, 1, std::string_view(text.constData(), std::size_t(text.size())));
                    s->boolean(r, 2, sheet[std::size_t(r)][2].toBool());
                }
            });
        }
        expected[3] = {{QVariant("总计"), QVariant(42.0)}};
        out.cell(0, 0, expected[3][0][0]);
        out.cell(0, 1, expected[3][0][1]);
        for (std::thread& t : threads)
            t.join();
        ASSERT_TRUE(out.close());
    }
    const auto back = readWorkbook(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ((*back)[k].size(), expected[k].size()) << k;
        for (std::size_t r = 0; r < expected[k].size(); ++r)
            ASSERT_EQ((*back)[k][r], expected[k][r]) << k << ":" << r;
    }
}

// The threads reading ahead read the file that open() found, and nothing put
// at its name since: another workbook is refused, and a named pipe neither
// holds them nor the caller (each case in a child with a time limit).
TEST(WorkbookReader, SheetsReadAheadReadTheFileOpenFound)
{
    const struct {
        const char* what;
        std::function<bool(const QString& path, const QString& other)> put;
    } cases[] = {
        {"another workbook", [](const QString& path, const QString& other) {
             return QFile::remove(path) && QFile::rename(other, path);
         }},
        {"a named pipe", [](const QString& path, const QString&) { return QFile::remove(path) && test::odd::pipe(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = fiveSheets(dir, "found.xlsx");
        const QString other = fiveSheets(dir, "other.xlsx");
        const auto said = test::inChild([&] {
            WorkbookReader reader(path);
            if (!reader.open())
                return "not opened: " + reader.error().toStdString();
            if (!c.put(path, other))
                return std::string("not put");
            reader.readAhead({0});
            const bool read = reader.readSheet(0, [](int, const SheetRow&) { return true; });
            return (read ? "read: " : "refused: ") + reader.error().toStdString();
        });
        ASSERT_TRUE(said) << "the reader did not end";
        EXPECT_EQ(*said, "refused: " + QStringLiteral("不是可以读取的EXCEL表格（.xlsx）").toStdString());
    }
}
