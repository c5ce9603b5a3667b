#include "store/DiskSync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ost {

bool syncContents(int fd)
{
    int r;
    do
        r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool syncFolder(const QByteArray& folder)
{
    // A folder this process may write but not read (-wx) cannot be opened
    // (open O_RDONLY) for fsync; it is left to the system, as SQLite leaves it.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // A file system that refuses fsync on folders says EINVAL (or ENOTSUP):
    // nothing to wait for.
    const bool synced = syncContents(fd) || errno == EINVAL || errno == ENOTSUP;
    const int why = errno;
    ::close(fd);
    errno = why;
    return synced;
}

} // namespace ost
