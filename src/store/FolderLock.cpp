#include "store/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/statvfs.h>
#include <unistd.h>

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
    refusal_ = lock_.error() == QLockFile::LockFailedError ? heldMessage() : unwritableMessage();
    return false;
}

QString FolderLock::unwritableMessage() const
{
    const QString file = QDir::toNativeSeparators(QDir(folder_).filePath(fileName()));
    const QByteArray folder = QFile::encodeName(folder_);
    if (!QFileInfo(folder_).isDir())
        return QStringLiteral("无法建立数据文件夹，程序不能启动：\n%1").arg(QDir::toNativeSeparators(folder_));
    if (lock_.error() == QLockFile::PermissionError || ::access(folder.constData(), W_OK) != 0)
        return QStringLiteral("数据文件夹没有写入权限，无法建立锁文件，程序不能启动：\n%1").arg(file);
    struct statvfs room {};
    if (::statvfs(folder.constData(), &room) == 0 && room.f_bavail == 0)
        return QStringLiteral("磁盘已满，无法写入锁文件，程序不能启动：\n%1").arg(file);
    return QStringLiteral("无法写入锁文件，程序不能启动：\n%1").arg(file);
}

} // namespace ost
