#include "store/PendingFile.h"

#include "store/DiskSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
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
    // A folder holds the name: no file could take its place, so none is written.
    struct stat held {};
    if (::lstat(target_.constData(), &held) == 0 && S_ISDIR(held.st_mode)) {
        error_ = EISDIR;
        return;
    }
    if (naming == Naming::NamelessWherePossible) {
        // Written through its handle's name in /proc, as another library opens
        // files by name; linked to a name only once whole.
        fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            writePath_ = "/proc/self/fd/" + QByteArray::number(fd_);
            if (::access(writePath_.constData(), W_OK) == 0)
                return;
            ::close(fd_);
            fd_ = -1;
            writePath_.clear();
        }
    }
    int named = -1;
    const bool made = underHiddenName(folder_, hidden_, [&](const QByteArray& name) {
        named = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        return named >= 0;
    });
    if (!made) {
        error_ = errno;
        hidden_.clear();
        return;
    }
    ::close(named);
    writePath_ = hidden_;
}

PendingFile::~PendingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!hidden_.isEmpty())
        ::unlink(hidden_.constData());
}

bool PendingFile::putInPlace()
{
    if (!isOpen())
        return false;
    // The contents reach the disk before the file takes its name: a power cut
    // leaves the old file or the whole new one under it.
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
        // An older file holds the name: the new one takes a hidden name first,
        // then the old one's place.
        if (!placed && (errno != EEXIST || !underHiddenName(folder_, hidden_, linkTo))) {
            error_ = errno;
            hidden_.clear();
            return false;
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (!placed) {
        placed = ::rename(hidden_.constData(), target_.constData()) == 0;
        if (!placed) {
            error_ = errno;
            ::unlink(hidden_.constData());
        }
        hidden_.clear();
    }
    writePath_.clear();
    // The folder's entry for the name reaches the disk after it.
    if (placed && !syncFolder(folder_)) {
        error_ = kNameNotConfirmed;
        return false;
    }
    return placed;
}

bool PendingFile::syncWritten()
{
    if (fd_ >= 0)
        return syncContents(fd_);
    // Written under its hidden name by another handle: any handle syncs it.
    const int fd = ::open(hidden_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = syncContents(fd);
    const int why = errno;
    ::close(fd);
    errno = why;
    return synced;
}

void removeUnfinishedFiles(const QString& folder)
{
    // The hidden names exactly: the prefix, then so many of the letters.
    const QString letter = u'[' + QString::fromLatin1(kLetters) + u']';
    const QDir dir(folder);
    const QStringList names = dir.entryList({QString::fromLatin1(kUnfinishedPrefix) + letter.repeated(kHiddenLetters)},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, int* error)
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
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    if (written && !file.putInPlace()) {
        written = false;
        why = file.error();
    }
    if (error)
        *error = written ? 0 : why;
    return written;
}

} // namespace ost
