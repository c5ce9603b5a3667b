#include "store/FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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
    case FileKind::Other: break;
    }
    return QStringLiteral("一个特殊文件");
}
} // namespace

FileLook lookAt(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileLook();
    return lookOf(st);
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
    const QFileInfo link(path);
    if (!link.isSymLink())
        return QStringLiteral("它是%1，不是普通文件").arg(kindName(kind));
    return QStringLiteral("它是一个链接，指向的“%1”是%2，不是普通文件")
        .arg(QDir::toNativeSeparators(link.canonicalFilePath()), kindName(kind));
}

} // namespace ost
