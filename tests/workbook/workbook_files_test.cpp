// How a workbook's file takes its place: whole or not at all, whatever ends
// the process that writes it, and with nothing of an unfinished one left
// behind.

#include "store/PendingFile.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ost;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The first cell of the workbook at path, or "-" when it is not a readable workbook.
QString firstCell(const QString& path)
{
    const auto book = readWorkbook(path);
    return book && !book->empty() && !(*book)[0].empty() && !(*book)[0][0].empty() ? (*book)[0][0][0].toString()
                                                                                    : QStringLiteral("-");
}

// Runs work in a child process, which says when it is ready to be killed and
// is killed afterMs later. True when it was killed before it ended.
template <typename Work>
bool killedWhile(int afterMs, Work work)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        work([&] { (void)!::write(ready[1], "r", 1); });
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool told = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (told)
        ::usleep(useconds_t(afterMs) * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return told && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

// A process killed while it packs a workbook (the long step at its end) leaves
// nothing of the new one: the name holds the old workbook, whole, and nothing
// stands beside it. The kills fall within the time the packing takes here,
// past its first moments (where the library makes its own scratch files, each
// named for the instant between its making and its unlinking).
TEST(WorkbookFiles, AKilledWriteLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("jilu.xlsx");
    const auto fill = [](WorkbookWriter& out) {
        out.addSheet();
        out.text(0, 0, "new");
        for (int r = 1; r < 100000; ++r)
            for (int c = 0; c < 12; ++c)
                out.number(r, c, r * 13.0 + c);
    };
    qint64 packingMs = 0;
    {
        WorkbookWriter out(dir.filePath("measured.xlsx"));
        fill(out);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(out.close());
        packingMs = clock.elapsed();
        ASSERT_TRUE(QFile::remove(dir.filePath("measured.xlsx")));
    }
    ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("old")}}}));
    int kills = 0;
    for (const double at : {0.2, 0.4, 0.6}) {
        SCOPED_TRACE(at);
        const bool killed = killedWhile(int(at * double(packingMs)), [&](const auto& ready) {
            WorkbookWriter out(path);
            fill(out);
            ready();
            out.close();
        });
        kills += killed;
        EXPECT_EQ(entries(dir.path()), QStringList{"jilu.xlsx"});
        // Killed, the old workbook; else (packed sooner than measured) the new one.
        EXPECT_EQ(firstCell(path), killed ? "old" : "new");
        if (!killed)
            ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("old")}}}));
    }
    EXPECT_GT(kills, 0);
}

// A file that takes its place replaces the old one or stands alone, under
// either naming, and one that does not take it leaves nothing.
TEST(WorkbookFiles, APendingFileTakesItsPlaceWholeOrLeavesNothing)
{
    for (const PendingFile::Naming naming : {PendingFile::Naming::NamelessWherePossible, PendingFile::Naming::Hidden}) {
        SCOPED_TRACE(int(naming));
        QTemporaryDir dir;
        const QString path = dir.filePath("Print.xlsx");
        enum class Then { TakeThePlace, LeaveIt };
        const auto write = [&](const QByteArray& content, Then then) {
            PendingFile file(path, naming);
            if (!file.isOpen())
                return false;
            QFile out(QFile::decodeName(file.writePath()));
            const bool written = out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
            out.close();
            return written && (then == Then::LeaveIt || file.putInPlace());
        };
        ASSERT_TRUE(write("first", Then::TakeThePlace));
        ASSERT_TRUE(write("second", Then::TakeThePlace));
        ASSERT_TRUE(write("third", Then::LeaveIt));
        EXPECT_EQ(entries(dir.path()), QStringList{"Print.xlsx"});
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), "second");
    }
}

// Where a file cannot be made without a name, a process killed while it writes
// leaves it under its hidden name; the next start removes it, and nothing else:
// not a file whose name only begins as the hidden names do.
TEST(WorkbookFiles, AFileLeftUnderItsHiddenNameIsRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("jilu.xlsx");
    ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("old")}}}));
    QStringList kept = {".ostrevan-notes",
                        ".ostrevan-unfinished-ABCDEFGH",
                        ".ostrevan-unfinished-abc",
                        ".ostrevan-unfinished-abcdefgh.xlsx",
                        ".ostrevan-unfinished-notes.txt",
                        "jilu.xlsx",
                        "ostrevan-unfinished-1.xlsx",
                        "x.ostrevan-unfinished-2"};
    kept.sort();
    for (const QString& name : kept)
        if (!QFile::exists(dir.filePath(name))) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    ASSERT_TRUE(killedWhile(0, [&](const auto& ready) {
        PendingFile file(path, PendingFile::Naming::Hidden);
        QFile out(QFile::decodeName(file.writePath()));
        if (out.open(QIODevice::WriteOnly))
            out.write("half a workbook");
        out.flush();
        ready();
        ::pause();
    }));
    EXPECT_EQ(entries(dir.path()).size(), kept.size() + 1);
    removeUnfinishedFiles(dir.path());
    QStringList left = entries(dir.path());
    left.sort();
    EXPECT_EQ(left, kept);
    EXPECT_EQ(firstCell(path), "old");
}
