#pragma once
// The operator's words for a read or a write that failed, each reason worded
// once, here: which file or folder refused and why (a folder or a file that
// is read-only, a disk that is read-only or full, a file another program
// holds, a damaged file, a fault of the disk, a folder that is missing …),
// and what to do. The reason is read from the libraries' own codes, never
// from their English messages: the system's error number (errno) of a file
// the program writes itself (a workbook or a list, a settings file, the
// lock, a ledger file made new), and SQLite's extended result code
// (sqlite3_extended_errcode, with the system's error number SQLite met,
// sqlite3_system_errno) of a ledger file's connection. The ledger's files
// (Db's failureText, Store), the settings files (SettingsStore), the data
// folder's lock (FolderLock) and the files written whole
// (workbook/WriteFailure) all say their failures through here, and a
// command that failed puts the reason under its own text (withReason).

#include <QString>

namespace ost {

// What the operator calls a file and the folder that holds it.
enum class FileRole {
    Ledger,   // "数据文件" in the "数据文件夹": Galdorn.db, dbProc.db, Ureg
    Settings, // "设置文件" in the "设置文件夹"
    Lock,     // "锁文件" in the "数据文件夹"
    Written,  // a workbook or a list the program writes: "文件" in the "文件夹"
};

// When a failure is mended: at the next try, or only once the program starts
// again.
enum class Then { Retry, Restart };

// Why a file could not be read or written: wrong names the file or the
// folder that refused and why, without a full stop; mend is what the operator
// can do about it, without its ending ("请给这个文件夹加上写入权限"; empty where
// nothing the operator does mends it); restart: a try again does not see it
// mended, only a start of the program does (a file SQLite opened for reading
// only). placed: the file stands written under its name, but the disk did not
// confirm it (kNameNotConfirmed).
struct FailureWords {
    QString wrong;
    QString mend;
    bool restart = false;
    bool placed = false;
    bool operator==(const FailureWords&) const = default;
    // What to do, a sentence: "<mend>后重试。", or "<mend>，然后重新启动程序。"
    // where only a start mends it or then says so; empty without a mend.
    QString todo(Then then = Then::Retry) const;
    // "<wrong>。<todo>"
    QString sentence(Then then = Then::Retry) const;
};

// Of the system's error number met writing the file at path (0 when none is
// known; kNameNotConfirmed for a file whose folder's fsync failed). Missing
// rights (EACCES, EPERM) are the folder's, or the file's own where ownRights
// says so: a file that is there, opened to be written in place.
FailureWords systemFailure(int error, const QString& path, FileRole role, bool ownRights = false);

// Of SQLite's extended result code met on the ledger file at path, with the
// system's error number SQLite met there (0 when none) and SQLite's or the
// driver's own message, which is said only for a code not worded here.
FailureWords sqliteFailure(int code, const QString& path, int systemError = 0, const QString& own = QString());

// A ledger file SQLite opened for reading only, in a data folder that takes
// no new file either (where SQLite would make its journal): both named, as
// neither alone mends it, and a start of the program asked for.
FailureWords readOnlyFolderAndFile(const QString& path);

// Whether the error number says the disk (or the user's share of it) is too
// full for the file.
bool diskFullError(int error);

// What the operator is told of a file linked or renamed to its name, whole
// and fsynced, when the disk then failed the fsync of its folder:
// "磁盘没有确认保存（磁盘读写出错），断电后可能丢失".
QString notConfirmedByDisk();

// A command's own text with the reason under it, a blank line between:
// "<text>\n\n<why>"; the text alone when there is no reason.
QString withReason(const QString& text, const QString& why);

} // namespace ost
