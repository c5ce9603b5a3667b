// A file chosen for the import that is no .xlsx workbook (an .ods, an .xls, a
// .csv, a web page, a .docx, another zip, an empty file …) is refused with one
// message that names what it is, as its bytes tell whatever its name, and says
// what to do: save it as .xlsx, or, for a text that holds one sheet, import the
// exported workbook; never by a part a workbook would hold. An .xlsx that
// lacks a part is still named by that part.

#include "ExchangeFixture.h"

#include "ZipParts.h"

#include <QFile>
#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

void put16(QByteArray& bytes, int at, quint16 v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

void put32(QByteArray& bytes, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

// An OLE2 compound file (the Office files before 2007) of 512-byte sectors:
// its header, then sector 0 holding its allocation table and sector 1 its
// directory, whose entries bear these names (at most four); the header alone
// where there are none.
QByteArray compoundFile(const QStringList& names)
{
    QByteArray file(512, '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(file, 0x18, 0x3E); // minor version
    put16(file, 0x1A, 3);    // major version: sectors of 512 bytes
    put16(file, 0x1C, 0xFFFE);
    put16(file, 0x1E, 9); // sector size 2^9
    put16(file, 0x20, 6); // mini sector size 2^6
    put32(file, 0x2C, 1); // one sector of the allocation table
    put32(file, 0x30, 1); // the directory's first sector
    put32(file, 0x38, 4096);
    put32(file, 0x3C, 0xFFFFFFFE);
    put32(file, 0x44, 0xFFFFFFFE);
    for (int i = 0; i < 109; ++i)
        put32(file, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    if (names.isEmpty())
        return file;
    QByteArray table(512, '\xFF');
    put32(table, 0, 0xFFFFFFFD); // sector 0: the table's own
    put32(table, 4, 0xFFFFFFFE); // sector 1: the directory, its last
    QByteArray directory(512, '\0');
    for (int e = 0; e < names.size(); ++e) {
        for (int i = 0; i < names[e].size(); ++i)
            put16(directory, e * 128 + 2 * i, names[e][i].unicode());
        put16(directory, e * 128 + 0x40, quint16((names[e].size() + 1) * 2));
    }
    return file + table + directory;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString refused(const char* reason)
{
    return QStringLiteral("所选文件无法导入：%1。\n\n没有导入任何数据。").arg(QString::fromUtf8(reason));
}

} // namespace

// Each case is a file made as its kind is, refused with its own message, and
// nothing appended.
TEST_F(Exchange, AFileThatIsNoWorkbookIsNamedForWhatItIs)
{
    fillTables();
    exportAs("good");
    const ZipParts good = readZipParts(path("good.xlsx"));
    ASSERT_FALSE(good.empty());
    QFile exported(path("good.xlsx"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = exported.readAll();
    const auto without = [&](const char* part) {
        ZipParts parts = good;
        std::erase_if(parts, [&](const auto& p) { return p.first == QLatin1String(part); });
        return parts;
    };
    const ZipParts ods = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                          {"META-INF/manifest.xml", "<manifest:manifest/>"},
                          {"content.xml", "<office:document-content/>"}};
    const auto zip = [](const ZipParts& parts) {
        return [parts](const QString& file) { return writeZipParts(file, parts); };
    };
    const auto bytes = [](const QByteArray& data) {
        return [data](const QString& file) { return writeBytes(file, data); };
    };
    const char* csv = "它是文本文件（如.csv），不是EXCEL表格（.xlsx）：文本文件只能存放一张工作表，另存为.xlsx后也只有这一张；"
                      "请导入本软件导出的工作簿，或由它在电子表格软件中另存的.xlsx文件";
    struct Case {
        const char* what;
        const char* name;
        std::function<bool(const QString& file)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"an .ods", "jilu.ods", zip(ods),
         "它是OpenDocument表格（.ods），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .ods under the name of an .xlsx", "jilu.xlsx", zip(ods),
         "它是OpenDocument表格（.ods），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .odt", "notes.odt",
         zip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<office:document-content/>"}}),
         "它是OpenDocument文档（如.odt），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .xls", "jilu.xls", bytes(compoundFile({"Root Entry", "Workbook", "\x05SummaryInformation"})),
         "它是EXCEL 97-2003工作簿（.xls），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"a .doc", "notes.doc", bytes(compoundFile({"Root Entry", "WordDocument", "1Table"})),
         "它是Word 97-2003文档（.doc），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .xlsx locked by a password", "jilu.xlsx",
         bytes(compoundFile({"Root Entry", "EncryptionInfo", "EncryptedPackage"})),
         "它是设有打开密码的加密文件（请先取消密码），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"the header of a compound file alone", "jilu.xls", bytes(compoundFile({})),
         "它是Office 97-2003格式的文件（如.xls、.doc），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        // A text holds one sheet: saved as .xlsx it is one sheet still.
        {"a .csv", "jilu.csv", bytes("用户名,时间,下注金额\r\nAnn,2026-03-01 09:00:14,100\r\n"), csv},
        {"a .csv in GBK", "jilu.csv", bytes(QByteArray("\xD3\xC3\xBB\xA7\xC3\xFB,100\n")), csv},
        {"a web page named .xls", "jilu.xls",
         bytes("\xEF\xBB\xBF<!DOCTYPE html>\n<HTML><body><table><tr><td>Ann</td></tr></table></body></HTML>\n"),
         "它是网页文件（HTML），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"a web page of EXCEL's", "jilu.xls",
         bytes(R"(<html xmlns:x="urn:schemas-microsoft-com:office:excel"><table><tr><td>1</td></tr></table></html>)"),
         "它是网页文件（HTML），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an XML workbook of EXCEL 2003", "jilu.xml",
         bytes(R"(<?xml version="1.0"?><Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"></Workbook>)"),
         "它是EXCEL 2003 XML表格，不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"a .docx", "notes.docx",
         zip({{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", "<Relationships/>"},
              {"word/document.xml", "<w:document/>"}}),
         "它是Word文档（.docx），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .xlsb", "jilu.xlsb", zip({{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.bin", "\x83\x01"}}),
         "它是EXCEL二进制工作簿（.xlsb），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .xlsx without its workbook", "broken.xlsx", zip(without("xl/workbook.xml")),
         "它是Office文档，不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"another zip", "notes.zip", zip({{"notes.txt", "Ann 100"}}),
         "它是zip压缩文件，不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an empty file", "jilu.xlsx", bytes({}),
         "它是空文件（0字节），不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .xlsx cut short", "jilu.xlsx", bytes(goodBytes.left(goodBytes.size() / 2)),
         "它是已损坏或不完整的zip压缩文件，无法作为EXCEL表格（.xlsx）读取；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"a picture", "jilu.png", bytes(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)),
         "它不是EXCEL表格（.xlsx）；请在电子表格软件中另存为.xlsx格式后再导入"},
        {"an .xlsx without the relations of its workbook", "broken.xlsx", zip(without("xl/_rels/workbook.xml.rels")),
         "缺少xl/_rels/workbook.xml.rels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QString::fromUtf8(c.name));
        QFile::remove(file);
        ASSERT_TRUE(c.make(file));
        EXPECT_EQ(refusal(file).toStdString(), refused(c.reason).toStdString());
    }
}

// A .csv saved as .xlsx is a workbook of one sheet, named after the file: too
// few sheets, and the message says which workbook the import takes.
TEST_F(Exchange, ATextSavedAsAWorkbookIsToldItHoldsOneSheet)
{
    ASSERT_TRUE(writeWorkbook(path("jilu.xlsx"), {Sheet{{"用户名", "时间", "下注金额"}, {"Ann", "2026-03-01 09:00:14", 100.0}}},
                              {"jilu"}));
    EXPECT_EQ(refusal(path("jilu.xlsx")).toStdString(),
              refused("缺少第2张工作表（波色）：该文件只有1张工作表，本软件导出的工作簿有14张；请导入本软件导出的工作簿，"
                      "或由它在电子表格软件中另存的.xlsx文件")
                  .toStdString());
}
