#include "store/FolderLock.h"

#include "store/FailureWords.h"
#include "store/FileKind.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ost {

namespace {

// Whether the open file is still the one the path names, itself and not
// through a link (fstat and lstat give one device and inode): a program that
// ends unlinks its lock file, so a lock taken on a file just unlinked is taken
// again on the file that now bears the name.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// Writes who holds the lock, for whoever looks at the file: the process, the
// program and the machine, one a line.
bool writeHolder(int fd)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

FolderLock::FolderLock(const QString& dataFolder)
    : folder_(dataFolder), path_(QDir(dataFolder).filePath(fileName()))
{
}

FolderLock::~FolderLock()
{
    release();
}

int FolderLock::openLocked(int& error) const
{
    const QByteArray path = QFile::encodeName(path_);
    // A few turns at most: each one only repeats when the file was unlinked
    // between its open and its flock.
    for (int turn = 0; turn < 8; ++turn) {
        // Without waiting (O_NONBLOCK): a pipe put in the file's place since
        // the lstat is refused below, not waited on. Without following a link
        // (O_NOFOLLOW): one put there since fails with ELOOP, and nothing is
        // written or made where it leads.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = errno;
            return -1;
        }
        if (lookAt(fd).kind != FileKind::Plain) {
            ::close(fd);
            error = EINVAL;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            return -1;
        }
        if (stillNamed(fd, path))
            return fd;
        ::close(fd);
    }
    error = EWOULDBLOCK;
    return -1;
}

bool FolderLock::acquire()
{
    refusal_.clear();
    if (fd_ >= 0 || folderFd_ >= 0)
        return true;
    // A folder that is, or lies behind, a link that leads nowhere is named
    // with where it points, and nothing is made there.
    if (const QString why = unusableDataFolderText(folder_); !why.isEmpty()) {
        refusal_ = why;
        return false;
    }
    QDir().mkpath(folder_);
    // A name that is no plain file, or a link, is neither opened nor removed.
    if (const QString why = notALockFile(); !why.isEmpty()) {
        refusal_ = why;
        return false;
    }
    if (!lockFolder()) {
        refusal_ = heldMessage();
        return false;
    }
    int error = 0;
    fd_ = openLocked(error);
    if (fd_ < 0 && folderLockAlone(error))
        return true;
    if (fd_ < 0) {
        release();
        const QString why = error == ELOOP ? notALockFile() : QString();
        refusal_ = error == EWOULDBLOCK ? heldMessage() : !why.isEmpty() ? why : unwritableMessage(error);
        return false;
    }
    if (!writeHolder(fd_)) {
        error = errno;
        release();
        refusal_ = unwritableMessage(error);
        return false;
    }
    return true;
}

// The file is unlinked while still locked (flock), so that nobody takes the
// lock on it after this program: whoever opened it meanwhile finds it gone
// (stillNamed) and opens it again.
void FolderLock::release()
{
    if (fd_ >= 0) {
        ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
        fd_ = -1;
    }
    if (folderFd_ >= 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

bool FolderLock::lockFolder()
{
    folderFd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return true; // left to the file's lock, which says why it cannot be taken
    if (::flock(folderFd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    const bool held = errno == EWOULDBLOCK;
    ::close(folderFd_);
    folderFd_ = -1;
    return !held;
}

bool FolderLock::folderLockAlone(int error) const
{
    struct stat st {};
    return folderFd_ >= 0 && (error == EACCES || error == EPERM || error == EROFS)
        && ::access(QFile::encodeName(folder_).constData(), W_OK) != 0
        && ::lstat(QFile::encodeName(path_).constData(), &st) != 0 && errno == ENOENT;
}

QString FolderLock::notALockFile() const
{
    const QString what = notAnOwnPlainFile(path_, QStringLiteral("写入锁文件"));
    if (what.isEmpty())
        return QString();
    return QStringLiteral("锁文件无法使用，程序不能启动：\n%1\n%2。请将它移走后重新启动程序。")
        .arg(QDir::toNativeSeparators(path_), what);
}

QString FolderLock::unwritableMessage(int error) const
{
    const QByteArray folder = QFile::encodeName(folder_);
    if (!QFileInfo(folder_).isDir())
        return QStringLiteral("无法建立数据文件夹，程序不能启动：\n%1").arg(QDir::toNativeSeparators(folder_));
    // A lock file that is there (lstat) fails to open on its own rights, one
    // that is not on its folder's. A folder this user may not write (access)
    // or a disk without room (statvfs) is said so whatever the open said.
    struct stat st {};
    const bool there = ::lstat(QFile::encodeName(path_).constData(), &st) == 0;
    struct statvfs room {};
    if (error != EACCES && error != EPERM && !there && ::access(folder.constData(), W_OK) != 0)
        error = EACCES;
    else if (error != EACCES && error != EPERM && ::statvfs(folder.constData(), &room) == 0 && room.f_bavail == 0)
        error = ENOSPC;
    const FailureWords words = systemFailure(error, path_, FileRole::Lock, there);
    QString text = QStringLiteral("%1，无法写入锁文件，程序不能启动：\n%2").arg(words.wrong, QDir::toNativeSeparators(path_));
    if (const QString todo = words.todo(Then::Restart); !todo.isEmpty())
        text += u'\n' + todo;
    return text;
}

} // namespace ost
