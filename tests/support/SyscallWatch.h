#pragma once
// Watches the system calls by which a file reaches the disk and takes its name,
// as the kernel sees them: work runs on a thread of its own under a seccomp
// filter that hands each fsync, fdatasync, link and rename to this watcher
// before the kernel carries it out. The watcher notes what each call is about
// (the file or the folder a sync is for, the name a link or rename makes), and
// lets the call go on or fails it with an error number of the test's choice,
// as a failing disk would. Nothing in the program under test knows of it.
// Where the system does not let a process watch its own calls (no seccomp
// notifications), available() is false and the test skips.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ost::test {

struct WatchedCall {
    enum Kind { SyncFile, SyncFolder, Name } kind;
    QString path; // the file or folder synced (as /proc names it), or the name made
};

class SyscallWatch {
public:
    // Decides each call: 0 lets it go on, an error number fails it so.
    using Verdict = std::function<int(const WatchedCall&)>;

    // Runs work on a thread of its own, every watched call of it noted (and
    // decided by verdict); false when the calls cannot be watched here.
    bool run(const std::function<void()>& work, const Verdict& verdict = {})
    {
        std::promise<int> listener;
        std::future<int> listening = listener.get_future();
        std::atomic<bool> done = false;
        std::thread worker([&] {
            const int fd = watchThisThread();
            listener.set_value(fd);
            if (fd >= 0)
                work();
            done = true;
        });
        const int fd = listening.get();
        while (fd >= 0 && !done)
            answer(fd, verdict);
        worker.join();
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    const std::vector<WatchedCall>& calls() const { return calls_; }

private:
    // Filters the calling thread's syncs, links and renames to a listener.
    static int watchThisThread()
    {
#if defined(__x86_64__)
        constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
        return -1;
#endif
        std::vector<sock_filter> filter = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        };
        const std::vector<long> watched = watchedCalls();
        for (std::size_t i = 0; i < watched.size(); ++i) // to the last statement on a match
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(watched[i]),
                                      static_cast<__u8>(watched.size() - i), 0));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
        const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return -1;
        return int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
    }

    static std::vector<long> watchedCalls()
    {
        std::vector<long> calls = {SYS_fsync, SYS_fdatasync, SYS_linkat, SYS_renameat, SYS_renameat2};
#ifdef SYS_rename
        calls.push_back(SYS_rename);
#endif
#ifdef SYS_link
        calls.push_back(SYS_link);
#endif
        return calls;
    }

    // Takes one call from the listener, when one comes, notes it and decides it.
    void answer(int fd, const Verdict& verdict)
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0 || !(ready.revents & POLLIN))
            return;
        seccomp_notif request{};
        if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
            return;
        const WatchedCall call = describe(request);
        calls_.push_back(call);
        const int error = verdict ? verdict(call) : 0;
        seccomp_notif_resp response{};
        response.id = request.id;
        if (error != 0)
            response.error = -error;
        else
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
    }

    // The call's subject. The watched thread is of this process and waits
    // for the answer, so the names it passes are read in place.
    static WatchedCall describe(const seccomp_notif& request)
    {
        const auto nr = long(request.data.nr);
        if (nr == SYS_fsync || nr == SYS_fdatasync) {
            const QByteArray link = "/proc/" + QByteArray::number(request.pid) + "/fd/" +
                                    QByteArray::number(qulonglong(request.data.args[0]));
            char target[4096] = {};
            const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
            struct stat st {};
            const bool folder = ::stat(link.constData(), &st) == 0 && S_ISDIR(st.st_mode);
            return {folder ? WatchedCall::SyncFolder : WatchedCall::SyncFile,
                    QString::fromLocal8Bit(target, n > 0 ? n : 0)};
        }
        // rename(old, new) and link(old, new); linkat, renameat and renameat2
        // take (dir, old, dir, new, …).
        const bool twoArguments = nr != SYS_linkat && nr != SYS_renameat && nr != SYS_renameat2;
        return {WatchedCall::Name, QString::fromLocal8Bit(nameAt(request.data.args[twoArguments ? 1 : 3]))};
    }

    // The name the watched thread passes at address, read through the
    // process's memory file as the kernel reads it (a page at a time, up to its
    // end): the thread hands it over through the kernel, which a thread
    // sanitizer does not see, so it is not read as memory of this thread.
    static QByteArray nameAt(std::uint64_t address)
    {
        QByteArray name;
        const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        char page[4096];
        while (memory >= 0 && name.size() < 4096) {
            const std::size_t chunk = sizeof page - address % sizeof page;
            const ssize_t n = ::pread(memory, page, chunk, off_t(address));
            if (n <= 0)
                break;
            const auto* end = static_cast<const char*>(std::memchr(page, '\0', std::size_t(n)));
            name.append(page, end ? end - page : n);
            if (end)
                break;
            address += std::uint64_t(n);
        }
        if (memory >= 0)
            ::close(memory);
        return name;
    }

    std::vector<WatchedCall> calls_;
};

} // namespace ost::test
