#pragma once
// The data folder's lock: one program at a time works on one data folder, so
// that no two of them each hold half of the postings in memory. The lock is a
// file in the folder; a lock left behind by a program that has ended is taken
// over. The main program takes it before opening the files and says why it
// stops when another program holds it.

#include <QLockFile>
#include <QString>

namespace ost {

class FolderLock {
public:
    explicit FolderLock(const QString& dataFolder);

    static QString fileName() { return QStringLiteral("Ostrevan.lock"); }

    // Takes the lock for as long as this object lives. False only when another
    // running program holds it; a folder where no lock file can be written is
    // not refused here (the start-up's own check of the folder speaks to that).
    bool acquire();

    // The message shown when acquire() refuses.
    static QString heldMessage() { return QStringLiteral("该数据文件夹已被另一个Ostrevan窗口使用。"); }

private:
    QString folder_;
    QLockFile lock_;
};

} // namespace ost
