#pragma once
// A disk that fills up, for the length of a scope: files of this process cannot
// grow beyond a few bytes, and a write past that fails as it does on a full
// disk. The signal such a write raises is ignored, so the write just fails.
// Writes to the test's own output file fail too: check results after the scope.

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

} // namespace ost::test
