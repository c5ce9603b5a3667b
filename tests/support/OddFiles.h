#pragma once
// Names that stand for something other than a plain file (a named pipe, a
// socket, a device, a folder, a link to a device or a pipe, a link that leads
// nowhere: to a missing file, into a missing folder, a loop of links), made
// for the tests of the files the program opens (the ledger's files, the data
// folder's lock, the settings files); what stands at a name, to compare
// before and after a step that may not touch it; and a step run in a child
// process with a time limit, so that one that would wait for ever on a pipe
// fails instead of holding the tests.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ost::test {

namespace odd {
inline QByteArray name(const QString& path) { return QFile::encodeName(path); }

inline bool pipe(const QString& path) { return ::mkfifo(name(path).constData(), 0644) == 0; }

inline bool socket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name(path);
    if (bytes.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// A node of the device /dev/null is (it takes the right to make one).
inline bool device(const QString& path) { return ::mknod(name(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

// A name beside path, hidden, for what a link at path leads to.
inline QString beside(const QString& path, const char* kind)
{
    return QFileInfo(path).absoluteDir().filePath(QStringLiteral(".%1-").arg(QLatin1String(kind))
                                                  + QFileInfo(path).fileName());
}

// A link to a device: to a node made beside it, or to /dev/null where no node
// can be made (there the process cannot write in /dev either).
inline bool linkToDevice(const QString& path)
{
    const QString node = beside(path, "device");
    return QFile::link(device(node) ? node : QStringLiteral("/dev/null"), path);
}

inline bool linkToPipe(const QString& path)
{
    const QString fifo = beside(path, "pipe");
    return pipe(fifo) && QFile::link(fifo, path);
}

inline bool folder(const QString& path) { return QDir().mkdir(path); }

// A link to a file that is not there, in a folder that is (a drive's file,
// the drive not mounted).
inline bool linkToNothing(const QString& path) { return QFile::link(beside(path, "missing"), path); }

// A link to a file in a folder that is not there.
inline bool linkIntoNoFolder(const QString& path)
{
    return QFile::link(beside(path, "gone") + u'/' + QFileInfo(path).fileName(), path);
}

// Two links that lead to each other.
inline bool linkLoop(const QString& path)
{
    const QString other = beside(path, "loop");
    return QFile::link(path, other) && QFile::link(other, path);
}
} // namespace odd

struct OddFile {
    const char* what;  // as the tests name it
    const char* named; // what the operator is told it is (or what the link leads to, or why nowhere)
    bool link;
    bool (*make)(const QString& path); // false: it cannot be made here
};

inline const std::vector<OddFile>& oddFiles()
{
    static const std::vector<OddFile> cases = {
        {"a named pipe", "一个命名管道（FIFO）", false, &odd::pipe},
        {"a socket", "一个套接字（socket）", false, &odd::socket},
        {"a device", "一个设备文件", false, &odd::device},
        {"a link to a device", "一个设备文件", true, &odd::linkToDevice},
        {"a link to a named pipe", "一个命名管道（FIFO）", true, &odd::linkToPipe},
        {"a folder", "一个文件夹", false, &odd::folder},
        {"a link to a missing file", "”不存在", true, &odd::linkToNothing},
        {"a link into a missing folder", "也不存在", true, &odd::linkIntoNoFolder},
        {"a loop of links", "链接之间形成了循环", true, &odd::linkLoop},
    };
    return cases;
}

// Those of oddFiles() that are links leading nowhere: for a folder's name too.
inline std::vector<OddFile> linksLeadingNowhere()
{
    std::vector<OddFile> links;
    for (const OddFile& odd : oddFiles())
        if (odd.make == &odd::linkToNothing || odd.make == &odd::linkIntoNoFolder || odd.make == &odd::linkLoop)
            links.push_back(odd);
    return links;
}

// Makes it at path; false, saying so, where it cannot be made here (a device
// node takes the right to make one): the case is then passed over.
inline bool made(const OddFile& odd, const QString& path)
{
    if (odd.make(path))
        return true;
    std::cout << "(" << odd.what << " cannot be made here)\n";
    return false;
}

// Whether a message names what stands at a name at path: the kind, and the
// link with where it points (its last step for a link that leads nowhere, its
// first for a loop).
inline bool namesIt(const QString& message, const OddFile& odd, const QString& path)
{
    const QString pointsTo = QFile::symLinkTarget(path);
    if (odd.make == &odd::linkIntoNoFolder && !message.contains(QDir::toNativeSeparators(QFileInfo(pointsTo).absolutePath())))
        return false;
    return message.contains(QString::fromUtf8(odd.named))
        && message.contains(QStringLiteral("链接")) == odd.link
        && (!odd.link || message.contains(QDir::toNativeSeparators(pointsTo)));
}

// What stands at a name, links not followed, and what a link leads to: its
// kind and, for a device, its number; for a link, its target (a loop told
// once round); for a folder, its entries; for a file, its bytes.
inline std::string whatStands(const QString& path, int links = 0)
{
    struct stat st {};
    if (::lstat(odd::name(path).constData(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFile::symLinkTarget(path);
        return "link to " + target.toStdString() + ": " + (links < 2 ? whatStands(target, links + 1) : "…");
    }
    if (S_ISFIFO(st.st_mode))
        return "pipe";
    if (S_ISSOCK(st.st_mode))
        return "socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "device " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    if (S_ISDIR(st.st_mode))
        return "folder {"
            + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u',').toStdString()
            + "}";
    QFile file(path);
    return "file " + (file.open(QIODevice::ReadOnly) ? file.readAll().toHex().toStdString() : std::string("?"));
}

// Runs step in a child process and gives what it returned, or nullopt when it
// did not end within the limit (it is then killed) or did not end well.
inline std::optional<std::string> inChild(const std::function<std::string()>& step, int seconds = 30)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string said = step();
        for (std::size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(out[1], said.data() + done, said.size() - done);
            if (n <= 0)
                ::_exit(1);
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (child > 0 && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, std::size_t(n));
        ended = n == 0;
    }
    ::close(out[0]);
    if (child <= 0)
        return std::nullopt;
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

} // namespace ost::test
