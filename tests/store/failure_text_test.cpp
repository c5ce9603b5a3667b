// Why a read or a write failed, as the operator is told: every system error
// number and every SQLite result code the program words, each naming the
// file or the folder that refused, and what to do; and the codes as they
// really come, through Qt Sql and through a Statement, from a file another
// program holds, a folder that takes no new file, a file opened for reading
// only and a disk that is full.

#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/PendingFile.h"
#include "store/Sqlite.h"
#include "store/Store.h"
#include "FullDisk.h"
#include "HeldFile.h"
#include "UnwritableFolder.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ost;

namespace {
// "<wrong>。<todo>" as told after a try.
QString told(const FailureWords& w) { return w.sentence(); }
} // namespace

TEST(FailureWords, EachSystemErrorNamesTheFileOrItsFolderAndWhatToDo)
{
    const QString path = QStringLiteral("/d/Paochu.xlsx");
    const struct {
        int error;
        bool ownRights;
        const char* told;
    } cases[] = {
        {EACCES, false, "文件夹“/d”是只读的（本程序没有写入它的权限）。请给这个文件夹加上写入权限后重试。"},
        {EPERM, false, "文件夹“/d”是只读的（本程序没有写入它的权限）。请给这个文件夹加上写入权限后重试。"},
        {EACCES, true, "文件“/d/Paochu.xlsx”是只读的（本程序没有写入它的权限）。请给这个文件加上写入权限后重试。"},
        {EPERM, true, "文件“/d/Paochu.xlsx”是只读的（本程序没有写入它的权限）。请给这个文件加上写入权限后重试。"},
        {EROFS, false, "文件夹“/d”所在的磁盘是只读的。请让这个磁盘可以写入后重试。"},
        {ENOSPC, false, "文件夹“/d”所在的磁盘已满。请腾出磁盘空间后重试。"},
        {EDQUOT, false, "文件夹“/d”所在的磁盘已满。请腾出磁盘空间后重试。"},
        {EFBIG, false, "文件夹“/d”所在的磁盘已满。请腾出磁盘空间后重试。"},
        {EISDIR, false, "文件夹“/d”中已有一个名为“Paochu.xlsx”的文件夹。请把那个文件夹改名或移走后重试。"},
        {ENOENT, false, "文件夹“/d”不存在。请建立这个文件夹后重试。"},
        {ENOTDIR, false, "路径“/d”中有一项不是文件夹。请检查这个路径后重试。"},
        {ENAMETOOLONG, false, "文件名“Paochu.xlsx”太长。请换一个短一些的文件名后重试。"},
        {EEXIST, false, "“/d/Paochu.xlsx”这个名称已被另一个文件占用。请将那个文件移走后重试。"},
        {EIO, false, "文件夹“/d”所在的磁盘读写出错。请检查磁盘后重试。"},
        {kNameNotConfirmed, false, "磁盘没有确认保存（磁盘读写出错），断电后可能丢失。请检查磁盘后重试。"},
        {0, false, "写入文件夹“/d”时出错。"},
        {EMFILE, false, "写入文件夹“/d”时出错（系统错误：Too many open files）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const FailureWords words = systemFailure(c.error, path, FileRole::Written, c.ownRights);
        EXPECT_EQ(told(words), QString::fromUtf8(c.told));
        EXPECT_EQ(words.placed, c.error == kNameNotConfirmed);
    }
}

// The same reason names the file and its folder as the operator knows them.
TEST(FailureWords, EachRoleNamesItsFileAndFolderByTheirOwnNames)
{
    const struct {
        FileRole role;
        const char* path;
        const char* folder; // read-only
        const char* file;   // read-only, its own rights
    } cases[] = {
        {FileRole::Ledger, "/d/Galdorn.db", "数据文件夹“/d”是只读的", "数据文件“/d/Galdorn.db”是只读的"},
        {FileRole::Settings, "/c/Tumvec.ini", "设置文件夹“/c”是只读的", "设置文件“/c/Tumvec.ini”是只读的"},
        {FileRole::Lock, "/d/Ostrevan.lock", "数据文件夹“/d”是只读的", "锁文件“/d/Ostrevan.lock”是只读的"},
        {FileRole::Written, "/w/Print.xlsx", "文件夹“/w”是只读的", "文件“/w/Print.xlsx”是只读的"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(systemFailure(EACCES, c.path, c.role).wrong.startsWith(QString::fromUtf8(c.folder)));
        EXPECT_TRUE(systemFailure(EACCES, c.path, c.role, true).wrong.startsWith(QString::fromUtf8(c.file)));
    }
}

TEST(FailureWords, EachSqliteCodeNamesTheLedgerFileOrItsFolderAndWhatToDo)
{
    const QString path = QStringLiteral("/d/Galdorn.db");
    const struct {
        int code;
        int systemError;
        const char* own;
        const char* told;
    } cases[] = {
        {SQLITE_READONLY_DIRECTORY, 0, "attempt to write a readonly database",
         "数据文件夹“/d”是只读的（本程序没有写入它的权限），写入数据文件“/d/Galdorn.db”时无法在其中建立日志文件。"
         "请给这个文件夹加上写入权限后重试。"},
        {SQLITE_READONLY, 0, "", "数据文件“/d/Galdorn.db”是只读的（本程序没有写入它的权限）。请给这个文件加上写入权限，然后重新启动程序。"},
        {SQLITE_READONLY_ROLLBACK, 0, "",
         "数据文件“/d/Galdorn.db”是只读的（本程序没有写入它的权限）。请给这个文件加上写入权限，然后重新启动程序。"},
        {SQLITE_READONLY_DBMOVED, 0, "", "数据文件“/d/Galdorn.db”在程序运行时被移走或删除了。请将它放回原处，然后重新启动程序。"},
        {SQLITE_FULL, 0, "", "数据文件夹“/d”所在的磁盘已满。请腾出磁盘空间后重试。"},
        {SQLITE_IOERR_WRITE, EFBIG, "", "数据文件夹“/d”所在的磁盘已满。请腾出磁盘空间后重试。"},
        {SQLITE_IOERR_WRITE, EROFS, "", "数据文件夹“/d”所在的磁盘是只读的。请让这个磁盘可以写入后重试。"},
        {SQLITE_IOERR_FSYNC, EIO, "", "数据文件夹“/d”所在的磁盘读写出错。请检查磁盘后重试。"},
        {SQLITE_IOERR, 0, "", "数据文件夹“/d”所在的磁盘读写出错。请检查磁盘后重试。"},
        {SQLITE_BUSY, 0, "database is locked", "数据文件“/d/Galdorn.db”正被另一个程序使用，暂时无法读写。请稍等片刻后重试。"},
        {SQLITE_BUSY_SNAPSHOT, 0, "", "数据文件“/d/Galdorn.db”正被另一个程序使用，暂时无法读写。请稍等片刻后重试。"},
        {SQLITE_LOCKED, 0, "", "数据文件“/d/Galdorn.db”中的数据表正被另一个操作使用，暂时无法读写。请稍等片刻后重试。"},
        {SQLITE_CORRUPT, 0, "", "数据文件“/d/Galdorn.db”已损坏，无法读写。"},
        {SQLITE_CORRUPT_INDEX, 0, "", "数据文件“/d/Galdorn.db”已损坏，无法读写。"},
        {SQLITE_NOTADB, 0, "file is not a database", "“/d/Galdorn.db”不是数据文件，或已损坏。"},
        {SQLITE_CANTOPEN, 0, "", "无法打开数据文件“/d/Galdorn.db”。"},
        {SQLITE_CANTOPEN, ENOENT, "", "无法打开数据文件“/d/Galdorn.db”（系统错误：No such file or directory）。"},
        {SQLITE_PERM, 0, "", "本程序没有访问数据文件“/d/Galdorn.db”的权限。"},
        {SQLITE_AUTH, 0, "", "本程序没有访问数据文件“/d/Galdorn.db”的权限。"},
        {SQLITE_NOMEM, 0, "", "内存不足，无法读写数据文件“/d/Galdorn.db”。请关闭其他程序后重试。"},
        {SQLITE_TOOBIG, 0, "", "要写入数据文件“/d/Galdorn.db”的数据太大。"},
        // Any other code in SQLite's own words, else those of the code.
        {SQLITE_CONSTRAINT_TRIGGER, 0, "refused", "数据文件“/d/Galdorn.db”无法读写（SQLite：refused）。"},
        {SQLITE_ERROR, 0, "", "数据文件“/d/Galdorn.db”无法读写（SQLite：SQL logic error）。"},
        {SQLITE_OK, 0, "Driver not loaded", "数据文件“/d/Galdorn.db”无法读写（SQLite：Driver not loaded）。"},
        {SQLITE_OK, 0, "", "数据文件“/d/Galdorn.db”无法读写。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(told(sqliteFailure(c.code, path, c.systemError, QString::fromUtf8(c.own))), QString::fromUtf8(c.told));
    }
}

// What to do, where a try again mends it or only a start of the program.
TEST(FailureWords, WhatToDoSaysWhetherToTryAgainOrToStartAgain)
{
    const FailureWords folder = systemFailure(EACCES, "/d/Galdorn.db", FileRole::Ledger);
    EXPECT_EQ(folder.todo(), "请给这个文件夹加上写入权限后重试。");
    EXPECT_EQ(folder.todo(Then::Restart), "请给这个文件夹加上写入权限，然后重新启动程序。");
    const FailureWords readOnly = sqliteFailure(SQLITE_READONLY, "/d/Galdorn.db");
    EXPECT_EQ(readOnly.todo(), readOnly.todo(Then::Restart));
    EXPECT_TRUE(sqliteFailure(SQLITE_CORRUPT, "/d/Galdorn.db").todo(Then::Restart).isEmpty());
}

TEST(FailureWords, AReasonGoesUnderTheCommandsOwnText)
{
    EXPECT_EQ(withReason("新密码设置失败", " 数据文件夹“/d”是只读的。\n"), "新密码设置失败\n\n数据文件夹“/d”是只读的。");
    EXPECT_EQ(withReason("新密码设置失败", " "), "新密码设置失败");
}

namespace {
// A store's file, and what every kind of statement is told on it.
struct Told {
    QString exec, append, select, begin, statement;
};
Told everyStatement(QSqlDatabase& db)
{
    Told told;
    exec(db, "UPDATE Custom SET Name = Name || '.'", {}, &told.exec);
    appendRow(db, "Custom", {{"Name", "Ann"}}, &told.append);
    if (auto q = select(db, "SELECT Name FROM Custom", {}, &told.select); q && !q->next() && q->lastError().isValid())
        told.select = failureText(*q);
    {
        Transaction tx(db);
        if (tx.ok() && exec(db, "INSERT INTO Custom (Name) VALUES ('Bea')", {}, &told.begin))
            tx.commit();
        if (told.begin.isEmpty())
            told.begin = tx.error();
    }
    Statement st(sqliteHandle(db), "INSERT INTO Custom (Name) VALUES (?)", {QStringLiteral("Cy")});
    st.next();
    told.statement = st.error();
    return told;
}

void expectEvery(const Told& told, const QString& expected, bool reads)
{
    EXPECT_EQ(told.exec, expected);
    EXPECT_EQ(told.append, expected);
    EXPECT_EQ(told.select, reads ? expected : QString());
    EXPECT_EQ(told.begin, expected);
    EXPECT_EQ(told.statement, expected);
}
} // namespace

namespace {
// A store of fresh files, Galdorn.db named as messages name it.
struct FailureText : ::testing::Test {
    QTemporaryDir dir;
    Store store{dir.path()};
    QString main = QDir::toNativeSeparators(store.pathOf(Store::mainFileName()));
    void SetUp() override { ASSERT_TRUE(store.open()) << store.error().toStdString(); }
};
} // namespace

// A file another program holds is told so by every kind of statement.
TEST_F(FailureText, AHeldFileIsToldSoByEveryKindOfStatement)
{
    test::HeldFile held(store.main());
    ASSERT_TRUE(held.held());
    expectEvery(everyStatement(store.main()), "数据文件“" + main + "”正被另一个程序使用，暂时无法读写。请稍等片刻后重试。",
                true);
}

// A folder that takes no new file, where the file itself may be written:
// SQLite can make no journal there, and every write names the folder; reads
// go on.
TEST_F(FailureText, AFolderThatTakesNoNewFileIsNamedByEveryWrite)
{
    ASSERT_TRUE(appendRow(store.main(), "Custom", {{"Name", "Zed"}}));
    Told told;
    {
        const test::UnwritableFolder locked(dir.path());
        if (Store::folderRefusal(dir.path()) == 0)
            GTEST_SKIP() << "this process writes every folder";
        told = everyStatement(store.main());
    }
    expectEvery(told,
                "数据文件夹“" + QDir::toNativeSeparators(dir.path()) + "”是只读的（本程序没有写入它的权限），写入数据文件“"
                    + main + "”时无法在其中建立日志文件。请给这个文件夹加上写入权限后重试。",
                false);
}

// A file SQLite opened for reading only is named, and a start of the program
// asked for.
TEST_F(FailureText, AFileOpenedForReadingOnlyIsNamedByEveryWrite)
{
    const QString path = store.pathOf(Store::mainFileName());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read-only");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        ASSERT_TRUE(db.open());
        expectEvery(everyStatement(db),
                    "数据文件“" + QDir::toNativeSeparators(path)
                        + "”是只读的（本程序没有写入它的权限）。请给这个文件加上写入权限，然后重新启动程序。",
                    false);
    }
    QSqlDatabase::removeDatabase("read-only");
}

// A disk too full for the file's next page names the folder's disk.
TEST_F(FailureText, AFullDiskIsNamedByTheFolderOnIt)
{
    QString why;
    {
        const test::FullDisk full(1);
        Transaction tx(store.main());
        for (int i = 0; i < 2000 && why.isEmpty(); ++i)
            appendRow(store.main(), "Custom", {{"Name", QString(200, u'x') + QString::number(i)}}, &why);
        if (why.isEmpty() && !tx.commit())
            why = tx.error();
    }
    EXPECT_EQ(why, "数据文件夹“" + QDir::toNativeSeparators(dir.path()) + "”所在的磁盘已满。请腾出磁盘空间后重试。");
}

// A write that fails for want of room makes SQLite roll back the whole
// transaction, whether or not the writer looks at the failure: the commit
// then tells that failure, naming the disk, never that no transaction is
// open. So does a commit whose own writes meet the file's size limit (EFBIG),
// for which SQLite keeps no system error number of its own.
TEST_F(FailureText, AWriteThatEndedTheTransactionIsWhatTheCommitTells)
{
    QSqlDatabase& db = store.main();
    // A file of many pages, the last row on the last of them.
    {
        Transaction tx(db);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(appendRow(db, "Custom", {{"Name", QString(1000, u'x') + QString::number(i)}}));
        ASSERT_TRUE(tx.commit());
    }
    const qint64 pages = scalar(db, "PRAGMA page_count").toLongLong();
    const QString big = QStringLiteral("INSERT INTO Custom (Name) VALUES (zeroblob(100000))");
    const struct {
        const char* what;
        rlim_t fileLimit; // 0: none
        std::function<void()> write;
    } cases[] = {
        {"a statement's failure left unread", 0, [&] { Statement(sqliteHandle(db), big).next(); }},
        {"a failure through Qt Sql left unread", 1, [&] { QSqlQuery(db).exec(big); }},
        {"the commit's own pages", 20000,
         [&] { exec(db, "UPDATE Custom SET Name = 'y' WHERE rowid = (SELECT max(rowid) FROM Custom)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(exec(db, QStringLiteral("PRAGMA max_page_count = %1").arg(c.fileLimit ? 1 << 30 : pages)));
        bool committed = true;
        QString why;
        {
            std::optional<test::FullDisk> full;
            if (c.fileLimit)
                full.emplace(c.fileLimit);
            Transaction tx(db);
            ASSERT_TRUE(tx.ok());
            c.write();
            committed = tx.commit();
            why = tx.error();
        }
        EXPECT_FALSE(committed);
        EXPECT_EQ(why.toStdString(), ("数据文件夹“" + QDir::toNativeSeparators(dir.path())
                                      + "”所在的磁盘已满。请腾出磁盘空间后重试。").toStdString());
        EXPECT_EQ(rowCount(db, "Custom"), 100);
        EXPECT_FALSE(inTransaction(db));
    }
}
