#pragma once
// The data folder's lock: one program at a time works on one data folder, so
// that no two of them each hold half of the postings in memory. The lock is the
// operating system's lock (flock) on the folder itself and on the file
// Ostrevan.lock in it, held by the running program on what it keeps open; it
// ends with that program, however the program ends. The file itself only tells
// who holds it: a lock file that nobody holds locked (left by a program that
// ended, or copied with the folder from a running one) refuses nobody. A folder
// this user may not write, and that holds no lock file, is locked by the lock
// on the folder alone: nothing can be written there, and the start says so.
// The main program takes the lock before opening the files and stops, saying
// why, when it cannot be taken.

#include <QString>

namespace ost {

class FolderLock {
public:
    explicit FolderLock(const QString& dataFolder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    static QString fileName() { return QStringLiteral("Ostrevan.lock"); }

    // Takes the lock for as long as this object lives (on the folder alone
    // where it is read-only and holds no lock file). False when it cannot be
    // taken: another running program holds it, the data folder is or lies
    // behind a link that leads nowhere (unusableDataFolderText), the lock
    // file cannot be written (no folder, no write access to the folder or to
    // the file, a full disk), or its name holds something else than a plain
    // file (a pipe, a socket, a device, a folder, a link of any kind, one that
    // leads nowhere too: left as it is, and nothing made or written where a
    // link leads); refusal() says which.
    bool acquire();

    // Why acquire() refused, as shown to the operator; empty after a success.
    QString refusal() const { return refusal_; }

    // The message shown when another program holds the lock.
    static QString heldMessage() { return QStringLiteral("该数据文件夹已被另一个Ostrevan窗口使用。"); }

private:
    // The file opened (O_NOFOLLOW) and locked (flock), or -1 with the errno of
    // what failed.
    int openLocked(int& error) const;
    // Locks the folder itself (flock on it, opened O_DIRECTORY): false when
    // another program holds it; a folder that takes no lock (flock refused) is
    // left to the file's.
    bool lockFolder();
    // Whether the folder refuses the lock file (error) because this user may
    // not write it (access), and no lock file stands there: locked by the
    // folder's lock alone.
    bool folderLockAlone(int error) const;
    // Why the name cannot hold the lock: what stands there, when it is no
    // plain file or a link; empty when it may.
    QString notALockFile() const;
    // Why the lock file could not be written: no folder, no write access to
    // the folder or to the file, a full disk, or another fault of the disk.
    QString unwritableMessage(int error) const;
    void release();

    QString folder_;
    QString path_;
    int fd_ = -1;
    int folderFd_ = -1;
    QString refusal_;
};

} // namespace ost
