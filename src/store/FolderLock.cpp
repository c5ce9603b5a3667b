#include "store/FolderLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

namespace ost {

namespace {

// The file name of a process's program, empty when it cannot be read.
QString programOf(const QString& pid)
{
    QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().section(u'/', -1);
    program.remove(QStringLiteral(" (deleted)")); // a program rebuilt while it runs is still this one
    return program;
}

bool isRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

FolderLock::FolderLock(const QString& dataFolder)
    : folder_(dataFolder), lock_(QDir(dataFolder).filePath(fileName()))
{
    // Held for the whole session: never stale by age, only when its program has ended.
    lock_.setStaleLockTime(0);
}

bool FolderLock::heldByRunningProgram() const
{
    qint64 pid = 0;
    QString host, app;
    if (!lock_.getLockInfo(&pid, &host, &app) || !isRunning(pid))
        return false;
    const QString program = programOf(QString::number(pid));
    // A process whose program cannot be read may be ours: it keeps the lock.
    return program.isEmpty() || program == programOf(QStringLiteral("self"));
}

bool FolderLock::acquire()
{
    refusal_.clear();
    QDir().mkpath(folder_);
    if (lock_.tryLock(0))
        return true;
    // A lock file of no running program of ours is taken over, whatever it holds.
    // The removal itself is refused while a program keeps the file locked, so a
    // program that has just made its lock file and not written it yet keeps it.
    if (lock_.error() == QLockFile::LockFailedError && !heldByRunningProgram() && lock_.removeStaleLockFile()
        && lock_.tryLock(0))
        return true;
    const QString file = QDir::toNativeSeparators(QDir(folder_).filePath(fileName()));
    switch (lock_.error()) {
    case QLockFile::NoError:
        return true;
    case QLockFile::LockFailedError:
        refusal_ = heldMessage();
        break;
    case QLockFile::PermissionError:
        refusal_ = QStringLiteral("数据文件夹没有写入权限，无法建立锁文件：\n%1").arg(file);
        break;
    case QLockFile::UnknownError:
        refusal_ = QStringLiteral("无法写入锁文件（磁盘可能已满）：\n%1").arg(file);
        break;
    }
    return false;
}

} // namespace ost
