/*
 * Tests of the store and its lock, each in its own temporary folder. They check that opening a
 * folder makes any missing ledger file with the delivered tables, rows and indexes, adds the
 * indexes and the KeptPostings table to a file made without them, leaves files that already exist
 * byte for byte, and names a file that cannot be used. They also check the Db helpers (appendRow,
 * lastRow, forEachRow, Transaction, exec with bound values), how the data folder is chosen, and
 * FolderLock's rule of one program per folder, including when it takes over a lock file nobody
 * holds. The helpers at the top read a file's indexes, a file's SHA-256 and a table's columns, so
 * that tests can compare them with what is expected.
 */
#include "store/Db.h"
#include "store/FolderLock.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "FullDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <semaphore>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace ost;

namespace {
// The indexes of a file, "name(column)", by name.
QStringList indexesOf(QSqlDatabase& db)
{
    QStringList out;
    auto q = select(db, "SELECT i.name, c.name FROM sqlite_master AS i, pragma_index_info(i.name) AS c "
                            "WHERE i.type = 'index' AND i.sql IS NOT NULL ORDER BY i.name");
    // If select yields nothing, the loop never runs and the list is empty, so a failed query shows
    // up as a mismatch rather than a crash.
    while (q && q->next())
        out << q->value(0).toString() + u'(' + q->value(1).toString() + u')';
    return out;
}

// The file's SHA-256. Tests take it before and after a reopen to show that opening rewrote
// nothing.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList columnsOf(QSqlDatabase& db, const QString& table)
{
    QStringList out;
    // The table name is bound rather than spliced into the statement, and ordering by cid gives
    // the columns in the order they were declared; a table that does not exist gives an empty
    // list.
    auto q = select(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q && q->next())
        out << q->value(0).toString();
    return out;
}
} // namespace

TEST(Store, MissingFilesAreMadeAsDelivered)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open()) << store.error().toStdString();

    // The order matters: mainTables() is compared with this list index by index, not as a set.
    const QStringList expectedMain = {"Custom", "XiaZu", "Tema", "Shengxiao", "PtShengxiao",
                                      "PtlShengxiao", "Bose", "BoseDs", "BoseDx", "Daxiao",
                                      "DxDs", "Danshuang", "Hedanshuang", "Duijiang", "Lishi",
                                      "PeiFu", "Ykarr"};
    ASSERT_EQ(mainTables().size(), 17u);
    for (int i = 0; i < expectedMain.size(); ++i)
        EXPECT_EQ(mainTables()[i].name, expectedMain[i]);
    for (const auto& t : mainTables())
        EXPECT_EQ(columnsOf(store.main(), t.name), t.columnNames()) << t.name.toStdString();
    // Beside them, the table of our own that keeps how each posting was made.
    EXPECT_EQ(columnsOf(store.main(), "KeptPostings"), (QStringList{"idx", "Name", "Time", "Posting", "Rows"}));

    // The exchange workbook's column order is the tables' own.
    EXPECT_EQ(columnsOf(store.main(), "XiaZu"),
              (QStringList{"idx", "Name", "Time", "Bet", "Meima", "bolTm", "bolSx", "bolBs", "bolDx",
                           "bolDs", "bolHeDs", "Sanlie", "hefen", "Money", "BeiZhu", "bolBsds",
                           "bolDxds", "bolBsdx"}));
    // Only the first 12 columns are compared here; the columns after them are not checked.
    EXPECT_EQ(columnsOf(store.main(), "BoseDs").mid(0, 12),
              (QStringList{"idx", "Name", "Time", "Bs1", "Bs2", "Bs3", "Meima", "Huishui", "Peilv",
                           "Bs4", "Bs5", "Bs6"}));
    EXPECT_EQ(columnsOf(store.main(), "DxDs").mid(0, 10),
              (QStringList{"idx", "Name", "Time", "Dxds1", "Dxds2", "Meima", "Huishui", "Peilv",
                           "Dxds3", "Dxds4"}));
    // Tema has 8 leading columns and then one column for each number: 8 + 49 = 57 columns, so
    // index 56 must be "num49".
    const QStringList tema = columnsOf(store.main(), "Tema");
    EXPECT_EQ(tema.mid(0, 8), (QStringList{"idl", "Name", "Time", "Sanlie", "Type", "Meima", "Huishui", "Peilv"}));
    EXPECT_EQ(tema.size(), 8 + 49);
    EXPECT_EQ(tema[8 + 49 - 1], "num49");
    EXPECT_EQ(columnsOf(store.main(), "Shengxiao")[19], "Meima");

    // Rows that come with the files.
    EXPECT_EQ(rowCount(store.main(), "PeiFu"), 49);
    EXPECT_EQ(rowCount(store.main(), "Ykarr"), 49);
    // 49 rows whose NUM adds up to 1225, which is the sum of 1 through 49.
    EXPECT_EQ(scalar(store.main(), "SELECT SUM(NUM) FROM PeiFu").toInt(), 49 * 50 / 2);
    EXPECT_EQ(scalar(store.main(), "SELECT COUNT(*) FROM Ykarr WHERE yks = 0").toInt(), 49);
    EXPECT_EQ(rowCount(store.main(), "Custom"), 0);
    EXPECT_EQ(rowCount(store.proc(), "User"), 0);
    EXPECT_EQ(rowCount(store.ureg(), "User"), 0);
    EXPECT_EQ(rowCount(store.ureg(), "Adim"), 1);
    // The single Adim row starts with a NULL password, not an empty string.
    EXPECT_TRUE(scalar(store.ureg(), "SELECT Password FROM Adim").isNull());

    // The journal is indexed by running number, which the posting list reads in
    // that order, and every posting table by time string.
    EXPECT_EQ(indexesOf(store.main()),
              (QStringList{"BoseDs_Time(Time)", "BoseDx_Time(Time)", "Bose_Time(Time)", "Danshuang_Time(Time)",
                           "Daxiao_Time(Time)", "DxDs_Time(Time)", "Hedanshuang_Time(Time)",
                           "KeptPostings_Time(Time)", "PtShengxiao_Time(Time)", "PtlShengxiao_Time(Time)", "Shengxiao_Time(Time)",
                           "Tema_Time(Time)", "XiaZu_Time(Time)", "XiaZu_idx(idx)"}));
}

TEST(Store, EachStakeTableIsNamedOnceAndFoundByItsName)
{
    const QStringList expected = {"Tema",   "Shengxiao", "PtShengxiao", "PtlShengxiao",
                                  "Bose",   "BoseDs",    "BoseDx",      "Daxiao",
                                  "DxDs",   "Danshuang", "Hedanshuang"};
    ASSERT_EQ(stakeTableNames(), expected);
    ASSERT_EQ(stakeTableNames().size(), kStakeTables);
    for (int t = 0; t < kStakeTables; ++t) {
        EXPECT_EQ(stakeTableName(StakeTable(t)), expected[t]);
        // The lookup is given the lower-cased name, so stakeTableOf must match without regard to
        // case; "Tema" is found as "tema".
        EXPECT_EQ(stakeTableOf(expected[t].toLower()), StakeTable(t)) << expected[t].toStdString();
    }
    // XiaZu is a main table but not a stake table, so looking it up finds nothing.
    EXPECT_EQ(stakeTableOf(QStringLiteral("XiaZu")), std::nullopt);
}

// A file made without them (as delivered) gets the indexes and the table of
// our own when opened, and its rows read as before; a posting's rows are then
// found by time through them.
TEST(Store, FilesWithoutTheIndexesGetThemAtStartUp)
{
    QTemporaryDir dir;
    // Joins every Tema row as Name|Time in rowid order, so the rows can be compared in one string
    // before and after the reopen.
    const QString rows = "SELECT group_concat(Name || '|' || Time, ';') FROM (SELECT * FROM Tema ORDER BY rowid)";
    QString before;
    {
        Store store(dir.path());
        ASSERT_TRUE(store.open());
        // section(u'(', 0, 0) keeps the text before "(", turning "Tema_Time(Time)" into
        // "Tema_Time", the name that DROP INDEX needs.
        for (const QString& index : indexesOf(store.main()))
            ASSERT_TRUE(exec(store.main(), QStringLiteral("DROP INDEX \"%1\"").arg(index.section(u'(', 0, 0))));
        ASSERT_TRUE(indexesOf(store.main()).isEmpty());
        // With the indexes and this table gone, the file is in the state of one made without them.
        ASSERT_TRUE(exec(store.main(), "DROP TABLE KeptPostings"));
        for (const char* time : {"2024-05-01 09:30:00", "2024-05-01 09:31:00"})
            ASSERT_TRUE(appendRow(store.main(), "Tema", {{"Name", "A"}, {"Time", time}, {"num1", 5}}));
        before = scalar(store.main(), rows).toString();
    }
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    // All 14 indexes are back, the same list the first test expects.
    EXPECT_EQ(indexesOf(store.main()).size(), 14);
    EXPECT_EQ(columnsOf(store.main(), "KeptPostings"), (QStringList{"idx", "Name", "Time", "Posting", "Rows"}));
    EXPECT_EQ(scalar(store.main(), rows).toString(), before);
    for (const QString& table : {"XiaZu", "Tema", "PtlShengxiao", "KeptPostings"}) {
        // Column 3 of EXPLAIN QUERY PLAN is the detail text; it names an index only if SQLite
        // chose one for the DELETE by Time.
        auto plan = select(store.main(), QStringLiteral("EXPLAIN QUERY PLAN DELETE FROM %1 WHERE Time = ?").arg(table),
                               {"2024-05-01 09:30:00"});
        ASSERT_TRUE(plan && plan->next());
        EXPECT_TRUE(plan->value(3).toString().contains(QStringLiteral("USING INDEX %1_Time").arg(table)))
            << plan->value(3).toString().toStdString();
    }
}

TEST(Store, CellsStayEmptyAndNamesCompareWithoutCase)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(appendRow(store.main(), "Tema", {{"Name", "Abc"}, {"Type", 0}, {"num3", 33.5}}));
    ASSERT_TRUE(appendRow(store.main(), "XiaZu", {{"Name", "Abc"}, {"idx", qint64(40000)}}));
    // num4 was not given, so it stays NULL instead of taking a default.
    EXPECT_TRUE(scalar(store.main(), "SELECT num4 FROM Tema").isNull());
    EXPECT_DOUBLE_EQ(scalar(store.main(), "SELECT num3 FROM Tema").toDouble(), 33.5);
    // toInt() gives 0 for a NULL as well, so this holds whether Meima was filled with 0 or left
    // empty.
    EXPECT_EQ(scalar(store.main(), "SELECT Meima FROM Tema").toInt(), 0);
    // The row was stored as "Abc" and is found with "aBC", so comparisons on Name ignore case.
    EXPECT_EQ(scalar(store.main(), "SELECT COUNT(*) FROM Tema WHERE Name = ?", {"aBC"}).toInt(), 1);
    EXPECT_EQ(scalar(store.main(), "SELECT idx FROM XiaZu").toLongLong(), 40000);
}

TEST(Store, LastRowAndStoredOrder)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    // On an empty table, lastRow gives no value rather than an empty record.
    EXPECT_FALSE(lastRow(store.main(), "Custom").has_value());
    for (const char* n : {"B", "A", "C"})
        appendRow(store.main(), "Custom", {{"Name", n}});
    // The rows went in as B, A, C: the last row is the last one appended, not the last in name
    // order.
    EXPECT_EQ(lastRow(store.main(), "Custom")->value("Name").toString(), "C");
    QStringList order;
    // The callback returns true for every row, and all three rows come back in the order they were
    // appended.
    forEachRow(store.main(), "Custom", [&](const QSqlRecord& r) {
        order << r.value("Name").toString();
        return true;
    });
    EXPECT_EQ(order, (QStringList{"B", "A", "C"}));
}

TEST(Store, TransactionStoresAllOrNothing)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    {
        // This transaction is never committed, so the append before the failing one is undone when
        // tx leaves its scope.
        Transaction tx(store.main());
        appendRow(store.main(), "Custom", {{"Name", "A"}});
        EXPECT_FALSE(appendRow(store.main(), "NoSuchTable", {{"Name", "A"}}));
    } // not committed
    EXPECT_EQ(rowCount(store.main(), "Custom"), 0);
    {
        Transaction tx(store.main());
        appendRow(store.main(), "Custom", {{"Name", "A"}});
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(rowCount(store.main(), "Custom"), 1);
}

TEST(Store, ValuesAreNeverPartOfTheStatement)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    // Quotes, a semicolon and an SQL comment. If the value were pasted into the statement, the
    // DELETE below would match every row or drop the table.
    const QString evil = QStringLiteral("x\" OR \"1\"=\"1'; DROP TABLE Custom; --");
    appendRow(store.main(), "Custom", {{"Name", "A"}});
    appendRow(store.main(), "Custom", {{"Name", evil}});
    // Bound as a value, the text matches only the row that holds it, so exactly the "A" row is
    // left.
    EXPECT_TRUE(exec(store.main(), "DELETE FROM Custom WHERE Name = ?", {evil}));
    EXPECT_EQ(rowCount(store.main(), "Custom"), 1);
}

TEST(Store, ExistingFilesAreLeftUntouched)
{
    QTemporaryDir dir;
    {
        Store store(dir.path());
        ASSERT_TRUE(store.open());
        appendRow(store.main(), "Custom", {{"Name", "A"}});
    }
    // Taken after the first session closes; the second open only reads the row, so both hashes
    // must stay the same.
    const QByteArray before = digest(dir.filePath("Galdorn.db"));
    const QByteArray uregBefore = digest(dir.filePath("Ureg"));
    {
        Store store(dir.path());
        ASSERT_TRUE(store.open());
        EXPECT_EQ(rowCount(store.main(), "Custom"), 1);
    }
    EXPECT_EQ(digest(dir.filePath("Galdorn.db")), before);
    EXPECT_EQ(digest(dir.filePath("Ureg")), uregBefore);
}

TEST(Store, UnusableFileIsNamedInTheError)
{
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("Galdorn.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' have no SQLite header, so the file is rejected with the exact "not a
        // data file, or damaged" message.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Store store(dir.path());
        EXPECT_FALSE(store.open());
        EXPECT_TRUE(store.error().contains("Galdorn.db")) << store.error().toStdString();
        EXPECT_EQ(store.error(), "无法读取数据文件 " + QDir::toNativeSeparators(dir.filePath("Galdorn.db")) + "：“"
                                     + QDir::toNativeSeparators(dir.filePath("Galdorn.db")) + "”不是数据文件，或已损坏。");
        // A rejected file is neither replaced nor truncated.
        EXPECT_EQ(QFile(dir.filePath("Galdorn.db")).size(), 4096); // not replaced
    }
    {
        QTemporaryDir dir;
        {
            Store store(dir.path());
            ASSERT_TRUE(store.open());
            // Without Lishi, the next open refuses Galdorn.db and names both the file and the
            // missing table.
            exec(store.main(), "DROP TABLE Lishi");
        }
        Store store(dir.path());
        EXPECT_FALSE(store.open());
        EXPECT_TRUE(store.error().contains("Galdorn.db"));
        EXPECT_TRUE(store.error().contains("Lishi"));
    }
    {
        QTemporaryDir dir;
        {
            Store store(dir.path());
            ASSERT_TRUE(store.open());
            // The same check applies to Ureg: without Adim, the open fails and names Ureg.
            exec(store.ureg(), "DROP TABLE Adim");
        }
        Store store(dir.path());
        EXPECT_FALSE(store.open());
        EXPECT_TRUE(store.error().contains("Ureg"));
    }
}

TEST(Store, DataFolderIsTheHomeThenAFolderSetUpThenTheUsersDataFolder)
{
    QTemporaryDir program, user;
    // When the program folder has no ledger, the data folder is "Ostrevan" inside the user's
    // folder.
    const QString userLedger = QDir(user.path()).filePath(QStringLiteral("Ostrevan"));

    // OSTREVAN_HOME wins over everything.
    EXPECT_EQ(Store::dataFolderFor(QStringLiteral("/srv/ledger"), program.path(), user.path()),
              QStringLiteral("/srv/ledger"));
    // A program folder without a ledger (a build tree, /usr/bin) is never used.
    EXPECT_EQ(Store::dataFolderFor(QString(), program.path(), user.path()), userLedger);
    // A program folder that holds Galdorn.db keeps working where it is, also
    // when it is a link that leads nowhere today (a drive not mounted): the
    // start names it, and begins no empty ledger elsewhere.
    const QString ledger = QDir(program.path()).filePath(Store::mainFileName());
    // The link points at usb/Galdorn.db, which does not exist. Even so, the name being there is
    // enough for the program folder to be chosen.
    ASSERT_TRUE(QFile::link(QDir(program.path()).filePath("usb/Galdorn.db"), ledger));
    EXPECT_EQ(Store::dataFolderFor(QString(), program.path(), user.path()), program.path());
    // The link is replaced with an empty plain file of zero bytes, and the program folder is still
    // chosen.
    ASSERT_TRUE(QFile::remove(ledger));
    {
        QFile f(ledger);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Store::dataFolderFor(QString(), program.path(), user.path()), program.path());

    // The user's folder is made on the first start.
    Store store(userLedger);
    // The folder does not exist yet; opening the store makes it along with the ledger inside.
    ASSERT_TRUE(store.open()) << store.error().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(userLedger).filePath(Store::mainFileName())));
}

TEST(Store, OneProgramPerDataFolder)
{
    QTemporaryDir dir;
    // The folder does not exist yet; the first acquire has to make it.
    const QString folder = dir.filePath("data"); // made by the first program
    QByteArray heldBy;
    {
        FolderLock first(folder);
        ASSERT_TRUE(first.acquire());
        FolderLock second(folder);
        EXPECT_FALSE(second.acquire());
        QFile f(QDir(folder).filePath(FolderLock::fileName()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The lock file's content is read while the lock is held; below, its first line is
        // rewritten to describe a dead process.
        heldBy = f.readAll();
    }
    EXPECT_EQ(FolderLock::heldMessage(), "该数据文件夹已被另一个Ostrevan窗口使用。");
    // Once first has left scope, a new lock can be taken.
    EXPECT_TRUE(FolderLock(folder).acquire()); // released when the first program ended

    // A lock left behind by a program that was killed is taken over.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    QByteArray stale = heldBy;
    // Only the text before the first newline (the pid) is replaced, for example "1234\nname\n"
    // becomes "<dead pid>\nname\n"; the rest is kept.
    stale.replace(0, stale.indexOf('\n'), QByteArray::number(qint64(dead)));
    {
        QFile f(QDir(folder).filePath(FolderLock::fileName()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(stale);
    }
    FolderLock after(folder);
    // A pid that is no longer running does not block; the stale file is taken over, and the new
    // holder then refuses the next program.
    EXPECT_TRUE(after.acquire());
    EXPECT_FALSE(FolderLock(folder).acquire());
}

// A lock file that nobody holds locked is taken over, whatever it holds: a
// lock file left by a program that ended, or copied with the folder from a
// program still running, refuses nobody.
TEST(Store, ALockFileNobodyHoldsIsTakenOver)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString file = QDir(folder).filePath(FolderLock::fileName());
    const auto programOf = [](const QString& pid) {
        // The name of the running executable: the last path part of where /proc/<pid>/exe leads.
        return QFileInfo("/proc/" + pid + "/exe").symLinkTarget().section('/', -1).toUtf8();
    };
    const QByteArray self = programOf("self");
    // The parent's pid and program, to fake a lock file that names another program that is really
    // running.
    const QByteArray parent = programOf(QString::number(getppid()));
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\xfe lock?\n\n"},
        {"no process id", "0\n" + self + "\n"},
        {"another running program", QByteArray::number(qint64(getppid())) + "\n" + parent + "\n"},
        {"this running program", QByteArray::number(qint64(getpid())) + "\n" + self + "\n"},
    };
    // Every case must be taken over: what the lock file contains never refuses anybody by itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.content);
        }
        FolderLock lock(folder);
        EXPECT_TRUE(lock.acquire());
        EXPECT_TRUE(lock.refusal().isEmpty());
        // After acquiring, this FolderLock refuses a second FolderLock in the same process for as
        // long as it lives.
        EXPECT_FALSE(FolderLock(folder).acquire()); // now held by this one
    }

    // A copy of the data folder taken while its program runs (a backup, say)
    // opens, and the running program keeps its own folder.
    QTemporaryDir copy;
    FolderLock running(folder);
    ASSERT_TRUE(running.acquire());
    // The copied file names a program that is running and still holding the original, yet the
    // copy's folder can be locked, while the original stays refused.
    ASSERT_TRUE(QFile::copy(file, QDir(copy.path()).filePath(FolderLock::fileName())));
    FolderLock ofTheCopy(copy.path());
    EXPECT_TRUE(ofTheCopy.acquire()) << ofTheCopy.refusal().toStdString();
    EXPECT_FALSE(FolderLock(folder).acquire());
}

// The lock is the system's lock on the file: another process that holds it
// refuses this one, and the lock ends with that process.
TEST(Store, TheLockOfAnotherProcessRefusesUntilItEnds)
{
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(QDir(dir.path()).filePath(FolderLock::fileName()));
    int locked[2], ending[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(ending), 0);
    const pid_t other = fork();
    if (other == 0) { // the other program: holds the lock until told to end
        // The child closes the write end of `ending`; otherwise its read below would never see end
        // of file and it would never exit.
        close(ending[1]);
        const int fd = open(file.constData(), O_RDWR | O_CREAT, 0644);
        // A non-blocking exclusive flock. The child reports 'y' or 'n' through the `locked` pipe,
        // so the parent only goes on once the lock is really held.
        char c = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!write(locked[1], &c, 1);
        (void)!read(ending[0], &c, 1);
        _exit(0);
    }
    ASSERT_GT(other, 0);
    // The parent closes the ends it does not use, so that closing ending[1] later is the child's
    // only signal to end.
    close(locked[1]);
    close(ending[0]);
    char answer = 0;
    ASSERT_EQ(read(locked[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    FolderLock refused(dir.path());
    EXPECT_FALSE(refused.acquire());
    EXPECT_EQ(refused.refusal(), FolderLock::heldMessage());
    // Closing the last write end makes the child's read return; it exits, and the system drops its
    // flock with it.
    close(ending[1]);
    // Waiting for the child to be gone before the final acquire means the release cannot race with
    // it.
    waitpid(other, nullptr, 0);
    close(locked[0]);
    EXPECT_TRUE(FolderLock(dir.path()).acquire());
}

// A lock file that cannot be written refuses the start and says why; the
// program never starts unlocked.
TEST(Store, ALockThatCannotBeWrittenRefusesTheStart)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    bool acquired = true;
    QString refusal;
    {
        // While `full` lives, the acquire must fail with the disk-full refusal below.
        ost::test::FullDisk full;
        FolderLock lock(folder);
        acquired = lock.acquire();
        refusal = lock.refusal();
    }
    EXPECT_FALSE(acquired);
    EXPECT_EQ(refusal, "数据文件夹“" + QDir::toNativeSeparators(folder) + "”所在的磁盘已满，无法写入锁文件，程序不能启动：\n"
                           + QDir::toNativeSeparators(QDir(folder).filePath(FolderLock::fileName()))
                           + "\n请腾出磁盘空间，然后重新启动程序。");
    // Nothing is left that would block the next start.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(FolderLock::fileName())));
    FolderLock later(folder);
    EXPECT_TRUE(later.acquire());

    // A data folder that cannot be made (a file holds its name).
    const QString taken = dir.filePath("taken");
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A plain file holds the folder's name, so the folder cannot be made and the refusal starts
    // with the text for a folder that cannot be made.
    FolderLock noFolder(taken);
    EXPECT_FALSE(noFolder.acquire());
    EXPECT_TRUE(noFolder.refusal().startsWith("无法建立数据文件夹")) << noFolder.refusal().toStdString();
}

// A posting reads the journal's last row and then writes. While another
// connection is writing, it waits for it instead of failing with "database is
// locked" when it turns from reading to writing.
TEST(Store, AWriteWaitsForAnotherWriter)
{
    QTemporaryDir dir;
    Store first(dir.path());
    ASSERT_TRUE(first.open());
    std::binary_semaphore secondStarts(0);
    bool secondStored = false;
    QString secondError;

    // The first connection holds a write transaction with row idx 1 appended but not committed.
    Transaction tx(first.main());
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(appendRow(first.main(), "XiaZu", {{"idx", 1}, {"Name", "A"}}));
    std::thread second([&] {
        Store other(dir.path());
        if (!other.open()) {
            secondError = other.error();
            secondStarts.release();
            return;
        }
        secondStarts.release();
        Transaction otherTx(other.main());
        if (otherTx.ok()) {
            // The expected result "B2" holds only if this read sees A's committed row, so the
            // second thread's wait has to come no later than this read.
            const qint64 last = lastRow(other.main(), "XiaZu") ? 1 : 0;
            secondStored = appendRow(other.main(), "XiaZu", {{"idx", last + 1}, {"Name", "B"}},
                                         &secondError)
                && otherTx.commit();
        } else {
            secondError = other.main().lastError().text();
        }
    });
    // Blocks until the second thread has opened its store, or has failed and recorded why.
    secondStarts.acquire();
    // The pause gives the second thread time to run into the open transaction before it commits;
    // without it, the test could pass without any waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(tx.commit());
    second.join();
    EXPECT_TRUE(secondStored) << secondError.toStdString();

    QStringList names;
    auto q = select(first.main(), "SELECT Name, idx FROM XiaZu ORDER BY rowid");
    while (q && q->next())
        names << q->value(0).toString() + q->value(1).toString();
    // Name followed by idx for each row, in the order stored: A with 1, then B with 2, which is
    // the last row plus one.
    EXPECT_EQ(names, (QStringList{"A1", "B2"}));
}
