#pragma once
// A folder this process may not write, for the length of a scope: its write
// permission is taken away and, where the process runs as root, the calling
// thread sets aside its right to pass over permissions (CAP_DAC_OVERRIDE), so
// that a file made there fails with EACCES as it does for any other user.
// Threads started within the scope inherit that; both come back at its end.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ost::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        struct stat st {};
        if (::stat(folder_.constData(), &st) == 0)
            mode_ = st.st_mode & 07777;
        ::chmod(folder_.constData(), 0555);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, before_) != 0)
            return;
        __user_cap_data_struct without[2] = {before_[0], before_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_FOWNER})
            without[cap / 32].effective &= ~(1u << (cap % 32));
        held_ = ::syscall(SYS_capset, &header_, without) == 0;
    }
    ~UnwritableFolder()
    {
        if (held_)
            ::syscall(SYS_capset, &header_, before_);
        ::chmod(folder_.constData(), mode_);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    QByteArray folder_;
    mode_t mode_ = 0755;
    __user_cap_header_struct header_{};
    __user_cap_data_struct before_[2] = {};
    bool held_ = false;
};

} // namespace ost::test
