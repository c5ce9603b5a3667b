/*
 * Builds the operator's message for files that could not be written. systemFailure turns each
 * file's error number into reason words, and files with equal reasons are grouped. Each group
 * becomes one line: "written, but …" when the reason is placed, otherwise "not saved to …".
 */
#include "workbook/WriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace ost {

QString notWrittenText(const QString& what, const std::vector<NotWritten>& files)
{
    // The reasons in the order of their first file, each with its files.
    std::vector<std::pair<FailureWords, QStringList>> reasons;
    for (const NotWritten& f : files) {
        const FailureWords r = systemFailure(f.error, f.path, FileRole::Written);
        // The linear search keeps the reasons in the order of their first file. For example, files
        // A, B, C with reasons r1, r2, r1 give the r1 line (A和C) first.
        auto it = std::find_if(reasons.begin(), reasons.end(), [&](const auto& e) { return e.first == r; });
        if (it == reasons.end())
            it = reasons.insert(reasons.end(), {r, {}});
        it->second << u'“' + QDir::toNativeSeparators(QFileInfo(f.path).absoluteFilePath()) + u'”';
    }
    QStringList lines;
    for (const auto& [reason, paths] : reasons)
        lines << (reason.placed ? what + QStringLiteral("已经写入文件") + paths.join(QStringLiteral("和")) +
                                      QStringLiteral("，但") + reason.wrong
                                : reason.wrong + QStringLiteral("，") + what + QStringLiteral("没有保存到文件") +
                                      paths.join(QStringLiteral("和")))
            + QStringLiteral("。") + reason.todo();
    // An empty list of files gives an empty string.
    return lines.join(u'\n');
}

} // namespace ost
