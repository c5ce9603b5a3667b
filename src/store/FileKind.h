#pragma once
// What a file name of the data folder or the settings folder stands for:
// nothing, a plain file, a link that leads nowhere (its target missing, its
// target's folder missing, or a loop of links), or something no store may
// read or write (a named pipe, a socket, a device, a folder), looked at
// without opening it: lstat on the name, then stat on what a link leads to.
// The ledger's files (Store), the folder's lock (FolderLock) and the settings
// files (SettingsStore) each lstat a name before they open it, and name what
// they found in the operator's words when it is not a plain file; such a name
// is not opened, so a pipe cannot hold the program, and never written, nor
// what a link leads to: a link that leads nowhere is never followed to make a
// file at its target. A settings file or the lock that turns into one between
// the lstat and the open is opened with O_NONBLOCK, and refused then (fstat);
// a ledger file is handed to SQLite, which opens it as it finds it, only after
// that lstat. A link to a plain file counts as a plain file, save for the lock
// and the journal beside a ledger file, which are never used through a link.

#include <QString>

namespace ost {

enum class FileKind { Missing, Plain, Folder, Pipe, Socket, Device, Other, DanglingLink };

// One look at a file (lstat, stat or fstat): its kind, whether the name is a
// link, and for one that is there its size and which file it is when (its
// device, its number on it, the time it last changed). Two equal looks at one
// name find the same file, unchanged as far as the system tells.
struct FileLook {
    FileKind kind = FileKind::Missing;
    bool link = false; // the name is a link; kind is what it leads to
    qint64 size = -1;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 changedNs = 0;
    bool operator==(const FileLook&) const = default;
};

// A look at what the name stands for, its links followed: lstat, then stat
// when it is a link. Missing when the name is not there, also when lstat fails
// on it (a folder on the way that cannot be searched): opening it fails then
// as it would for a missing file. A link whose target cannot be reached
// (missing, in a missing folder, a loop, behind a folder that cannot be
// searched) is DanglingLink.
FileLook lookAt(const QString& path);
// A look at an open file (fstat).
FileLook lookAt(int fd);

inline FileKind fileKind(const QString& path) { return lookAt(path).kind; }

// Whether a file of this kind may be read and written: a plain file, or none.
inline bool isUsable(FileKind kind) { return kind == FileKind::Missing || kind == FileKind::Plain; }

// What is wrong with a name that is not a plain file, for the operator:
// "它是一个命名管道（FIFO），不是普通文件", for a link
// "它是一个链接，指向的“/dev/null”是一个设备文件，不是普通文件", for a link
// that leads nowhere "它是一个链接，指向的“/mnt/usb/Galdorn.db”不存在".
QString notAPlainFile(const QString& path, FileKind kind);

// What keeps a folder from being reached, for the operator, when it or a
// folder on its way is a link that leads nowhere: "它是一个链接，指向的
// “/mnt/usb/Ostrevan”不存在", or of a folder on its way "“/home/ann/.config”是
// 一个链接，指向的…"; empty otherwise. The data folder (FolderLock, Store) and
// the settings folder (SettingsStore) are looked at so before anything is made
// in them: nothing is made where such a link points.
QString folderLeadsNowhere(const QString& folder);

// What is wrong with a name that is used as a plain file of its own and
// never through a link (the lock, a journal): what notAPlainFile() says, or
// for a link to a plain file "它是一个链接，指向“/home/ann/notes.txt”，程序不会
// 通过链接<use>"; empty for a plain file or none.
QString notAnOwnPlainFile(const QString& path, const QString& use);

} // namespace ost
