#include "workbook/ReaderParts.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ost {

namespace {

// What a file of this kind is told (an empty kind: one not known), and that
// it is to be saved as an .xlsx.
QString refusedAs(const QString& kind)
{
    const QString what = kind.isEmpty() ? QStringLiteral("它不是EXCEL表格（.xlsx）")
                                        : QStringLiteral("它是%1，不是EXCEL表格（.xlsx）").arg(kind);
    return what + QStringLiteral("；请在电子表格软件中另存为.xlsx格式后再导入");
}

// Numbers of the compound file, little-endian.
quint16 le16(const unsigned char* p) { return quint16(p[0] | p[1] << 8); }
quint32 le32(const unsigned char* p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }

// bytes bytes at offset (fseeko, fread); false where the file holds fewer.
bool readAt(FILE* file, qint64 offset, unsigned char* into, std::size_t bytes)
{
    return ::fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(into, 1, bytes, file) == bytes;
}

// The names in an OLE2 compound file's directory (its streams and storages:
// "Workbook" in an .xls, "WordDocument" in a .doc, "EncryptedPackage" in an
// Office file locked by a password), read along the directory's chain of
// sectors in the allocation table the header's first 109 entries name, at
// most 256 sectors; those that cannot be read are left out.
QStringList compoundNames(FILE* file)
{
    std::array<unsigned char, 512> header{};
    if (!readAt(file, 0, header.data(), header.size()))
        return {};
    const int shift = le16(&header[0x1E]);
    if (shift != 9 && shift != 12)
        return {};
    const std::size_t size = std::size_t(1) << shift;
    const quint32 perSector = quint32(size / 4); // entries of the allocation table in one sector
    constexpr quint32 kLastSector = 0xFFFFFFF9;  // the numbers above mark an end or a free sector
    std::vector<unsigned char> sector(size);
    QStringList names;
    quint32 at = le32(&header[0x30]);
    for (int walked = 0; walked < 256 && at <= kLastSector; ++walked) {
        if (!readAt(file, (qint64(at) + 1) * qint64(size), sector.data(), size))
            break;
        // Entries of 128 bytes: the name in UTF-16, its length in bytes (with
        // its terminating zero) at 64.
        for (std::size_t entry = 0; entry + 128 <= size; entry += 128) {
            const int length = le16(&sector[entry + 0x40]);
            QString name;
            for (int i = 0; i + 2 < length && i < 62; i += 2)
                name += QChar(le16(&sector[entry + std::size_t(i)]));
            if (!name.isEmpty())
                names << name;
        }
        // The next: at's entry in the allocation table, whose sectors the
        // header lists from 0x4C.
        const quint32 table = at / perSector;
        const quint32 tableSector = table < 109 ? le32(&header[0x4C + 4 * table]) : kLastSector + 1;
        unsigned char next[4];
        if (tableSector > kLastSector
            || !readAt(file, (qint64(tableSector) + 1) * qint64(size) + (at % perSector) * 4, next, sizeof next))
            break;
        at = le32(next);
    }
    return names;
}

// What an OLE2 compound file holds, by its directory's names.
QString compoundKind(FILE* file)
{
    const QStringList names = compoundNames(file);
    if (names.contains(QLatin1String("EncryptedPackage")))
        return QStringLiteral("设有打开密码的加密文件（请先取消密码）");
    if (names.contains(QLatin1String("Workbook")) || names.contains(QLatin1String("Book")))
        return QStringLiteral("EXCEL 97-2003工作簿（.xls）");
    if (names.contains(QLatin1String("WordDocument")))
        return QStringLiteral("Word 97-2003文档（.doc）");
    return QStringLiteral("Office 97-2003格式的文件（如.xls、.doc）");
}

// Whether the first bytes of a file are text: a byte-order mark, or no
// control character but a tab, a line's end or a form feed (a .csv in any
// encoding that keeps ASCII as it is, UTF-8 or GBK).
bool isText(const unsigned char* bytes, std::size_t n)
{
    static const unsigned char kMarks[][3] = {{0xEF, 0xBB, 0xBF}, {0xFF, 0xFE, 0}, {0xFE, 0xFF, 0}};
    for (const auto& mark : kMarks) {
        const std::size_t length = mark[2] ? 3 : 2;
        if (n >= length && std::memcmp(bytes, mark, length) == 0)
            return true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] < 0x20 && bytes[i] != '\t' && bytes[i] != '\n' && bytes[i] != '\r' && bytes[i] != '\f')
            return false;
    return true;
}

// What a text file's first bytes show it to be, where they tell: a web page
// (an HTML table that some programs name .xls), or the XML workbook of EXCEL
// 2003; empty for any other text. ASCII letters in any case.
QString textKind(const unsigned char* bytes, std::size_t n)
{
    const QByteArray head = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(n)).toLower();
    if (head.contains("<html") || head.contains("<!doctype html"))
        return QStringLiteral("网页文件（HTML）");
    if (head.contains("urn:schemas-microsoft-com:office:spreadsheet"))
        return QStringLiteral("EXCEL 2003 XML表格");
    return QString();
}

// The first bytes of the part of that name, at most n; empty when it is
// missing or cannot be unpacked.
QByteArray partStart(unzFile zip, const char* name, int n)
{
    QByteArray bytes(n, '\0');
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    const int read = unzReadCurrentFile(zip, bytes.data(), unsigned(n));
    unzCloseCurrentFile(zip);
    bytes.resize(std::max(read, 0));
    return bytes;
}

} // namespace

// OpenDocument names its kind in the part mimetype; an Office Open XML file
// holds [Content_Types].xml, and its main part (word/ for a .docx, ppt/ for a
// .pptx, xl/workbook.bin for an .xlsb) tells which it is. The names of the
// first 65536 parts are looked at.
QString notAWorkbook(unzFile zip)
{
    const QByteArray mime = partStart(zip, "mimetype", 100).trimmed();
    if (mime.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
        return refusedAs(QStringLiteral("OpenDocument表格（.ods）"));
    if (mime.startsWith("application/vnd.oasis.opendocument."))
        return refusedAs(QStringLiteral("OpenDocument文档（如.odt）"));
    bool office = false, word = false, slides = false, binary = false;
    int parts = 0;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK && parts < 65536; more = unzGoToNextFile(zip), ++parts) {
        char name[256];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        const QLatin1String part(name, qsizetype(std::min<quint64>(info.size_filename, sizeof name - 1)));
        office = office || part == QLatin1String("[Content_Types].xml");
        word = word || part.startsWith(QLatin1String("word/"));
        slides = slides || part.startsWith(QLatin1String("ppt/"));
        binary = binary || part == QLatin1String("xl/workbook.bin");
    }
    if (office && binary)
        return refusedAs(QStringLiteral("EXCEL二进制工作簿（.xlsb）"));
    if (office && word)
        return refusedAs(QStringLiteral("Word文档（.docx）"));
    if (office && slides)
        return refusedAs(QStringLiteral("PowerPoint演示文稿（.pptx）"));
    return refusedAs(office ? QStringLiteral("Office文档") : QStringLiteral("zip压缩文件"));
}

// By its first bytes: none, the OLE2 compound file's signature (the Office
// files before 2007), a zip's (a zip that minizip cannot open: cut short or
// damaged), or text: a web page, an XML workbook, else a text such as a .csv.
QString notAWorkbook(FILE* file)
{
    std::array<unsigned char, 4096> head{};
    const std::size_t n = std::fread(head.data(), 1, head.size(), file);
    static const unsigned char kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (n == 0 && std::feof(file))
        return refusedAs(QStringLiteral("空文件（0字节）"));
    if (n >= sizeof kCompound && std::memcmp(head.data(), kCompound, sizeof kCompound) == 0)
        return refusedAs(compoundKind(file));
    if (n >= 4 && std::memcmp(head.data(), "PK\x03\x04", 4) == 0)
        return QStringLiteral("它是已损坏或不完整的zip压缩文件，无法作为EXCEL表格（.xlsx）读取；"
                              "请在电子表格软件中另存为.xlsx格式后再导入");
    if (n > 0 && isText(head.data(), n)) {
        if (const QString kind = textKind(head.data(), n); !kind.isEmpty())
            return refusedAs(kind);
        // Saved as .xlsx, a text file is still one sheet, where the import
        // needs every sheet of the workbook it came from.
        return QStringLiteral("它是文本文件（如.csv），不是EXCEL表格（.xlsx）：文本文件只能存放一张工作表，"
                              "另存为.xlsx后也只有这一张；请导入本软件导出的工作簿，或由它在电子表格软件中另存的.xlsx文件");
    }
    return refusedAs(QString());
}

} // namespace ost
