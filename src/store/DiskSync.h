#pragma once
// A file's contents and a folder's names made to reach the disk (fsync), as
// SQLite and a careful save do: a file is fsynced before it is linked or
// renamed to its name (linkat, rename), its folder after, so that a power cut
// leaves the old file or the whole new one under the name. Every file written
// whole (PendingFile: the settings files, the workbooks, the lists) and a
// ledger file made new (Store) sync through here.

#include <QByteArray>

namespace ost {

// Syncs an open file's contents (fsync); false, errno set, when the disk fails it.
bool syncContents(int fd);

// Syncs a folder's entries (a name made or replaced in it): fsync on the
// folder opened O_RDONLY | O_DIRECTORY. A folder that cannot be opened so, or
// a file system that refuses fsync on folders (EINVAL, ENOTSUP), leaves it to
// the system and counts as synced; false, errno set, when the disk fails it.
bool syncFolder(const QByteArray& folder);

} // namespace ost
