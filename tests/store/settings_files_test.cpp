// What the settings store does with what stands at a settings file's name: a
// name that is no plain file (a link that leads nowhere too) is named and
// never opened nor written, a link to a plain file is read and written
// through, a write keeps each line's end and the file's rights and leaves
// nothing behind when it is cut short, and what is read-only is named.

#include "store/PendingFile.h"
#include "store/SettingsStore.h"

#include "FileBytes.h"
#include "OddFiles.h"
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ost;
using namespace ost::test;

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
} // namespace

// A named pipe, a socket, a device, a folder, a link to a device or a pipe, or
// a link that leads nowhere (to a missing file, into a missing folder, a
// loop) at a settings file's name, whatever its letter case: the store names
// it and what it is (where a link points) without opening it (a pipe would
// hold it), reads no value from it, refuses every value set in it, alone or
// in a batch, saying why, and leaves it and what a link leads to as they
// were: no file is made where a link leads. The other application's file is used.
TEST(SettingsFiles, ANameThatIsNoPlainFileIsNamedAndNeverOpenedNorWritten)
{
    struct Name {
        const char* app;
        const char* file;
        const char* other;
    };
    const Name names[] = {{"Tumvec", "Tumvec.ini", "Qelvar"}, {"Qelvar", "qelvar.INI", "Tumvec"}};
    for (const OddFile& odd : oddFiles())
        for (const Name& name : names) {
            SCOPED_TRACE(std::string(odd.what) + " as " + name.file);
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromLatin1(name.file));
            if (!made(odd, path))
                continue;
            const std::string before = whatStands(path);
            const QStringList beside = entries(dir.path());
            const QString app = QString::fromLatin1(name.app);
            const auto said = inChild([&] {
                SettingsStore s(dir.path());
                QStringList out;
                out << s.refusal(app) << s.value(app, "Custom", "XianE", "50000");
                out << (s.setValue(app, "Custom", "XianE", "7") ? "written" : "refused") << s.failure();
                {
                    SettingsStore::Batch batch(s);
                    s.setValue(app, "Ann", "TmPeilv", "4100");
                    out << (batch.finish() ? "written" : "refused") << s.failure();
                }
                out << (s.setValue(QString::fromLatin1(name.other), "Custom", "XianE", "8") ? "written" : "refused");
                return out.join(u'\n').toStdString();
            });
            ASSERT_TRUE(said) << "the store waited on it, or failed";
            const QStringList told = QString::fromStdString(*said).split(u'\n');
            ASSERT_EQ(told.size(), 7) << *said;
            const QString where = "设置文件“" + QDir::toNativeSeparators(path) + "”无法";
            EXPECT_TRUE(told[0].contains(where) && namesIt(told[0], odd, path)) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains("本次按默认设置运行")) << told[0].toStdString();
            EXPECT_EQ(told[1], "50000");
            for (const int at : {2, 4}) {
                EXPECT_EQ(told[at], "refused");
                EXPECT_TRUE(told[at + 1].contains(where) && namesIt(told[at + 1], odd, path)) << told[at + 1].toStdString();
                EXPECT_TRUE(told[at + 1].contains("设置没有保存")) << told[at + 1].toStdString();
            }
            EXPECT_EQ(told[6], "written");
            EXPECT_EQ(whatStands(path), before);
            QStringList after = beside + QStringList{QString::fromLatin1(name.other) + ".ini"};
            after.sort(Qt::CaseInsensitive);
            EXPECT_EQ(entries(dir.path()).join(u'|').toStdString(), after.join(u'|').toStdString());
        }
}

// A settings folder that is a link leading nowhere (to a missing folder, into
// a missing folder, a loop), or that lies behind one: the store names the
// folder, the link and where it points, in the same words for both
// applications, reads every value as missing, refuses every value set in
// either, alone or in a batch, saying why, and makes nothing in the folder nor
// where the link points.
TEST(SettingsFiles, AFolderThatIsALinkLeadingNowhereIsNamedAndNothingIsMade)
{
    for (const OddFile& odd : linksLeadingNowhere())
        for (const bool behind : {false, true}) {
            SCOPED_TRACE(std::string(odd.what) + (behind ? ", the settings folder behind it" : ", the settings folder"));
            QTemporaryDir dir;
            const QString link = dir.filePath("config");
            ASSERT_TRUE(made(odd, link));
            const QString folder = behind ? link + "/Ostrevan" : link;
            const QStringList before = entries(dir.path());
            const std::string stood = whatStands(link);
            SettingsStore s(folder);
            const QString refusal = s.refusal("Tumvec");
            EXPECT_EQ(s.refusal("Qelvar"), refusal);
            EXPECT_TRUE(refusal.startsWith("设置文件夹“" + QDir::toNativeSeparators(folder) + "”无法使用：")) << refusal.toStdString();
            EXPECT_TRUE(namesIt(refusal, odd, link)) << refusal.toStdString();
            EXPECT_EQ(refusal.contains("“" + QDir::toNativeSeparators(link) + "”是一个链接"), behind) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains("本次按默认设置运行")) << refusal.toStdString();
            EXPECT_EQ(s.value("Tumvec", "Custom", "XianE", "50000"), "50000");
            EXPECT_FALSE(s.setValue("Qelvar", "Ign49", "Default", "False"));
            EXPECT_TRUE(s.failure().startsWith("设置文件夹“" + QDir::toNativeSeparators(folder) + "”无法使用："))
                << s.failure().toStdString();
            EXPECT_TRUE(namesIt(s.failure(), odd, link) && s.failure().endsWith("设置没有保存。")) << s.failure().toStdString();
            {
                SettingsStore::Batch batch(s);
                s.setValue("Tumvec", "Ann", "TmPeilv", "4100");
                EXPECT_FALSE(batch.finish());
            }
            EXPECT_FALSE(s.contains("Tumvec", "Ann", "TmPeilv"));
            EXPECT_EQ(whatStands(link), stood);
            EXPECT_EQ(entries(dir.path()), before);
        }
}

// A settings folder that becomes a link leading nowhere after its file was
// found missing: the value set is refused, naming the folder and where the
// link points, and nothing is made there.
TEST(SettingsFiles, AFolderThatBecomesALinkLeadingNowhereIsNotWrittenThrough)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("config");
    ASSERT_TRUE(QDir(dir.path()).mkdir("config"));
    SettingsStore s(folder);
    EXPECT_TRUE(s.refusal("Tumvec").isEmpty());
    EXPECT_EQ(s.value("Tumvec", "Custom", "XianE", "50000"), "50000");
    ASSERT_TRUE(QDir(dir.path()).rmdir("config") && odd::linkToNothing(folder));
    const std::string stood = whatStands(folder);
    EXPECT_FALSE(s.setValue("Tumvec", "Custom", "XianE", "7"));
    EXPECT_EQ(s.failure().toStdString(),
              ("设置文件夹“" + QDir::toNativeSeparators(folder) + "”无法使用：它是一个链接，指向的“"
               + QDir::toNativeSeparators(odd::beside(folder, "missing")) + "”不存在，程序不会改动它：设置没有保存。")
                  .toStdString());
    EXPECT_EQ(whatStands(folder), stood);
}

// A settings file that becomes something else than a plain file after it was
// read (a pipe put in its place) is not written: a value set in it, alone or
// at the end of a batch, is refused, and the pipe stays.
TEST(SettingsFiles, AFileReplacedByAPipeSinceItWasReadIsNotWritten)
{
    for (const bool inBatch : {false, true}) {
        SCOPED_TRACE(inBatch ? "a batch" : "a value alone");
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        writeFile(path, "[Custom]\nXianE=7\n");
        const auto said = inChild([&] {
            SettingsStore s(dir.path());
            const QString read = s.value("Tumvec", "Custom", "XianE");
            SettingsStore::Batch batch(s);
            if (inBatch)
                s.setValue("Tumvec", "Custom", "XianE", "8");
            QFile::remove(path);
            odd::pipe(path);
            const bool written = inBatch ? batch.finish() : s.setValue("Tumvec", "Custom", "XianE", "8");
            return (read + u'\n' + (written ? "written" : "refused") + u'\n' + s.failure()).toStdString();
        });
        ASSERT_TRUE(said) << "the store waited on the pipe, or failed";
        const QStringList told = QString::fromStdString(*said).split(u'\n');
        ASSERT_EQ(told.size(), 3) << *said;
        EXPECT_EQ(told[0], "7");
        EXPECT_EQ(told[1], "refused");
        EXPECT_TRUE(told[2].contains("命名管道（FIFO）")) << told[2].toStdString();
        EXPECT_EQ(whatStands(path), "pipe");
    }
}

// A settings file that is a link to a plain file (elsewhere, named by a
// relative or an absolute path) is read and written through: the file it
// leads to takes the new value, and the name stays the same link.
TEST(SettingsFiles, ALinkToAPlainFileIsReadAndWrittenThroughAndStaysALink)
{
    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("config") && QDir(dir.path()).mkdir("kept"));
        const QString real = dir.filePath("kept/Tumvec.ini");
        writeFile(real, "; kept elsewhere\n[Custom]\nXianE=7\n");
        const QString link = dir.filePath("config/Tumvec.ini");
        ASSERT_TRUE(QFile::link(relative ? "../kept/Tumvec.ini" : real, link));
        SettingsStore s(dir.filePath("config"));
        EXPECT_TRUE(s.refusal("Tumvec").isEmpty()) << s.refusal("Tumvec").toStdString();
        EXPECT_EQ(s.value("Tumvec", "Custom", "XianE"), "7");
        EXPECT_TRUE(s.setValue("Tumvec", "Custom", "XianE", "8")) << s.failure().toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
        EXPECT_EQ(fileBytes(real), "; kept elsewhere\n[Custom]\nXianE=8\n");
        EXPECT_EQ(entries(dir.filePath("config")).join(u'|').toStdString(), "Tumvec.ini");
        EXPECT_EQ(SettingsStore(dir.filePath("config")).value("Tumvec", "Custom", "XianE"), "8");
    }
}

// Each line keeps its own end, whatever the others end with: a changed line
// keeps its end, every other line stays as it was, and a new line ends as the
// first line does, as does a last line that had no end.
TEST(SettingsFiles, EachLineKeepsItsOwnEnd)
{
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"CR LF first", "; shop\r\n[Custom]\nXianE=7\rXianEPer=500\r\n\n[Ann]\rTmPeilv=4000",
         "; shop\r\n[Custom]\nXianE=9\rXianEPer=500\r\nPtXianE=1\r\n\n[Ann]\rTmPeilv=4100\r\n\r\n[Bob]\r\nTmPeilv=1\r\n\r\n"},
        {"LF first", "[Custom]\nXianE=7\r\nXianEPer=500\r[Ann]\r\nTmPeilv=4000\r\n",
         "[Custom]\nXianE=9\r\nXianEPer=500\rPtXianE=1\n[Ann]\r\nTmPeilv=4100\r\n\n[Bob]\nTmPeilv=1\n\n"},
        {"CR first", "[Custom]\rXianE = 7 \nXianEPer=500\n\r\n[Ann]\r\nTmPeilv=4000\n",
         "[Custom]\rXianE = 9\nXianEPer=500\nPtXianE=1\r\r\n[Ann]\r\nTmPeilv=4100\n\r[Bob]\rTmPeilv=1\r\r"},
        // A new line ended by CR alone, before a blank line ended by LF alone,
        // would take it as its end: it ends with CR LF, and the blank line stays.
        {"CR first, a blank line ended by LF", "[Custom]\rXianE=7\nXianEPer=500\n\n[Ann]\nTmPeilv=4000\r",
         "[Custom]\rXianE=9\nXianEPer=500\nPtXianE=1\r\n\n[Ann]\nTmPeilv=4100\r\r[Bob]\rTmPeilv=1\r\r"},
        // So for the blank line before a new section, after a last line ended
        // by CR alone.
        {"LF first, the last line ended by CR", "[Custom]\nXianE=7\nXianEPer=500\n[Ann]\nTmPeilv=4000\r",
         "[Custom]\nXianE=9\nXianEPer=500\nPtXianE=1\n[Ann]\nTmPeilv=4100\r\r\n[Bob]\nTmPeilv=1\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        writeFile(path, c.before);
        SettingsStore s(dir.path());
        EXPECT_EQ(s.value("Tumvec", "Custom", "XianEPer"), "500");
        EXPECT_TRUE(s.setValue("Tumvec", "Custom", "XianE", "9"));
        {
            SettingsStore::Batch batch(s);
            s.setValue("Tumvec", "Custom", "PtXianE", "1");
            s.setValue("Tumvec", "Ann", "TmPeilv", "4100");
            s.setValue("Tumvec", "Bob", "TmPeilv", "1");
            EXPECT_TRUE(batch.finish());
        }
        EXPECT_EQ(fileBytes(path), c.after);
        SettingsStore again(dir.path());
        EXPECT_EQ(again.value("Tumvec", "Custom", "XianE"), "9");
        EXPECT_EQ(again.value("Tumvec", "Custom", "PtXianE"), "1");
        EXPECT_EQ(again.value("Tumvec", "Ann", "TmPeilv"), "4100");
        EXPECT_EQ(again.value("Tumvec", "Bob", "TmPeilv"), "1");
    }
}

// The store reads a file again only when a look at it differs from the one it
// read: another file in its place, its size, or its time. Each of these
// changed alone, by another program, brings the new value; a change that keeps
// the look (the same size, the time set back) is not seen, and the store keeps
// what it holds.
TEST(SettingsFiles, AFileChangedInAnyOneOfItsMarksIsReadAgain)
{
    const auto stamp = [](const QString& path, qint64 seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const struct {
        const char* what;
        const char* value;   // written by the other program, the size kept or not
        bool replaced;       // another file takes the name, by rename
        qint64 seconds;      // the time it is given
        const char* read;    // what the store reads then
    } cases[] = {
        {"nothing of its look", "5", false, 1000, "1"}, // held as it was read
        {"the time alone", "2", false, 2000, "2"},
        {"the size alone", "33", false, 1000, "33"},
        {"another file alone", "4", true, 1000, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        writeFile(path, "[Custom]\nXianE=1\n");
        stamp(path, 1000);
        SettingsStore s(dir.path());
        ASSERT_EQ(s.value("Tumvec", "Custom", "XianE"), "1");
        const QByteArray bytes = "[Custom]\nXianE=" + QByteArray(c.value) + "\n";
        const QString written = c.replaced ? dir.filePath("other.ini") : path;
        {
            QFile f(written);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite)); // in place, the file's number kept
            ASSERT_TRUE(f.resize(0));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        stamp(written, c.seconds);
        if (c.replaced)
            ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(s.value("Tumvec", "Custom", "XianE"), c.read);
    }
}

// A write killed at any moment leaves the old file or the new one under the
// name, whole, and nothing else in the folder once the next start has removed
// what was left unfinished: the new file has no name until it takes the old
// one's place, but for the moment it holds a hidden name on its way there.
TEST(SettingsFiles, AWriteKilledAtAnyMomentLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString padding(1000000, u'x'); // so that a write takes a while
    ASSERT_TRUE(SettingsStore(dir.path()).setValue("Qelvar", "Ign49", "Default", "True"));
    int killed = 0;
    for (int round = 0; round < 16; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            SettingsStore s(dir.path());
            for (int i = 0;; ++i) {
                SettingsStore::Batch batch(s);
                s.setValue("Qelvar", "Ign49", "Default", i % 2 ? "True" : "False");
                s.setValue("Qelvar", "Pad", "Default", padding);
            }
        }
        ::usleep(useconds_t(2000 + 1500 * round));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        removeUnfinishedFiles(dir.path());
        EXPECT_EQ(entries(dir.path()).join(u'|').toStdString(), "Qelvar.ini") << "round " << round;
        const QString read = SettingsStore(dir.path()).value("Qelvar", "Ign49", "Default");
        EXPECT_TRUE(read == "True" || read == "False") << read.toStdString();
    }
    EXPECT_EQ(killed, 16);
}

// What is read-only to an ordinary user is named when a setting is not saved:
// a settings file that is (in a folder the user may write), the settings
// folder that is, whether the file is there or not. The file stays as it was.
TEST(SettingsFiles, WhatIsReadOnlyIsNamedWhenASettingIsNotSaved)
{
    const struct {
        const char* what;
        mode_t fileRights;   // 0: no file
        mode_t folderRights;
        const char* told;    // after the file's or the folder's name
    } cases[] = {
        {"a read-only file", 0444, 0777,
         "”是只读的（本程序没有写入它的权限），设置没有保存，原设置未改动。请给这个文件加上写入权限后重试。"},
        {"a read-only folder", 0, 0555,
         "”是只读的（本程序没有写入它的权限），设置没有保存，原设置未改动。请给这个文件夹加上写入权限后重试。"},
        {"a file in a read-only folder", 0666, 0555,
         "”是只读的（本程序没有写入它的权限），设置没有保存，原设置未改动。请给这个文件夹加上写入权限后重试。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        if (c.fileRights != 0) {
            writeFile(path, "[Custom]\nXianE=7\n");
            ASSERT_TRUE(rights(path, c.fileRights));
        }
        ASSERT_TRUE(rights(dir.path(), c.folderRights));
        const auto said = inChild([&] {
            if (!becomeOrdinaryUser())
                return std::string("still root");
            SettingsStore s(dir.path());
            const bool written = s.setValue("Tumvec", "Custom", "XianE", "8");
            return ((written ? "written\n" : "refused\n") + s.failure() + u'\n' + s.value("Tumvec", "Custom", "XianE"))
                .toStdString();
        });
        rights(dir.path(), 0700);
        ASSERT_TRUE(said) << "the store failed";
        if (*said == "still root")
            GTEST_SKIP() << "a child process cannot become an ordinary user here";
        const QString named = c.fileRights == 0444 ? "设置文件“" + QDir::toNativeSeparators(path)
                                                   : "设置文件夹“" + QDir::toNativeSeparators(dir.path());
        const QString kept = c.fileRights != 0 ? "7" : "";
        EXPECT_EQ(*said, ("refused\n" + named + QString::fromUtf8(c.told) + u'\n' + kept).toStdString());
        EXPECT_EQ(entries(dir.path()).join(u'|').toStdString(), c.fileRights != 0 ? "Tumvec.ini" : "");
        if (c.fileRights != 0)
            EXPECT_EQ(fileBytes(path), "[Custom]\nXianE=7\n");
    }
}

// A write keeps the file's own rights: a file only its user may read stays so.
TEST(SettingsFiles, AWriteKeepsTheFilesRights)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tumvec.ini");
    writeFile(path, "[Custom]\nXianE=7\n");
    ASSERT_TRUE(rights(path, 0600));
    ASSERT_TRUE(SettingsStore(dir.path()).setValue("Tumvec", "Custom", "XianE", "8"));
    EXPECT_EQ(fileBytes(path), "[Custom]\nXianE=8\n");
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}
