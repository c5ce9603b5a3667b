#pragma once
// Why a file the program writes could not be written, in the operator's words:
// what is wrong (the program may not write the folder, its disk is read-only,
// a folder holds the file's name, the folder is gone, the disk is full or
// failed …) and what to do. Every writer's failure comes here with the
// system's error number it ended on (PendingFile::error(),
// WorkbookWriter::error(), writeFileWhole()); the exchange export and the
// printed lists compose their messages with it, none of them on its own.

#include <QString>
#include <vector>

namespace ost {

// A file not written, and the system's error number it failed on (0 when
// none was given).
struct NotWritten {
    QString path;
    int error = 0;
};

// "<what is wrong>，<what>没有保存到文件“<full path>”。<what to do>", one line
// per reason: files that failed for the same reason share their line ("文件“A”
// 和“B”"). what names what was not saved ("下注数据", "列表" …). A file linked
// or renamed to its name whose folder's fsync then failed (kNameNotConfirmed)
// is said to be written: "<what>已经写入文件“…”，但磁盘没有确认保存…".
QString notWrittenText(const QString& what, const std::vector<NotWritten>& files);

// Whether the error number says the disk (or the user's share of it) is too
// full for the file.
bool diskFullError(int error);

} // namespace ost
