/*
 * Turns a failed file or SQLite operation into two operator-facing Chinese sentences: what went
 * wrong, and what to do. The file and its folder are named with the noun for the file's role.
 * systemFailure words an errno value. sqliteFailure maps SQLite result codes onto those same errno
 * wordings where they match, and otherwise words the SQLite code on its own terms.
 * FailureWords::sentence joins the two parts and picks "retry" or "restart" for the closing
 * advice.
 */
#include "store/FailureWords.h"

#include "store/PendingFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace ost {

namespace {

// Paths appear with the platform's own separators, inside the same quote marks every message uses.
QString quoted(const QString& path) { return u'“' + QDir::toNativeSeparators(path) + u'”'; }

// The file and its folder as the operator knows them: "数据文件“/d/Galdorn.db”",
// "数据文件夹“/d”".
struct Named {
    QString file;
    QString folder;
    QString name; // the file's name alone
};

// What each role's file and folder are called, in the order of FileRole.
struct Nouns {
    const char* file;
    const char* folder;
};
// Indexed by int(role), so its entries must stay in the order of FileRole's enumerators; Lock
// shares Ledger's folder noun.
constexpr Nouns kNouns[] = {
    {"数据文件", "数据文件夹"}, // Ledger
    {"设置文件", "设置文件夹"}, // Settings
    {"锁文件", "数据文件夹"},   // Lock
    {"文件", "文件夹"},         // Written
};

// Absolute paths, so a relative path reaches the operator resolved. The folder is the file's own
// absolutePath, not the working folder.
Named named(const QString& path, FileRole role)
{
    const QFileInfo info(path);
    const Nouns& nouns = kNouns[int(role)];
    return {QString::fromUtf8(nouns.file) + quoted(info.absoluteFilePath()),
            QString::fromUtf8(nouns.folder) + quoted(info.absolutePath()), info.fileName()};
}

const QString kCheckDisk = QStringLiteral("请检查磁盘");

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

// An empty mend gives no advice at all. When restart is set, or the caller asks for Then::Restart,
// the advice says to restart the program; otherwise it says to retry.
QString FailureWords::todo(Then then) const
{
    if (mend.isEmpty())
        return QString();
    return restart || then == Then::Restart ? mend + QStringLiteral("，然后重新启动程序。") : mend + QStringLiteral("后重试。");
}

QString FailureWords::sentence(Then then) const { return wrong + u'。' + todo(then); }

// The three disk-full numbers are tested before the switch, so ENOSPC, EDQUOT and EFBIG all read
// the same. For EACCES and EPERM, ownRights decides whether the file itself or its folder is
// blamed as read-only.
FailureWords systemFailure(int error, const QString& path, FileRole role, bool ownRights)
{
    const Named n = named(path, role);
    if (diskFullError(error))
        return {n.folder + QStringLiteral("所在的磁盘已满"), QStringLiteral("请腾出磁盘空间")};
    switch (error) {
    case kNameNotConfirmed:
        return {notConfirmedByDisk(), kCheckDisk, false, true};
    case EACCES:
    case EPERM:
        if (ownRights)
            return {n.file + QStringLiteral("是只读的（本程序没有写入它的权限）"),
                    QStringLiteral("请给这个文件加上写入权限")};
        return {n.folder + QStringLiteral("是只读的（本程序没有写入它的权限）"),
                QStringLiteral("请给这个文件夹加上写入权限")};
    case EROFS:
        return {n.folder + QStringLiteral("所在的磁盘是只读的"), QStringLiteral("请让这个磁盘可以写入")};
    case EISDIR:
        return {n.folder + QStringLiteral("中已有一个名为“%1”的文件夹").arg(n.name),
                QStringLiteral("请把那个文件夹改名或移走")};
    case ENOENT:
        return {n.folder + QStringLiteral("不存在"), QStringLiteral("请建立这个文件夹")};
    case ENOTDIR:
        return {QStringLiteral("路径%1中有一项不是文件夹").arg(quoted(QFileInfo(path).absolutePath())),
                QStringLiteral("请检查这个路径")};
    case ENAMETOOLONG:
        return {QStringLiteral("文件名“%1”太长").arg(n.name), QStringLiteral("请换一个短一些的文件名")};
    case EEXIST:
        return {QStringLiteral("%1这个名称已被另一个文件占用").arg(quoted(QFileInfo(path).absoluteFilePath())),
                QStringLiteral("请将那个文件移走")};
    case EIO:
        return {n.folder + QStringLiteral("所在的磁盘读写出错"), kCheckDisk};
    // An error number of 0 gives a message with no system reason and no advice.
    case 0:
        return {QStringLiteral("写入%1时出错").arg(n.folder), QString()};
    default:
        return {QStringLiteral("写入%1时出错（系统错误：%2）").arg(n.folder, systemWords(error)), QString()};
    }
}

FailureWords sqliteFailure(int code, const QString& path, int systemError, const QString& own)
{
    const Named n = named(path, FileRole::Ledger);
    // These two extended codes are tested before the mask below, because their primary code is
    // SQLITE_READONLY and would otherwise be worded as a read-only file.
    if (code == SQLITE_READONLY_DIRECTORY) {
        // The file may be written, but the journal beside it cannot be made.
        const FailureWords folder = systemFailure(EACCES, path, FileRole::Ledger);
        return {folder.wrong + QStringLiteral("，写入%1时无法在其中建立日志文件").arg(n.file), folder.mend};
    }
    if (code == SQLITE_READONLY_DBMOVED)
        return {n.file + QStringLiteral("在程序运行时被移走或删除了"), QStringLiteral("请将它放回原处"), true};
    // Extended codes are reduced to their primary code here. For example, SQLITE_IOERR_WRITE (778)
    // & 0xff gives 10, which is SQLITE_IOERR.
    switch (code & 0xff) {
    // systemFailure is called with ownRights true, so the ledger file itself is named, and restart
    // is set because retrying on the same connection cannot help.
    case SQLITE_READONLY: {
        // The connection opened the file for reading only (sqlite3_db_readonly):
        // it stays so until it is opened again, at the next start.
        FailureWords readOnly = systemFailure(EACCES, path, FileRole::Ledger, true);
        readOnly.restart = true;
        return readOnly;
    }
    case SQLITE_FULL:
        return systemFailure(ENOSPC, path, FileRole::Ledger);
    // The system error is trusted only when it falls in this short list. Every other I/O failure,
    // including a system error of 0, is worded as EIO, a disk read/write fault.
    case SQLITE_IOERR:
        // The system's own reason where SQLite met one that is worded.
        if (diskFullError(systemError) || systemError == EROFS || systemError == EACCES || systemError == EPERM)
            return systemFailure(systemError, path, FileRole::Ledger);
        return systemFailure(EIO, path, FileRole::Ledger);
    case SQLITE_BUSY:
        return {n.file + QStringLiteral("正被另一个程序使用，暂时无法读写"), QStringLiteral("请稍等片刻")};
    case SQLITE_LOCKED:
        return {n.file + QStringLiteral("中的数据表正被另一个操作使用，暂时无法读写"), QStringLiteral("请稍等片刻")};
    case SQLITE_CORRUPT:
        return {n.file + QStringLiteral("已损坏，无法读写"), QString()};
    case SQLITE_NOTADB:
        return {QStringLiteral("%1不是数据文件，或已损坏").arg(quoted(QFileInfo(path).absoluteFilePath())), QString()};
    case SQLITE_CANTOPEN:
        return {systemError != 0 ? QStringLiteral("无法打开%1（系统错误：%2）").arg(n.file, systemWords(systemError))
                                 : QStringLiteral("无法打开%1").arg(n.file),
                QString()};
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {QStringLiteral("本程序没有访问%1的权限").arg(n.file), QString()};
    case SQLITE_NOMEM:
        return {QStringLiteral("内存不足，无法读写%1").arg(n.file), QStringLiteral("请关闭其他程序")};
    case SQLITE_TOOBIG:
        return {QStringLiteral("要写入%1的数据太大").arg(n.file), QString()};
    default:
        break;
    }
    // Any other reason in SQLite's own words, else those of its code.
    QString words = own.trimmed();
    if (words.isEmpty() && code != SQLITE_OK)
        words = QString::fromUtf8(sqlite3_errstr(code));
    return {words.isEmpty() ? n.file + QStringLiteral("无法读写")
                            : QStringLiteral("%1无法读写（SQLite：%2）").arg(n.file, words),
            QString()};
}

FailureWords readOnlyFolderAndFile(const QString& path)
{
    const Named n = named(path, FileRole::Ledger);
    return {n.folder + QStringLiteral("和其中的") + n.file + QStringLiteral("都是只读的（本程序没有写入它们的权限）"),
            QStringLiteral("请给这个文件夹和这个文件加上写入权限"), true};
}

// EFBIG (file too large) is counted with quota exhaustion as a full disk, since freeing space is
// the same remedy.
bool diskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

QString notConfirmedByDisk() { return QStringLiteral("磁盘没有确认保存（磁盘读写出错），断电后可能丢失"); }

QString withReason(const QString& text, const QString& why)
{
    // A reason that is blank after trimming adds nothing; otherwise it follows the text after one
    // empty line.
    const QString reason = why.trimmed();
    return reason.isEmpty() ? text : text + QStringLiteral("\n\n") + reason;
}

} // namespace ost
