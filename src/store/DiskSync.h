#pragma once
// A file's contents and a folder's names made to reach the disk, as SQLite and
// a careful save do: a file is synced before it takes its name, its folder
// after, so that a power cut leaves the old file or the whole new one under
// the name. Every file written whole (PendingFile: the settings files, the
// workbooks, the lists) and a ledger file made new (Store) sync through here.

#include <QByteArray>
#include <QString>

namespace ost {

// Syncs an open file's contents; false, errno set, when the disk fails it.
bool syncContents(int fd);

// Syncs a folder's entries (a name made or replaced in it). A folder that
// cannot be opened for reading, or a file system that does not sync folders,
// leaves it to the system and counts as synced; false, errno set, when the
// disk fails it.
bool syncFolder(const QByteArray& folder);

// What the operator is told of a file that took its name, whole and synced,
// when the disk then failed its folder's sync: "磁盘没有确认保存（磁盘读写出错），
// 断电后可能丢失". The settings store and the writers' failures
// (workbook/WriteFailure.h) say it in these words.
QString notConfirmedByDisk();

} // namespace ost
