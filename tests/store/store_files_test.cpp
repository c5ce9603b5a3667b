// What the ledger's files and the data folder's lock do with what stands at
// their names: a name that is no plain file (a link that leads nowhere too)
// is named and never opened nor written, a link to a plain file is used
// through and stays a link, but for the lock and a journal; what cannot be
// made, or is read-only, is named with why.

#include "store/Db.h"
#include "store/FolderLock.h"
#include "store/Store.h"

#include "OddFiles.h"
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

// A named pipe, a socket, a device, a folder, a link to a device or a pipe,
// or a link that leads nowhere (to a missing file, into a missing folder, a
// loop) in the place of Galdorn.db, dbProc.db or Ureg, or of the journal
// SQLite keeps beside one: the store does not open, in time (a pipe would
// hold it), saying which file it is and what stands there (where a link
// points), as it says of a damaged file; that name and what a link leads to
// stay as they were, no file is made in its place or beside it, nor where a
// link leads.
TEST(StoreFiles, AFileThatIsNoPlainFileIsNamedAndNeverOpenedNorWritten)
{
    const QString names[] = {Store::mainFileName(), Store::procFileName(), Store::uregFileName(),
                             Store::mainFileName() + "-journal"};
    for (const OddFile& odd : oddFiles())
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(odd.what) + " as " + name.toStdString());
            QTemporaryDir dir;
            const QString path = dir.filePath(name);
            if (!made(odd, path))
                continue;
            const std::string before = whatStands(path);
            const auto said = inChild([&] {
                Store store(dir.path());
                const bool opened = store.open();
                return ((opened ? "opened\n" : "refused\n") + store.error()).toStdString();
            });
            ASSERT_TRUE(said) << "the store waited on it, or failed";
            const QString told = QString::fromStdString(*said);
            EXPECT_TRUE(told.startsWith("refused\n无法读取数据文件 " + QDir::toNativeSeparators(path) + "：")) << *said;
            EXPECT_TRUE(namesIt(told, odd, path)) << *said;
            EXPECT_TRUE(told.contains("重新启动程序")) << *said;
            EXPECT_EQ(whatStands(path), before);
            const QStringList left = QDir(dir.path()).entryList({name + "*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
            EXPECT_EQ(left.join(u'|'), name) << "beside it";
        }
}

// The same in the place of the data folder's lock: the start is refused,
// saying so, and the name is neither opened nor removed, and nothing is made
// where a link leads.
TEST(StoreFiles, ALockThatIsNoPlainFileRefusesTheStartAndStays)
{
    for (const OddFile& odd : oddFiles()) {
        SCOPED_TRACE(odd.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(FolderLock::fileName());
        if (!made(odd, path))
            continue;
        const std::string before = whatStands(path);
        const auto said = inChild([&] {
            FolderLock lock(dir.path());
            const bool taken = lock.acquire();
            return ((taken ? "taken\n" : "refused\n") + lock.refusal()).toStdString();
        });
        ASSERT_TRUE(said) << "the lock waited on it, or failed";
        const QString told = QString::fromStdString(*said);
        EXPECT_TRUE(told.startsWith("refused\n锁文件无法使用，程序不能启动")) << *said;
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path)) && namesIt(told, odd, path)) << *said;
        EXPECT_EQ(whatStands(path), before);
    }
}

// A data folder that is a link leading nowhere (to a missing folder, into a
// missing folder, a loop), or that lies behind one: the lock and the store
// each refuse it, naming the folder, the link and where it points; nothing is
// made in it nor where the link points.
TEST(StoreFiles, ADataFolderThatIsALinkLeadingNowhereIsNamedAndNothingIsMade)
{
    for (const OddFile& odd : linksLeadingNowhere())
        for (const bool behind : {false, true}) {
            SCOPED_TRACE(std::string(odd.what) + (behind ? ", the data folder behind it" : ", the data folder"));
            QTemporaryDir dir;
            const QString link = dir.filePath("data");
            ASSERT_TRUE(made(odd, link));
            const QString folder = behind ? link + "/Ostrevan" : link;
            const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            const std::string stood = whatStands(link);
            FolderLock lock(folder);
            EXPECT_FALSE(lock.acquire());
            Store store(folder);
            EXPECT_FALSE(store.open());
            for (const QString& told : {lock.refusal(), store.error()}) {
                EXPECT_TRUE(told.startsWith("无法使用数据文件夹 " + QDir::toNativeSeparators(folder) + "：")) << told.toStdString();
                EXPECT_TRUE(namesIt(told, odd, link)) << told.toStdString();
                EXPECT_EQ(told.contains("“" + QDir::toNativeSeparators(link) + "”是一个链接"), behind) << told.toStdString();
                EXPECT_TRUE(told.contains("重新启动程序")) << told.toStdString();
            }
            EXPECT_EQ(whatStands(link), stood);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
        }
}

// A ledger file that is a link to a plain file elsewhere is opened and
// written through: the file it leads to takes the rows, and the name stays
// the same link.
TEST(StoreFiles, ALinkToAPlainFileIsUsedThroughAndStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("data") && QDir(dir.path()).mkdir("kept"));
    const QString real = dir.filePath("kept/Galdorn.db");
    {
        Store made(dir.filePath("kept"));
        ASSERT_TRUE(made.open()) << made.error().toStdString();
    }
    const QString link = dir.filePath("data/Galdorn.db");
    ASSERT_TRUE(QFile::link("../kept/Galdorn.db", link));
    {
        Store store(dir.filePath("data"));
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        ASSERT_TRUE(appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    Store kept(dir.filePath("kept"));
    ASSERT_TRUE(kept.open()) << kept.error().toStdString();
    EXPECT_EQ(rowCount(kept.main(), "Custom"), 1);
}

// A journal beside a ledger file (-journal, -wal, -shm) that is a link, even
// to a plain file, is named by its own name and never used: SQLite would roll
// back into the ledger whatever the link leads to, and write through it. The
// link and what it leads to stay as they were.
TEST(StoreFiles, AJournalThatIsALinkIsNamedByItsOwnNameAndNeverUsed)
{
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(companion);
        QTemporaryDir dir;
        {
            Store made(dir.path());
            ASSERT_TRUE(made.open()) << made.error().toStdString();
        }
        const QString kept = dir.filePath("precious");
        {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("precious");
        }
        const QString path = dir.filePath(Store::mainFileName() + QLatin1String(companion));
        ASSERT_TRUE(QFile::link(kept, path));
        const std::string before = whatStands(path);
        Store store(dir.path());
        EXPECT_FALSE(store.open());
        EXPECT_TRUE(store.error().startsWith("无法读取数据文件 " + QDir::toNativeSeparators(path) + "：它是一个链接，指向“"
                                             + QDir::toNativeSeparators(kept) + "”"))
            << store.error().toStdString();
        EXPECT_EQ(whatStands(path), before);
    }
}

// The lock is never written through a link: a link in its place, even to a
// plain file, refuses the start, naming it and where it points; what it leads
// to keeps its bytes, and the link stays, also once the refused lock is gone.
TEST(StoreFiles, TheLockIsNeverWrittenThroughALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
    const QString kept = dir.filePath("precious");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    const QString path = dir.filePath("data/" + FolderLock::fileName());
    ASSERT_TRUE(QFile::link(kept, path));
    const std::string before = whatStands(path);
    {
        FolderLock lock(dir.filePath("data"));
        EXPECT_FALSE(lock.acquire());
        EXPECT_TRUE(lock.refusal().startsWith("锁文件无法使用，程序不能启动")) << lock.refusal().toStdString();
        EXPECT_TRUE(lock.refusal().contains("它是一个链接，指向“" + QDir::toNativeSeparators(kept) + "”"))
            << lock.refusal().toStdString();
    }
    EXPECT_EQ(whatStands(path), before);
}

// A ledger file that cannot be made says the system's reason, and leaves
// nothing behind: no half-made file under a temporary name, nothing where a
// link leads, nothing in a link's place.
TEST(StoreFiles, ALedgerFileThatCannotBeMadeSaysWhyAndLeavesNothing)
{
    const struct {
        const char* what;
        std::function<QString(const QString& dir)> reason; // in the message
        std::function<bool(const QString& dir)> prepare; // false: it cannot be made here
        std::function<QString(const QString& dir)> make; // what the store said
    } cases[] = {
        {"a link put in its place since it was looked at",
         [](const QString& dir) { return "“" + QDir(dir).filePath(Store::mainFileName()) + "”这个名称已被另一个文件占用"; },
         [](const QString& dir) { return odd::linkToNothing(QDir(dir).filePath(Store::mainFileName())); },
         [](const QString& dir) {
             QString error;
             const bool made = Store::createFile(QDir(dir).filePath(Store::mainFileName()), mainLayout(),
                                                 "made-under-a-link", &error);
             return made ? QStringLiteral("made") : error;
         }},
        {"a data folder whose name a file holds",
         [](const QString& dir) {
             return "路径“" + QDir(dir).filePath("data") + "”中有一项不是文件夹";
         },
         [](const QString& dir) {
             QFile f(QDir(dir).filePath("data"));
             return f.open(QIODevice::WriteOnly);
         },
         [](const QString& dir) {
             Store store(QDir(dir).filePath("data"));
             return store.open() ? QStringLiteral("made") : store.error();
         }},
        {"a data folder the user may not write",
         [](const QString& dir) { return "数据文件夹“" + dir + "”是只读的（本程序没有写入它的权限）"; },
         [](const QString& dir) { return rights(dir, 0555); },
         [](const QString& dir) {
             if (!becomeOrdinaryUser())
                 return QStringLiteral("still root");
             Store store(dir);
             return store.open() ? QStringLiteral("made") : store.error();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(c.prepare(dir.path()));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const std::string stood = whatStands(dir.filePath(Store::mainFileName()));
        const auto said = inChild([&] { return c.make(dir.path()).toStdString(); });
        rights(dir.path(), 0700);
        ASSERT_TRUE(said) << "the store failed";
        if (*said == "still root")
            GTEST_SKIP() << "a child process cannot become an ordinary user here";
        const QString told = QString::fromStdString(*said);
        EXPECT_TRUE(told.contains(c.reason(dir.path()))) << *said;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(whatStands(dir.filePath(Store::mainFileName())), stood);
    }
}

// What is read-only or unreadable to an ordinary user is named, with what it
// stops: a ledger file that is read-only, in a folder it may write (no
// posting); Ureg (no password nor operator changed: the postings go on); a
// read-only dbProc.db stops nothing, being only read, and is not told; the
// data folder, when it is read-only; a ledger file, or a journal beside it,
// that the user may not read (and write), by its own name, with the right it
// lacks (SQLite says only that the ledger cannot be opened); a read-only lock
// file. A read-only folder without a lock file is locked by the folder alone.
TEST(StoreFiles, WhatIsReadOnlyIsNamedByItsOwnName)
{
    // What a read-only Galdorn.db stops, and what a read-only Ureg.
    const QString kLedgerStops = "不能下注、抛售，也不能删除或修改投注、添加或删除客户、结算、导入或删除盈亏纪录";
    const QString kUregStops = "不能修改超级系统管理员密码，也不能添加或删除操作员";
    const auto ledger = [](const QString& dir) {
        Store store(dir);
        store.open();
        return store.error() + store.readOnlyText();
    };
    const auto lock = [](const QString& dir) {
        FolderLock lock(dir);
        lock.acquire();
        return lock.refusal();
    };
    const auto file = [](const QString& dir, const char* name) { return QDir::toNativeSeparators(QDir(dir).filePath(name)); };
    const auto unreadable = [&](const QString& dir, const char* name) {
        return "无法读取数据文件 " + file(dir, name) + "：本程序没有读取它的权限。"
            + "请让运行本程序的用户可以读写它，然后重新启动程序。";
    };
    const struct {
        const char* what;
        const char* file;      // with the rights below, or "" for none (every other file: 0666)
        mode_t fileRights;
        mode_t folderRights;
        const char* made;      // made by root, readable by every user, writable by root alone
        std::function<QString(const QString& dir)> step;
        std::function<QString(const QString& dir)> told;
    } cases[] = {
        {"a read-only ledger file", "Galdorn.db", 0444, 0777, "", ledger,
         [&](const QString& dir) {
             return "数据文件“" + file(dir, "Galdorn.db") + "”是只读的（本程序没有写入它的权限）：" + kLedgerStops + "。"
                 + "请给这个文件加上写入权限，然后重新启动程序。";
         }},
        {"a read-only Ureg", "Ureg", 0444, 0777, "", ledger,
         [&](const QString& dir) {
             return "数据文件“" + file(dir, "Ureg") + "”是只读的（本程序没有写入它的权限）：" + kUregStops + "。"
                 + "请给这个文件加上写入权限，然后重新启动程序。";
         }},
        {"a read-only dbProc.db", "dbProc.db", 0444, 0777, "", ledger, [](const QString&) { return QString(); }},
        {"a read-only data folder", "", 0, 0555, "", ledger,
         [&](const QString& dir) {
             return "数据文件夹“" + QDir::toNativeSeparators(dir) + "”是只读的（本程序没有写入它的权限），其中的数据文件都无法写入："
                 + kLedgerStops + "；" + kUregStops + "。请给这个文件夹加上写入权限，然后重新启动程序。";
         }},
        {"an unreadable ledger file", "Galdorn.db", 0, 0777, "", ledger,
         [&](const QString& dir) { return unreadable(dir, "Galdorn.db"); }},
        {"a ledger file the user may write but not read", "Galdorn.db", 0222, 0777, "", ledger,
         [&](const QString& dir) { return unreadable(dir, "Galdorn.db"); }},
        {"an unreadable Ureg", "Ureg", 0, 0777, "", ledger, [&](const QString& dir) { return unreadable(dir, "Ureg"); }},
        {"a journal the user may not write, left by another", "", 0, 0777, "Galdorn.db-journal", ledger,
         [&](const QString& dir) {
             return "无法读取数据文件 " + file(dir, "Galdorn.db-journal") + "：本程序没有读写它的权限。"
                 + "请让运行本程序的用户可以读写它，然后重新启动程序。";
         }},
        {"a read-only lock file", "", 0, 0777, "Ostrevan.lock", lock,
         [&](const QString& dir) {
             return "锁文件“" + file(dir, "Ostrevan.lock") + "”是只读的（本程序没有写入它的权限），无法写入锁文件，程序不能启动：\n"
                 + file(dir, "Ostrevan.lock") + "\n请给这个文件加上写入权限，然后重新启动程序。";
         }},
        // Nothing can be written there: the lock on the folder alone holds it,
        // and a second program is refused.
        {"a read-only folder without a lock file", "", 0, 0555, "",
         [&](const QString& dir) {
             FolderLock first(dir), second(dir);
             const QString one = first.acquire() ? QStringLiteral("taken; ") : first.refusal();
             return one + (second.acquire() ? QStringLiteral("taken twice") : second.refusal());
         },
         [&](const QString&) { return "taken; " + FolderLock::heldMessage(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        {
            Store made(dir.path());
            ASSERT_TRUE(made.open()) << made.error().toStdString();
        }
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            ASSERT_TRUE(rights(dir.filePath(name), name == QLatin1String(c.file) ? c.fileRights : 0666));
        if (*c.made) {
            // A journal's first bytes, as SQLite writes them: one it must roll back.
            QFile f(dir.filePath(c.made));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(1016, '\0'));
        }
        ASSERT_TRUE(rights(dir.path(), c.folderRights));
        const auto said = inChild([&] {
            return (becomeOrdinaryUser() ? c.step(dir.path()) : QStringLiteral("still root")).toStdString();
        });
        rights(dir.path(), 0700);
        ASSERT_TRUE(said) << "the step failed";
        if (*said == "still root")
            GTEST_SKIP() << "a child process cannot become an ordinary user here";
        EXPECT_EQ(QString::fromStdString(*said).toStdString(), c.told(dir.path()).toStdString());
    }
}
