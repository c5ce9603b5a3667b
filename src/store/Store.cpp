#include "store/Store.h"

#include "store/Db.h"
#include "store/DiskSync.h"
#include "store/FailureWords.h"
#include "store/FileKind.h"
#include "store/OwnTables.h"
#include "store/PendingFile.h"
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
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace ost {

namespace {
// Qt Sql names its connections for the whole process, so the count of stores
// made is kept for the process too: each store takes a number of its own for
// the names of its connections, and two stores open at once (a test's, a
// benchmark's copies of a book) never share a name.
std::atomic<int> g_storeCounter{0};

// The files SQLite keeps beside a ledger file while it writes it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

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

} // namespace

Store::Store(QString dataFolder, FolderProbe probe)
    : folder_(std::move(dataFolder)),
      prefix_(QStringLiteral("ostrevan-%1-").arg(g_storeCounter.fetch_add(1))),
      probe_(probe)
{
}

QString unreadableFileText(const QString& path, const QString& reason)
{
    return QStringLiteral("无法读取数据文件 %1：%2").arg(QDir::toNativeSeparators(path), reason.trimmed());
}

QString unusableDataFolderText(const QString& folder)
{
    const QString why = folderLeadsNowhere(folder);
    if (why.isEmpty())
        return QString();
    return QStringLiteral("无法使用数据文件夹 %1：%2。请让这个链接指向可以找到的数据文件夹（例如接上它所在的磁盘），"
                          "或将它移走（程序会建立新的空数据文件夹），然后重新启动程序。")
        .arg(QDir::toNativeSeparators(folder), why);
}

int Store::folderRefusal(const QString& folder)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".ostrevan-probe-XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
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
    // Whatever holds the name, a link that leads nowhere too: the ledger is
    // there, and the start says what is wrong with it rather than begin an
    // empty one elsewhere.
    if (!programFolder.isEmpty() && fileKind(QDir(programFolder).filePath(mainFileName())) != FileKind::Missing)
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

bool Store::createFile(const QString& path, const FileLayout& layout, const QString& connectionName,
                       QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Built under a temporary name, so that a half-made file is never left
    // behind. The file is made here first (open with O_CREAT | O_EXCL |
    // O_NOFOLLOW), for the system's errno when it cannot be, whatever stood at
    // the name before unlinked (a journal of a build that was cut short with it).
    const QString tmp = path + QStringLiteral(".new");
    const QByteArray tmpName = QFile::encodeName(tmp);
    ::unlink(QFile::encodeName(tmp + QStringLiteral("-journal")).constData());
    ::unlink(tmpName.constData());
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(systemFailure(errno, path, FileRole::Ledger).wrong);
    ::close(fd);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            ok = fail(failureText(db, db.lastError()));
        } else {
            Transaction tx(db);
            for (const auto& t : layout.tables) {
                QString err;
                if (!exec(db, tableSql(t), {}, &err) || !seedRows(db, t)) {
                    ok = fail(err.isEmpty() ? QStringLiteral("table %1").arg(t.name) : err);
                    break;
                }
            }
            QString err;
            if (ok && !createOwnParts(db, layout, &err))
                ok = fail(err);
            ok = ok && tx.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    // SQLite fsynced the file at its commit. It is renamed to the name only
    // where nothing holds it (takeNameOf: never through a link, nor in a link's
    // place), and the folder is fsynced after (syncFolder).
    if (ok && !takeNameOf(tmpName, QFile::encodeName(path)))
        ok = fail(systemFailure(errno, path, FileRole::Ledger).wrong);
    else if (ok && !syncFolder(QFile::encodeName(QFileInfo(path).absolutePath())))
        ok = fail(notConfirmedByDisk());
    ::unlink(tmpName.constData());
    return ok;
}

// A name that is no plain file (a pipe, a socket, a device, a folder, a link
// that leads nowhere) is never handed to SQLite, nor is a file of such a name,
// or a link, where SQLite keeps a file's journal (beside the file a link
// leads to), which it opens when one is there: opening a pipe waits for a
// writer, a write would go to the device, and a link that leads nowhere would
// have SQLite make a new, empty file where it leads.
bool Store::plainFiles(const QString& path)
{
    const FileLook look = lookAt(path);
    if (!isUsable(look.kind)) {
        const QString what = look.kind == FileKind::DanglingLink
            ? QStringLiteral("请让它指向可以找到的数据文件（例如接上它所在的磁盘），或将它移走（程序会建立新的空数据文件），然后重新启动程序。")
            : QStringLiteral("请将它换回原来的数据文件，或将它移走（程序会建立新的空数据文件），然后重新启动程序。");
        error_ = unreadableFileText(path, notAPlainFile(path, look.kind) + u'。' + what);
        return false;
    }
    const QString real = look.link ? QFileInfo(path).canonicalFilePath() : path;
    for (const char* companion : kCompanions) {
        const QString name = real + QLatin1String(companion);
        const QString what = notAnOwnPlainFile(name, QStringLiteral("使用数据文件的日志文件"));
        if (what.isEmpty())
            continue;
        error_ = unreadableFileText(name, what + QStringLiteral("。请将它移走后重新启动程序。"));
        return false;
    }
    return true;
}

// SQLite fails a file this user may not read, or whose journal beside it it
// may not read and write (a journal left by another user), as "unable to open
// database file": the file, else the journal, is named instead, with the
// rights it lacks (access).
void Store::blameRights(const QString& path)
{
    const QString mend = QStringLiteral("请让运行本程序的用户可以读写它，然后重新启动程序。");
    const QFileInfo file(path);
    const QString real = file.isSymLink() ? file.canonicalFilePath() : path;
    const QByteArray encoded = QFile::encodeName(real);
    if (::access(encoded.constData(), F_OK) == 0 && ::access(encoded.constData(), R_OK) != 0) {
        error_ = unreadableFileText(path, QStringLiteral("本程序没有读取它的权限。") + mend);
        return;
    }
    for (const char* companion : kCompanions) {
        const QString name = real + QLatin1String(companion);
        const QByteArray journal = QFile::encodeName(name);
        if (::access(journal.constData(), F_OK) == 0 && ::access(journal.constData(), R_OK | W_OK) != 0) {
            error_ = unreadableFileText(name, QStringLiteral("本程序没有读写它的权限。") + mend);
            return;
        }
    }
}

bool Store::openOne(QSqlDatabase& db, const QString& fileName, const FileLayout& layout, const QString& tag)
{
    const QString path = pathOf(fileName);
    const QString where = QDir::toNativeSeparators(path);
    if (!plainFiles(path))
        return false;
    if (fileKind(path) == FileKind::Missing) {
        QDir().mkpath(folder_);
        QString err;
        if (!createFile(path, layout, prefix_ + tag + QStringLiteral("-create"), &err)) {
            error_ = QStringLiteral("无法建立数据文件 %1：%2").arg(where, err);
            return false;
        }
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), prefix_ + tag);
    db.setDatabaseName(path);
    if (!db.open()) {
        error_ = QStringLiteral("无法打开数据文件 %1：%2").arg(where, failureText(db, db.lastError()));
        blameRights(path);
        return false;
    }
    keepStatements(sqliteHandle(db));
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    // A file that is not a database fails at its first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        error_ = unreadableFileText(path, failureText(db, probe.lastError()));
        blameRights(path);
        return false;
    }
    QStringList present;
    while (probe.next())
        present << probe.value(0).toString().toCaseFolded();
    for (const auto& t : layout.tables) {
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
    // A table of our own that the program could not use is told as the
    // delivered ones are. A file made before the program kept its own tables,
    // columns and indexes gets them now; one that cannot take them (read
    // only, a full disk) is used without the indexes, and with its own tables
    // standing in for the connection.
    for (const auto& t : layout.own)
        if (const QString fault = ownTableFault(db, t); !fault.isEmpty()) {
            error_ = QStringLiteral("数据文件 %1 的数据表 %2 %3").arg(where, t.name, fault);
            return false;
        }
    if (!createOwnParts(db, layout, nullptr))
        standInOwnTables(db, layout);
    return true;
}

bool Store::open()
{
    error_ = unusableDataFolderText(folder_);
    readOnly_.clear();
    if (!error_.isEmpty())
        return false;
    if (!(openOne(ureg_, uregFileName(), uregLayout(), QStringLiteral("ureg"))
          && openOne(proc_, procFileName(), procLayout(), QStringLiteral("proc"))
          && openOne(main_, mainFileName(), mainLayout(), QStringLiteral("main"))))
        return false;
    readOnly_ = readOnlyLines();
    return true;
}

// What the ledger's files hold, for what a file that cannot be written stops:
// Galdorn.db every command on the postings, the customers, the settlement and
// the history; Ureg the password and the operators. dbProc.db is only read
// (whether a login is asked), so a read-only one stops nothing and is not told.
namespace {
const QString kLedgerStops = QStringLiteral("不能下注、抛售，也不能删除或修改投注、添加或删除客户、结算、导入或删除盈亏纪录");
const QString kUregStops = QStringLiteral("不能修改超级系统管理员密码，也不能添加或删除操作员");
} // namespace

QString Store::readOnlyLines() const
{
    // SQLite opens a file it may not write for reading only, and says so
    // (sqlite3_db_readonly); the connection stays so until it is opened again.
    // A folder that takes no new file lets SQLite write no journal there, so
    // no file in it can be written, whatever its own rights say, until the
    // folder can be written: each write tries again.
    const auto readOnlyFile = [](const QSqlDatabase& db) { return sqlite3_db_readonly(sqliteHandle(db), "main") != 0; };
    const QString main = pathOf(mainFileName());
    QStringList lines;
    if (const int refused = probe_ ? probe_(folder_) : 0) {
        const FailureWords folder = systemFailure(refused, main, FileRole::Ledger);
        lines << folder.wrong + QStringLiteral("，其中的数据文件都无法写入：") + kLedgerStops + u'；' + kUregStops + u'。'
                + folder.todo(Then::Restart);
    }
    const auto file = [&](const QString& name, const QString& stops) {
        const FailureWords readOnly = sqliteFailure(SQLITE_READONLY, pathOf(name));
        return readOnly.wrong + u'：' + stops + u'。' + readOnly.todo();
    };
    if (readOnlyFile(main_))
        lines << file(mainFileName(), kLedgerStops);
    if (readOnlyFile(ureg_))
        lines << file(uregFileName(), kUregStops);
    return lines.join(u'\n');
}

} // namespace ost
