// Workbooks written: every cell read back in its place, a failed write that
// keeps the old file, every part packed at the fastest level, and sheets
// filled on threads of their own.

#include "workbook/Workbook.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <thread>

using namespace ost;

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

