#include "display/print/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_FALSE(readWorkbook(path).has_value());
    EXPECT_FALSE(readWorkbook(dir.filePath("missing.xlsx")).has_value());
}
