#include "workbook/WriteFailure.h"

#include "store/DiskSync.h"
#include "store/PendingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ost {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// What is wrong and what to do, for a file at path that failed on error.
struct Reason {
    QString wrong;
    QString todo;
    bool placed = false; // the file stands under its name, its surviving a power cut not known
    bool operator==(const Reason&) const = default;
};

Reason reasonFor(const QString& path, int error)
{
    const QFileInfo file(path);
    const QString folder = u'“' + shown(file.absolutePath()) + u'”';
    switch (error) {
    case kNameNotConfirmed:
        return {notConfirmedByDisk(), QStringLiteral("请检查磁盘后重试。"), true};
    case EACCES:
    case EPERM:
        return {QStringLiteral("本程序没有写入文件夹%1的权限").arg(folder),
                QStringLiteral("请给这个文件夹加上写入权限后重试。")};
    case EROFS:
        return {QStringLiteral("文件夹%1所在的磁盘是只读的，不能写入").arg(folder),
                QStringLiteral("请让这个磁盘可以写入后重试。")};
    case EISDIR:
        return {QStringLiteral("文件夹%1中已有一个名为“%2”的文件夹")
                    .arg(folder, file.fileName()),
                QStringLiteral("请把那个文件夹改名或移走后重试。")};
    case ENOENT:
        return {QStringLiteral("文件夹%1不存在").arg(folder), QStringLiteral("请建立这个文件夹后重试。")};
    case ENOTDIR:
        return {QStringLiteral("路径%1中有一项不是文件夹").arg(folder), QStringLiteral("请检查这个路径后重试。")};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {QStringLiteral("磁盘已满"), QStringLiteral("请腾出磁盘空间后重试。")};
    case ENAMETOOLONG:
        return {QStringLiteral("文件名“%1”太长").arg(file.fileName()), QStringLiteral("请换一个短一些的文件名后重试。")};
    case EIO:
        return {QStringLiteral("磁盘读写出错"), QStringLiteral("请检查磁盘后重试。")};
    case 0:
        return {QStringLiteral("文件无法写入"), QStringLiteral("请重试。")};
    default:
        return {QStringLiteral("文件无法写入（系统错误：%1）").arg(QString::fromLocal8Bit(std::strerror(error))),
                QStringLiteral("请重试。")};
    }
}

} // namespace

QString notWrittenText(const QString& what, const std::vector<NotWritten>& files)
{
    // The reasons in the order of their first file, each with its files.
    std::vector<std::pair<Reason, QStringList>> reasons;
    for (const NotWritten& f : files) {
        const Reason r = reasonFor(f.path, f.error);
        auto it = std::find_if(reasons.begin(), reasons.end(), [&](const auto& e) { return e.first == r; });
        if (it == reasons.end())
            it = reasons.insert(reasons.end(), {r, {}});
        it->second << u'“' + shown(QFileInfo(f.path).absoluteFilePath()) + u'”';
    }
    QStringList lines;
    for (const auto& [reason, paths] : reasons)
        lines << (reason.placed ? what + QStringLiteral("已经写入文件") + paths.join(QStringLiteral("和")) +
                                      QStringLiteral("，但") + reason.wrong
                                : reason.wrong + QStringLiteral("，") + what + QStringLiteral("没有保存到文件") +
                                      paths.join(QStringLiteral("和")))
            + QStringLiteral("。") + reason.todo;
    return lines.join(u'\n');
}

bool diskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

} // namespace ost
