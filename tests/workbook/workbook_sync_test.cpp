// How a written file reaches the disk: its contents are synced before it
// takes its name and its folder after, as the kernel sees the calls; a sync
// that fails is a failed write, told by its error number, and the old file
// stays whole. Also, why a file could not be written, in the operator's words.

#include "store/PendingFile.h"
#include "workbook/Workbook.h"
#include "workbook/WriteFailure.h"

#include "SyscallWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::SyscallWatch;
using ost::test::WatchedCall;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
}

// The ways the program writes a file, each returning the error number it
// failed on (0 when written).
struct Writer {
    const char* what;
    std::function<int(const QString& path, const QByteArray& text)> write;
};

const Writer kWriters[] = {
    {"a workbook",
     [](const QString& path, const QByteArray& text) {
         int error = 0;
         writeWorkbook(path, {Sheet{{QVariant(QString::fromUtf8(text))}}}, {}, &error);
         return error;
     }},
    {"a text file",
     [](const QString& path, const QByteArray& text) {
         int error = 0;
         writeFileWhole(path, text, &error);
         return error;
     }},
    {"a file under its hidden name",
     [](const QString& path, const QByteArray& text) {
         PendingFile file(path, PendingFile::Naming::Hidden);
         if (!file.isOpen())
             return file.error();
         QFile out(QFile::decodeName(file.writePath()));
         if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
             return EIO;
         out.close();
         return file.putInPlace() ? 0 : file.error();
     }},
};

// What a file written at path reads as: a workbook's first cell, else its bytes.
QByteArray written(const QString& path)
{
    const auto book = readWorkbook(path);
    if (book && !book->empty() && !(*book)[0].empty())
        return (*book)[0][0][0].toString().toUtf8();
    return contents(path);
}

} // namespace

// Written new or over an old file, the file is synced before any call names
// it, and its folder is synced once, after the last: a power cut leaves the
// old file or the whole new one under its name.
TEST(WorkbookSync, AFileReachesTheDiskBeforeItTakesItsNameAndItsFolderAfter)
{
    for (const Writer& writer : kWriters)
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(writer.what) + (replacing ? ", replacing" : ", new"));
            QTemporaryDir dir;
            const QString path = dir.filePath("Paochu.xlsx");
            if (replacing)
                ASSERT_EQ(writer.write(path, "old"), 0);
            SyscallWatch watch;
            int error = -1;
            if (!watch.run([&] { error = writer.write(path, "new"); }))
                GTEST_SKIP() << "a process cannot watch its own system calls here";
            EXPECT_EQ(error, 0);
            EXPECT_EQ(written(path), "new");
            const std::vector<WatchedCall>& calls = watch.calls();
            ASSERT_GE(calls.size(), 3u);
            EXPECT_EQ(calls.front().kind, WatchedCall::SyncFile) << calls.front().path.toStdString();
            EXPECT_EQ(calls.back().kind, WatchedCall::SyncFolder);
            EXPECT_EQ(calls.back().path, QFileInfo(dir.path()).canonicalFilePath());
            bool named = false;
            for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
                EXPECT_EQ(calls[i].kind, WatchedCall::Name) << calls[i].path.toStdString();
                named = named || calls[i].path == path;
            }
            EXPECT_TRUE(named);
        }
}

// A sync the disk fails is a failed write. The file's sync fails before any
// call names the file, on the disk's error: the old file stays whole under its
// name, and nothing of the new one is left. The folder's sync fails after the
// new file has taken the name, whose surviving a power cut is then not known:
// kNameNotConfirmed, which the operator is told as written but not confirmed.
TEST(WorkbookSync, AFailedSyncFailsTheWrite)
{
    const struct {
        WatchedCall::Kind failing;
        const char* left; // what the name holds afterwards
        int error;        // what the writer says it failed on
    } cases[] = {{WatchedCall::SyncFile, "old", EIO}, {WatchedCall::SyncFolder, "new", kNameNotConfirmed}};
    for (const auto& c : cases)
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(std::string(writer.what) + ", failing " + c.left);
            QTemporaryDir dir;
            const QString path = dir.filePath("jilu.xlsx");
            ASSERT_EQ(writer.write(path, "old"), 0);
            SyscallWatch watch;
            int error = 0;
            const bool watched = watch.run([&] { error = writer.write(path, "new"); },
                                           [&](const WatchedCall& call) { return call.kind == c.failing ? EIO : 0; });
            if (!watched)
                GTEST_SKIP() << "a process cannot watch its own system calls here";
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(written(path), c.left);
            EXPECT_EQ(entries(dir.path()), QStringList{"jilu.xlsx"});
            if (c.failing == WatchedCall::SyncFile)
                for (const WatchedCall& call : watch.calls())
                    EXPECT_NE(call.kind, WatchedCall::Name) << call.path.toStdString();
        }
}

// A folder that holds the name is found before anything is written: the
// writer fails on EISDIR and leaves the folder as it was.
TEST(WorkbookSync, AFolderHoldingTheNameIsToldApart)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("Duijiang.xlsx/inside"));
        EXPECT_EQ(writer.write(dir.filePath("Duijiang.xlsx"), "new"), EISDIR);
        EXPECT_EQ(entries(dir.path()), QStringList{"Duijiang.xlsx"});
        EXPECT_EQ(entries(dir.filePath("Duijiang.xlsx")), QStringList{"inside"});
    }
    QTemporaryDir dir;
    EXPECT_EQ(kWriters[0].write(dir.filePath("gone/jilu.xlsx"), "new"), ENOENT);
}

// Each cause in the operator's words: what is wrong, what was not saved where,
// and what to do; files that failed for the same cause share one line.
TEST(WorkbookSync, TheCauseIsSaidInTheOperatorsWords)
{
    const QString d = QDir::toNativeSeparators(QDir::cleanPath(QDir::tempPath() + "/data"));
    const QString f = d + QDir::separator() + "jilu.xlsx";
    const struct {
        int error;
        QString text;
    } cases[] = {
        {EACCES, "文件夹“" + d + "”是只读的（本程序没有写入它的权限），下注数据没有保存到文件“" + f + "”。请给这个文件夹加上写入权限后重试。"},
        {EPERM, "文件夹“" + d + "”是只读的（本程序没有写入它的权限），下注数据没有保存到文件“" + f + "”。请给这个文件夹加上写入权限后重试。"},
        {EROFS, "文件夹“" + d + "”所在的磁盘是只读的，下注数据没有保存到文件“" + f + "”。请让这个磁盘可以写入后重试。"},
        {EISDIR, "文件夹“" + d + "”中已有一个名为“jilu.xlsx”的文件夹，下注数据没有保存到文件“" + f + "”。请把那个文件夹改名或移走后重试。"},
        {ENOENT, "文件夹“" + d + "”不存在，下注数据没有保存到文件“" + f + "”。请建立这个文件夹后重试。"},
        {ENOSPC, "文件夹“" + d + "”所在的磁盘已满，下注数据没有保存到文件“" + f + "”。请腾出磁盘空间后重试。"},
        {EDQUOT, "文件夹“" + d + "”所在的磁盘已满，下注数据没有保存到文件“" + f + "”。请腾出磁盘空间后重试。"},
        {EFBIG, "文件夹“" + d + "”所在的磁盘已满，下注数据没有保存到文件“" + f + "”。请腾出磁盘空间后重试。"},
        {EIO, "文件夹“" + d + "”所在的磁盘读写出错，下注数据没有保存到文件“" + f + "”。请检查磁盘后重试。"},
        {ENAMETOOLONG, "文件名“jilu.xlsx”太长，下注数据没有保存到文件“" + f + "”。请换一个短一些的文件名后重试。"},
        {0, "写入文件夹“" + d + "”时出错，下注数据没有保存到文件“" + f + "”。"},
        {kNameNotConfirmed, "下注数据已经写入文件“" + f + "”，但磁盘没有确认保存（磁盘读写出错），断电后可能丢失。请检查磁盘后重试。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notWrittenText("下注数据", {{f, c.error}}), c.text) << c.error;

    const QString txt = d + QDir::separator() + "Paochu.txt";
    EXPECT_EQ(notWrittenText("抛售列表", {{f, EACCES}, {txt, EACCES}}),
              "文件夹“" + d + "”是只读的（本程序没有写入它的权限），抛售列表没有保存到文件“" + f + "”和“" + txt +
                  "”。请给这个文件夹加上写入权限后重试。");
    EXPECT_EQ(notWrittenText("抛售列表", {{f, ENOSPC}, {txt, EIO}}),
              "文件夹“" + d + "”所在的磁盘已满，抛售列表没有保存到文件“" + f + "”。请腾出磁盘空间后重试。\n"
              "文件夹“" + d + "”所在的磁盘读写出错，抛售列表没有保存到文件“" + txt + "”。请检查磁盘后重试。");
}
