#pragma once
// A disk that fills up, for the length of a scope: files of this process cannot
// grow beyond a few bytes, and a write past that fails as it does on a full
// disk (EFBIG, told as ENOSPC is). The signal such a write raises is ignored,
// so the write just fails. Writes to the test's own output file fail too:
// check results after the scope. And what the operator is told of a setting
// not saved so.

#include <QDir>
#include <QString>
#include <csignal>
#include <sys/resource.h>

namespace ost::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 0)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// What a settings write refused by a full disk says, of the settings folder.
inline QString settingsOnAFullDisk(const QString& folder)
{
    return QStringLiteral("设置文件夹“%1”所在的磁盘已满，设置没有保存，原设置未改动。请腾出磁盘空间后重试。")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace ost::test
