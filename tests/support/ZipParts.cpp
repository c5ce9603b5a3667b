/*
 * Wraps minizip. readZipParts walks the entries in order and reads each one whole into memory.
 * writeZipParts builds a new file and deflates the parts in order. zipPart finds a part by name so
 * a test can change it in place.
 */
#include "ZipParts.h"

#include <QFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace ost::test {

ZipParts readZipParts(const QString& path)
{
    ZipParts parts;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    // An unopenable or non-zip file gives an empty list.
    if (!zip)
        return parts;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        // Stops at the first entry whose info or data cannot be opened, keeping the parts read
        // before it.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        QByteArray data;
        char buf[65536];
        int n = 0;
        // Reads until unzReadCurrentFile returns 0 at the end, or a negative error.
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
            data.append(buf, n);
        unzCloseCurrentFile(zip);
        parts.emplace_back(QString::fromUtf8(name), data);
    }
    unzClose(zip);
    return parts;
}

bool writeZipParts(const QString& path, const ZipParts& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, data] : parts) {
        const QByteArray n = name.toUtf8();
        // Once one step fails, the remaining parts are skipped by short-circuit. The last argument
        // asks for zip64 entries.
        ok = ok
            && zipOpenNewFileInZip64(zip, n.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 1)
                == ZIP_OK
            && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The file is closed either way. The result is false if any part or the close failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

QByteArray* zipPart(ZipParts& parts, const QString& name)
{
    // The first part with exactly that name. The pointer holds while the vector is unchanged.
    for (auto& [n, data] : parts)
        if (n == name)
            return &data;
    return nullptr;
}

} // namespace ost::test
