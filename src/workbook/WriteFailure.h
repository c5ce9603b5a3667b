#pragma once
// A file the program writes that could not be written, told to the operator:
// what was not saved, to which file, why and what to do, the reason in the
// words of store/FailureWords.h for the system's error number the writer
// ended on (PendingFile::error(), WorkbookWriter::error(), writeFileWhole()).
// The exchange export and the printed lists compose their messages with it,
// none of them on its own.

#include "store/FailureWords.h"

#include <QString>
#include <vector>

namespace ost {

// A file not written, and the system's error number it failed on (0 when
// none was given).
struct NotWritten {
    QString path;
    int error = 0;
};

// "<why>，<what>没有保存到文件“<full path>”。<what to do>", one line per
// reason: files that failed for the same reason share their line ("文件“A”
// 和“B”"). what names what was not saved ("下注数据", "列表" …). A file linked
// or renamed to its name whose folder's fsync then failed (kNameNotConfirmed)
// is said to be written: "<what>已经写入文件“…”，但磁盘没有确认保存…".
QString notWrittenText(const QString& what, const std::vector<NotWritten>& files);

} // namespace ost
