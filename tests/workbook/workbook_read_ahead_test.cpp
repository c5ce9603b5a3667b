// Sheets read ahead on threads of their own: the same rows, reports, faults
// and stops as sheets read in turn, no file left behind, and the file that
// open() found read, nothing put at its name since.

#include "workbook/Workbook.h"

#include "OddFiles.h"
#include "ZipParts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace ost;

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
        {"a fault", broken, order, {}, -1, "的数值无法读取：请在电子表格软件中重新输入这个数后再导入"},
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
