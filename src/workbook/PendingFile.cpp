#include "workbook/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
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
    if (fd_ >= 0) {
        const auto linkTo = [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, writePath_.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
        };
        if (linkTo(target_)) {
            ::close(fd_);
            fd_ = -1;
            writePath_.clear();
            return true;
        }
        // An older file holds the name: the new one takes a hidden name first,
        // then the old one's place.
        if (errno != EEXIST || !underHiddenName(folder_, hidden_, linkTo)) {
            error_ = errno;
            hidden_.clear();
            return false;
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (hidden_.isEmpty())
        return false;
    const bool placed = ::rename(hidden_.constData(), target_.constData()) == 0;
    if (!placed) {
        error_ = errno;
        ::unlink(hidden_.constData());
    }
    hidden_.clear();
    writePath_.clear();
    return placed;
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

} // namespace ost
