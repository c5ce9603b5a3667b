#pragma once
// The data folder's lock: one program at a time works on one data folder, so
// that no two of them each hold half of the postings in memory. The lock is a
// file in the folder, held open and locked by the program that wrote it. A lock
// file that names no running program of this kind (its program has ended, or it
// holds garbage or nothing) is taken over. The main program takes the lock
// before opening the files and stops, saying why, when it cannot be taken.

#include <QLockFile>
#include <QString>

namespace ost {

class FolderLock {
public:
    explicit FolderLock(const QString& dataFolder);

    static QString fileName() { return QStringLiteral("Ostrevan.lock"); }

    // Takes the lock for as long as this object lives. False when it cannot be
    // taken: another running program holds it, or the lock file cannot be
    // written (no folder, no write access, a full disk); refusal() says which.
    bool acquire();

    // Why acquire() refused, as shown to the operator; empty after a success.
    QString refusal() const { return refusal_; }

    // The message shown when another program holds the lock.
    static QString heldMessage() { return QStringLiteral("该数据文件夹已被另一个Ostrevan窗口使用。"); }

private:
    // Whether the lock file names a running process of this program.
    bool heldByRunningProgram() const;
    // Why the lock file could not be written: no folder, no write access, a full
    // disk, or another fault of the disk.
    QString unwritableMessage() const;

    QString folder_;
    QLockFile lock_;
    QString refusal_;
};

} // namespace ost
