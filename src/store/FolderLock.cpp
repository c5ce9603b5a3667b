#include "store/FolderLock.h"

#include <QDir>

namespace ost {

FolderLock::FolderLock(const QString& dataFolder)
    : folder_(dataFolder), lock_(QDir(dataFolder).filePath(fileName()))
{
    // Held for the whole session: never stale by age, only when its program has ended.
    lock_.setStaleLockTime(0);
}

bool FolderLock::acquire()
{
    QDir().mkpath(folder_);
    if (lock_.tryLock(0))
        return true;
    return lock_.error() != QLockFile::LockFailedError;
}

} // namespace ost
