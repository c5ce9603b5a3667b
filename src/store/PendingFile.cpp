#include "store/PendingFile.h"

#include "store/DiskSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ost {

namespace {

constexpr char kUnfinishedPrefix[] = ".ostrevan-unfinished-";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789"; // those after the prefix
constexpr int kHiddenLetters = 8;

// Tries hidden names in the folder until take(name) succeeds (true) or fails
// otherwise than on a name already taken (false, errno saying why).
template <typename Take>
bool underHiddenName(const QByteArray& folder, QByteArray& name, Take take)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + '/' + kUnfinishedPrefix;
        for (int i = 0; i < kHiddenLetters; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        if (take(name))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

PendingFile::PendingFile(const QString& target, Naming naming)
    : folder_(QFile::encodeName(QFileInfo(target).absolutePath())), target_(QFile::encodeName(target))
{
    // A folder holds the name (lstat): no file could be renamed over it, so none
    // is written.
    struct stat held {};
    if (::lstat(target_.constData(), &held) == 0 && S_ISDIR(held.st_mode)) {
        error_ = EISDIR;
        return;
    }
    if (naming == Naming::NamelessWherePossible) {
        // Written through its handle's name in /proc, as another library opens
        // files by name; linked to a name (linkat) only once whole.
        fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            // Locked (flock) for the moment it may bear a hidden name (see putInPlace).
            ::flock(fd_, LOCK_EX);
            writePath_ = "/proc/self/fd/" + QByteArray::number(fd_);
            if (::access(writePath_.constData(), W_OK) == 0)
                return;
            ::close(fd_);
            fd_ = -1;
            writePath_.clear();
        }
    }
    // Held locked (flock) while it is written, so that another program's start
    // does not take it for one left unfinished.
    const bool made = underHiddenName(folder_, hidden_, [&](const QByteArray& name) {
        held_ = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        return held_ >= 0;
    });
    if (!made) {
        error_ = errno;
        hidden_.clear();
        return;
    }
    ::flock(held_, LOCK_EX);
    writePath_ = hidden_;
}

PendingFile::~PendingFile()
{
    if (!hidden_.isEmpty())
        ::unlink(hidden_.constData());
    if (fd_ >= 0)
        ::close(fd_);
    if (held_ >= 0)
        ::close(held_);
}

bool takeNameOf(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system that refuses RENAME_NOREPLACE: link to the second name
    // (link does not replace what holds it, nor follow a link there), then
    // unlink the first.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

bool PendingFile::putInPlace(Replacing replacing)
{
    if (!isOpen())
        return false;
    // The contents reach the disk (fsync) before the file is linked or renamed
    // to its name: a power cut leaves the old file or the whole new one under it.
    if (!syncWritten()) {
        error_ = errno;
        return false; // the destructor lets the file go
    }
    bool placed = false;
    if (fd_ >= 0) {
        const auto linkTo = [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, writePath_.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
        };
        placed = linkTo(target_);
        // An older file holds the name (EEXIST): the new one is linked to a
        // hidden name first, then renamed over the old one, where it may.
        if (!placed
            && (errno != EEXIST || replacing == Replacing::Nothing || !underHiddenName(folder_, hidden_, linkTo))) {
            error_ = errno;
            hidden_.clear();
            return false;
        }
        // Kept open, and so locked (flock), until the hidden name is gone.
        held_ = std::exchange(fd_, -1);
    }
    if (!placed) {
        placed = replacing == Replacing::Any ? ::rename(hidden_.constData(), target_.constData()) == 0
                                             : takeNameOf(hidden_, target_);
        if (!placed) {
            error_ = errno;
            ::unlink(hidden_.constData());
        }
        hidden_.clear();
    }
    writePath_.clear();
    // The folder's entry for the name reaches the disk (fsync) after it.
    if (placed && !syncFolder(folder_)) {
        error_ = kNameNotConfirmed;
        return false;
    }
    return placed;
}

bool PendingFile::syncWritten()
{
    // Written by another handle: an fsync on any handle syncs it.
    return syncContents(fd_ >= 0 ? fd_ : held_);
}

void removeUnfinishedFiles(const QString& folder)
{
    // The hidden names exactly: the prefix, then so many of the letters.
    const QString letter = u'[' + QString::fromLatin1(kLetters) + u']';
    const QDir dir(folder);
    const QStringList names = dir.entryList({QString::fromLatin1(kUnfinishedPrefix) + letter.repeated(kHiddenLetters)},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        // One that another program holds locked (flock) is still being written.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, int* error, PendingFile::Replacing replacing)
{
    PendingFile file(path);
    bool written = file.isOpen();
    int why = file.error();
    const int fd = written ? ::open(file.writePath().constData(), O_WRONLY | O_TRUNC | O_CLOEXEC) : -1;
    if (written && fd < 0) {
        written = false;
        why = errno;
    }
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            why = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    // The new file takes the old one's permissions (stat, fchmod), as a file
    // written in place keeps them.
    struct stat old {};
    if (written && ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    if (written && !file.putInPlace(replacing)) {
        written = false;
        why = file.error();
    }
    if (error)
        *error = written ? 0 : why;
    return written;
}

} // namespace ost
