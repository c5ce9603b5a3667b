#include "store/Store.h"

#include "store/Db.h"
#include "store/DiskSync.h"
#include "store/FileKind.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <atomic>
#include <sqlite3.h>

namespace ost {

namespace {
// Qt Sql names its connections for the whole process, so the count of stores
// made is kept for the process too: each store takes a number of its own for
// the names of its connections, and two stores open at once (a test's, a
// benchmark's copies of a book) never share a name.
std::atomic<int> g_storeCounter{0};

QString quoted(const QString& name) { return u'"' + name + u'"'; }

QString createSql(const TableDef& t)
{
    QStringList cols;
    for (const auto& col : t.columns)
        cols << quoted(col.name) + u' ' + col.type;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(QStringLiteral(", ")));
}

// Rows that come with the delivered files.
bool seedRows(QSqlDatabase& db, const TableDef& t)
{
    if (t.name == QLatin1String("PeiFu") || t.name == QLatin1String("Ykarr")) {
        const QString numCol = t.columns[0].name, valCol = t.columns[1].name;
        for (int n = 1; n <= 49; ++n)
            if (!appendRow(db, t.name, {{numCol, n}, {valCol, 0}}))
                return false;
    } else if (t.name == QLatin1String("Adim")) {
        if (!appendRow(db, t.name, {{QStringLiteral("Password"), QVariant()}}))
            return false;
    }
    return true;
}

// Makes the indexes a file lacks, all or none.
bool createIndexes(QSqlDatabase& db, const std::vector<IndexDef>& indexes, QString* error)
{
    Transaction tx(db);
    for (const IndexDef& i : indexes)
        if (!exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                              .arg(quoted(i.name), quoted(i.table), quoted(i.column)),
                      {}, error))
            return false;
    return tx.commit();
}
} // namespace

Store::Store(QString dataFolder, FolderProbe probe)
    : folder_(std::move(dataFolder)),
      prefix_(QStringLiteral("ostrevan-%1-").arg(g_storeCounter.fetch_add(1))),
      probe_(probe)
{
}

QString unreadableFileText(const QString& path, const QString& reason)
{
    return QStringLiteral("无法读取数据文件 %1：%2").arg(QDir::toNativeSeparators(path), failureText(reason));
}

bool Store::folderAcceptsFiles(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ostrevan-probe-XXXXXX")));
    return probe.open();
}

Store::~Store()
{
    const QStringList names = {main_.connectionName(), proc_.connectionName(), ureg_.connectionName()};
    // Each connection finalizes its kept statements as it closes (keepStatements).
    main_ = QSqlDatabase();
    proc_ = QSqlDatabase();
    ureg_ = QSqlDatabase();
    for (const QString& n : names)
        if (!n.isEmpty())
            QSqlDatabase::removeDatabase(n);
}

QString Store::dataFolderFor(const QString& home, const QString& programFolder,
                             const QString& userDataFolder)
{
    if (!home.isEmpty())
        return home;
    if (!programFolder.isEmpty() && QFileInfo::exists(QDir(programFolder).filePath(mainFileName())))
        return programFolder;
    return QDir(userDataFolder).filePath(QStringLiteral("Ostrevan"));
}

QString Store::defaultDataFolder()
{
    // $XDG_DATA_HOME, else ~/.local/share.
    return dataFolderFor(qEnvironmentVariable("OSTREVAN_HOME"), QCoreApplication::applicationDirPath(),
                         QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString Store::pathOf(const QString& fileName) const { return QDir(folder_).filePath(fileName); }

bool Store::createFile(const QString& path, const std::vector<TableDef>& tables,
                       const std::vector<IndexDef>& indexes, const QString& connectionName, QString* error)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // Build under a temporary name so that a half-made file is never left behind.
        const QString tmp = path + QStringLiteral(".new");
        QFile::remove(tmp);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            ok = false;
            if (error)
                *error = failureText(db.lastError());
        } else {
            Transaction tx(db);
            for (const auto& t : tables) {
                QString err;
                if (!exec(db, createSql(t), {}, &err) || !seedRows(db, t)) {
                    ok = false;
                    if (error)
                        *error = err.isEmpty() ? QStringLiteral("table %1").arg(t.name) : err;
                    break;
                }
            }
            QString err;
            if (ok && !createIndexes(db, indexes, &err)) {
                ok = false;
                if (error)
                    *error = err;
            }
            ok = ok && tx.commit();
            db.close();
        }
        // SQLite synced the file at its commit; its name reaches the disk after.
        if (ok)
            ok = QFile::rename(tmp, path) && syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
        else
            QFile::remove(tmp);
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

// A name that is no plain file (a pipe, a socket, a device, a folder) is
// never handed to SQLite, nor is a file of such a name beside it where SQLite
// keeps a file's journal (which it opens when one is there): opening a pipe
// waits for a writer, and a write would go to the device.
bool Store::plainFiles(const QString& path)
{
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
        const QString name = path + QLatin1String(companion);
        const FileKind kind = fileKind(name);
        if (isUsable(kind))
            continue;
        const QString what = *companion == 0
            ? QStringLiteral("请将它换回原来的数据文件，或将它移走（程序会建立新的空数据文件），然后重新启动程序。")
            : QStringLiteral("请将它移走后重新启动程序。");
        error_ = unreadableFileText(name, notAPlainFile(name, kind) + u'。' + what);
        return false;
    }
    return true;
}

bool Store::openOne(QSqlDatabase& db, const QString& fileName, const std::vector<TableDef>& tables,
                    const std::vector<IndexDef>& indexes, const QString& tag)
{
    const QString path = pathOf(fileName);
    const QString where = QDir::toNativeSeparators(path);
    if (!plainFiles(path))
        return false;
    if (fileKind(path) == FileKind::Missing) {
        QDir().mkpath(folder_);
        QString err;
        if (!createFile(path, tables, indexes, prefix_ + tag + QStringLiteral("-create"), &err)) {
            error_ = QStringLiteral("无法建立数据文件 %1：%2").arg(where, err);
            return false;
        }
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), prefix_ + tag);
    db.setDatabaseName(path);
    if (!db.open()) {
        error_ = QStringLiteral("无法打开数据文件 %1：%2").arg(where, failureText(db.lastError()));
        return false;
    }
    keepStatements(sqliteHandle(db));
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    // A file that is not a database fails at its first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        error_ = unreadableFileText(path, failureText(probe.lastError()));
        return false;
    }
    QStringList present;
    while (probe.next())
        present << probe.value(0).toString().toCaseFolded();
    for (const auto& t : tables) {
        if (!present.contains(t.name.toCaseFolded())) {
            error_ = QStringLiteral("数据文件 %1 缺少数据表 %2").arg(where, t.name);
            return false;
        }
        const QSqlRecord rec = db.record(t.name);
        for (const auto& col : t.columns)
            if (rec.indexOf(col.name) < 0) {
                error_ = QStringLiteral("数据文件 %1 的数据表 %2 缺少字段 %3").arg(where, t.name, col.name);
                return false;
            }
    }
    // A file made before the program kept its indexes gets them now; one that
    // cannot take them (read only, a full disk) is used without.
    createIndexes(db, indexes, nullptr);
    return true;
}

bool Store::open()
{
    error_.clear();
    writable_ = false;
    if (!(openOne(ureg_, uregFileName(), uregTables(), {}, QStringLiteral("ureg"))
          && openOne(proc_, procFileName(), procTables(), {}, QStringLiteral("proc"))
          && openOne(main_, mainFileName(), mainTables(), mainIndexes(), QStringLiteral("main"))))
        return false;
    // SQLite opens a file it may not write for reading only, and says so.
    writable_ = (!probe_ || probe_(folder_))
        && sqlite3_db_readonly(sqliteHandle(main_), "main") == 0
        && sqlite3_db_readonly(sqliteHandle(ureg_), "main") == 0;
    return true;
}

} // namespace ost
