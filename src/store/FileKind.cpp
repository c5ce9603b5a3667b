#include "store/FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ost {

namespace {
FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Plain;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    return FileKind::Other;
}

FileLook lookOf(const struct stat& st)
{
    FileLook look;
    look.kind = kindOf(st.st_mode);
    look.size = qint64(st.st_size);
    look.device = quint64(st.st_dev);
    look.inode = quint64(st.st_ino);
    look.changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return look;
}

QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder: return QStringLiteral("一个文件夹");
    case FileKind::Pipe: return QStringLiteral("一个命名管道（FIFO）");
    case FileKind::Socket: return QStringLiteral("一个套接字（socket）");
    case FileKind::Device: return QStringLiteral("一个设备文件");
    case FileKind::Missing:
    case FileKind::Plain:
    case FileKind::Other:
    case FileKind::DanglingLink: break;
    }
    return QStringLiteral("一个特殊文件");
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// What a link names (readlink), as an absolute path (a relative one is taken
// from the link's folder, as the system takes it); empty when it is no link.
QString readLink(const QString& link)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target.data(), std::size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return QString();
    const QString named = QFile::decodeName(target.left(n));
    return QDir::isAbsolutePath(named) ? QDir::cleanPath(named)
                                       : QDir::cleanPath(QFileInfo(link).absolutePath() + u'/' + named);
}

// Where a link that leads nowhere stops: its links followed one at a time
// (readlink, lstat), as the system follows them, to the first name that
// cannot be reached; said of the link as subject ("它", or its quoted name).
QString leadsNowhere(const QString& path, const QString& subject = QStringLiteral("它"))
{
    const QString first = readLink(path);
    QSet<QString> seen{QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
    QString at = first;
    bool loop = false;
    // The system gives up after 40 links; so does this.
    for (int hop = 0; !at.isEmpty(); ++hop) {
        if (hop == 40 || seen.contains(at)) {
            loop = true;
            break;
        }
        seen.insert(at);
        struct stat st {};
        if (::lstat(QFile::encodeName(at).constData(), &st) == 0) {
            if (!S_ISLNK(st.st_mode))
                break; // there now, or there but for a folder on the way
            at = readLink(at);
            continue;
        }
        const QString folder = QFileInfo(at).absolutePath();
        if (errno == ENOENT && !QFileInfo(folder).isDir())
            return subject + QStringLiteral("是一个链接，指向的“%1”不存在，它所在的文件夹“%2”也不存在").arg(shown(at), shown(folder));
        if (errno == ENOENT)
            return subject + QStringLiteral("是一个链接，指向的“%1”不存在").arg(shown(at));
        if (errno == ENOTDIR)
            return subject + QStringLiteral("是一个链接，指向的“%1”不存在（路径“%2”中有一项不是文件夹）").arg(shown(at), shown(folder));
        if (errno == EACCES)
            return subject + QStringLiteral("是一个链接，指向的“%1”无法查看（没有进入文件夹“%2”的权限）").arg(shown(at), shown(folder));
        loop = errno == ELOOP; // a folder on the way is a loop of links
        break;
    }
    if (loop)
        return subject + QStringLiteral("是一个链接，指向“%1”，但链接之间形成了循环，不指向任何文件").arg(shown(first));
    return subject + QStringLiteral("是一个链接，指向的“%1”无法找到").arg(shown(first));
}
} // namespace

FileLook lookAt(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return FileLook();
    if (!S_ISLNK(st.st_mode))
        return lookOf(st);
    FileLook look;
    if (::stat(name.constData(), &st) == 0)
        look = lookOf(st);
    else
        look.kind = FileKind::DanglingLink;
    look.link = true;
    return look;
}

FileLook lookAt(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FileLook();
    return lookOf(st);
}

QString notAPlainFile(const QString& path, FileKind kind)
{
    if (kind == FileKind::DanglingLink)
        return leadsNowhere(path);
    const QFileInfo link(path);
    if (!link.isSymLink())
        return QStringLiteral("它是%1，不是普通文件").arg(kindName(kind));
    return QStringLiteral("它是一个链接，指向的“%1”是%2，不是普通文件")
        .arg(shown(link.canonicalFilePath()), kindName(kind));
}

QString folderLeadsNowhere(const QString& folder)
{
    // The folder, else the nearest folder on its way that lstat finds.
    const QString named = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString at = named;
    struct stat st {};
    while (::lstat(QFile::encodeName(at).constData(), &st) != 0) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            return QString();
        at = up;
    }
    if (!S_ISLNK(st.st_mode) || ::stat(QFile::encodeName(at).constData(), &st) == 0)
        return QString();
    return leadsNowhere(at, at == named ? QStringLiteral("它") : u'“' + shown(at) + u'”');
}

QString notAnOwnPlainFile(const QString& path, const QString& use)
{
    const FileLook look = lookAt(path);
    if (!isUsable(look.kind))
        return notAPlainFile(path, look.kind);
    if (!look.link)
        return QString();
    return QStringLiteral("它是一个链接，指向“%1”，程序不会通过链接%2").arg(shown(QFileInfo(path).canonicalFilePath()), use);
}

} // namespace ost
