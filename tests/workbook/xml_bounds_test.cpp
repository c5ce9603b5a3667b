#include "workbook/Workbook.h"

#include "store/PeakMemory.h"

#include "CraftedBook.h"
#include "PeakReset.h"
#include "Sanitizers.h"
#include "ZipParts.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <variant>

using namespace ost;
using ost::test::craftedBook;
using ost::test::lastRow;

namespace {
// Reads a workbook's first sheet under the import's limits; its last row, or
// its error text when it is unreadable; the most bytes a progress report gave.
std::variant<SheetRow, std::string> readWithin(const QString& path, qint64* reported = nullptr)
{
    WorkbookLimits limits;
    limits.textLength = 500; // the exchange import's
    WorkbookReader reader(path, limits);
    SheetRow read;
    const auto progress = [&](qint64 bytes) {
        if (reported)
            *reported = std::max(*reported, bytes);
        return true;
    };
    if (!reader.open() || !reader.readSheet(0, [&](int, const SheetRow& cells) {
            read = cells;
            return true;
        }, progress))
        return reader.error().toStdString();
    return read;
}
} // namespace

// Every token of a part is bounded while it is read, before the XML reader
// holds it. A comment, an instruction, an attribute or a tag of 16 MiB is
// refused within the first piece past its bound; a text of 16 MiB (a value, an
// inline text, a section) is refused as a cell's too long text is, without
// being held. The memory stays flat, whatever the token's size.
TEST(WorkbookReader, EveryTokenIsBoundedWhileItIsRead)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    struct Case {
        const char* what;
        QString path;
        const char* reason;
        bool atOnce; // refused before the part is read through
    };
    QTemporaryDir dir;
    std::vector<Case> cases;
    {
        const QByteArray big(16 << 20, 'x');
        const QByteArray row = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
        QByteArray manyAttributes = R"(<row r="1"><c r="A1")";
        for (int i = 0; i < 300000; ++i)
            manyAttributes += " a" + QByteArray::number(i) + "=\"\"";
        const auto book = [&](const char* name, const QByteArray& rows) {
            const QString path = dir.filePath(QString::fromLatin1(name) + ".xlsx");
            EXPECT_TRUE(QFile::rename(craftedBook(dir, rows), path));
            return path;
        };
        cases = {
            {"a comment", book("comment", "<!--" + big + "-->" + row), "注释超过500个字符", true},
            {"an instruction", book("pi", "<?note " + big + "?>" + row), "处理指令超过500个字符", true},
            {"an attribute", book("attribute", R"(<row r="1"><c r="A1" s=")" + big + R"("><v>1</v></c></row>)"),
             "属性值超过500个字符", true},
            {"a tag's attributes", book("tag", manyAttributes + "><v>1</v></c></row>"), "标记超过8000个字符", true},
            {"a value", book("value", R"(<row r="1"><c r="A1"><v>)" + QByteArray(16 << 20, '7') + "</v></c></row>"),
             "A1的文字超过500个字符", false},
            {"an inline text", book("inline", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + big + "</t></is></c></row>"),
             "A1的文字超过500个字符", false},
            {"a section", book("section", R"(<row r="1"><c r="A1" t="inlineStr"><is><t><![CDATA[)" + big +
                                              "]]></t></is></c></row>"),
             "A1的文字超过500个字符", false},
            {"a text, then a section", book("then", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + big +
                                                        "<![CDATA[y]]></t></is></c></row>"),
             "A1的文字超过500个字符", false},
        };
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        malloc_trim(0);
        if (!test::resetPeakResident())
            GTEST_SKIP() << "the peak resident set cannot be reset here";
        const long before = peakResidentKiB();
        qint64 reported = 0;
        const auto read = readWithin(c.path, &reported);
        EXPECT_LT(peakResidentKiB() - before, 8 * 1024) << "KiB held while reading";
        if (!std::holds_alternative<std::string>(read)) {
            ADD_FAILURE() << "read";
            continue;
        }
        EXPECT_TRUE(QString::fromStdString(std::get<std::string>(read)).contains(QString::fromUtf8(c.reason)))
            << std::get<std::string>(read);
        if (c.atOnce)
            EXPECT_LT(reported, 1 << 20) << "bytes read before the refusal";
    }
}

// Tokens as long as their bounds are read: a cell's text counted in the
// characters it holds once read (a reference or a CR and LF line end as one,
// a character beyond the basic plane as two), and a comment, an instruction
// and an attribute of as many characters as a cell holds.
TEST(WorkbookReader, TokensAsLongAsTheirBoundsAreRead)
{
    QTemporaryDir dir;
    const auto inlineText = [](const QByteArray& text) {
        return R"(<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve">)" + text + "</t></is></c></row>";
    };
    const QByteArray row = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>ok</t></is></c></row>)";
    struct Case {
        const char* what;
        QByteArray rows;
        QString text; // of A1
    };
    const Case cases[] = {
        {"letters", inlineText(QByteArray(500, 'a')), QString(500, u'a')},
        {"references", inlineText(QByteArray("&amp;").repeated(500)), QString(500, u'&')},
        {"line ends", inlineText(QByteArray("a\r\n").repeated(250)), QStringLiteral("a\n").repeated(250)},
        {"beyond the basic plane", inlineText(QByteArray("\xF0\x9F\x98\x80").repeated(250)),
         QStringLiteral("\U0001F600").repeated(250)},
        {"a section", inlineText("<![CDATA[" + QByteArray(500, '<') + "]]>"), QString(500, u'<')},
        {"a comment", "<!--" + QByteArray(500, 'c') + "-->" + row, "ok"},
        {"an instruction", "<?note " + QByteArray(494, 'p') + "?>" + row, "ok"},
        {"an attribute of letters", R"(<row r="1"><c r="A1" t="inlineStr" s=")" + QByteArray(500, 'a') +
                                        R"("><is><t>ok</t></is></c></row>)",
         "ok"},
        {"an attribute", R"(<row r="1"><c r="A1" t="inlineStr" s=")" + QByteArray("张").repeated(500) +
                             R"("><is><t>ok</t></is></c></row>)",
         "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readWithin(craftedBook(dir, c.rows));
        ASSERT_TRUE(std::holds_alternative<SheetRow>(read)) << std::get<std::string>(read);
        ASSERT_EQ(std::get<SheetRow>(read).size(), 1u);
        EXPECT_EQ(std::get<SheetRow>(read)[0].toString(), c.text);
    }
}

namespace {
// Elements nested so many levels deep, each closed.
QByteArray nested(int levels) { return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels); }
} // namespace

// Elements nested without end are refused while they are read, in every part
// the reader parses, naming the part and the bound: 2 000 000 levels (12 MB
// unzipped, a few KiB zipped) are refused within the first piece read, the
// memory flat.
TEST(WorkbookReader, ElementsNestedWithoutEndAreRefusedAtOnce)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    struct Case {
        const char* part;
        const char* before; // the deep elements go right before this tag
    };
    const Case cases[] = {
        {"xl/worksheets/sheet1.xml", "</sheetData>"},
        {"xl/sharedStrings.xml", "</sst>"},
        {"xl/workbook.xml", "</workbook>"},
        {"xl/_rels/workbook.xml.rels", "</Relationships>"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const QString path = craftedBook(dir, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                                         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                                         "<si><t>a</t></si></sst>");
        {
            test::ZipParts parts = test::readZipParts(path);
            QByteArray* part = test::zipPart(parts, QString::fromLatin1(c.part));
            ASSERT_NE(part, nullptr);
            const qsizetype at = part->lastIndexOf(c.before);
            ASSERT_GE(at, 0);
            part->insert(at, nested(2000000));
            ASSERT_TRUE(test::writeZipParts(path, parts));
        }
        malloc_trim(0);
        if (!test::resetPeakResident())
            GTEST_SKIP() << "the peak resident set cannot be reset here";
        const long before = peakResidentKiB();
        qint64 reported = 0;
        const auto read = readWithin(path, &reported);
        EXPECT_LT(peakResidentKiB() - before, 8 * 1024) << "KiB held while reading";
        EXPECT_LT(reported, 1 << 20) << "bytes read before the refusal";
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        const QString why = QString::fromStdString(std::get<std::string>(read));
        EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.part) + "的XML内容有误（第")) << why.toStdString();
        EXPECT_TRUE(why.contains("元素嵌套超过100层")) << why.toStdString();
    }
}

// Elements nested as deep as the bound are read (a sheet's root and its rows'
// element are two of the levels); one level more is refused.
TEST(WorkbookReader, ElementsNestedAsDeepAsTheBoundAreRead)
{
    QTemporaryDir dir;
    const QByteArray row = R"(<row r="1"><c r="A1"><v>7</v></c></row>)";
    const auto read = readWithin(craftedBook(dir, row + nested(98)));
    ASSERT_TRUE(std::holds_alternative<SheetRow>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<SheetRow>(read), SheetRow{QVariant(7.0)});
    const auto refused = readWithin(craftedBook(dir, row + nested(99)));
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("元素嵌套超过100层"), std::string::npos) << std::get<std::string>(refused);
    // Empty elements open none, as deep as the bound.
    const QByteArray empty = QByteArray(R"(<x/><x a="/"/><x />)").repeated(1000);
    const auto deepest = QByteArray("<x>").repeated(98) + empty + QByteArray("</x>").repeated(98);
    const auto withEmpty = readWithin(craftedBook(dir, row + deepest));
    EXPECT_TRUE(std::holds_alternative<SheetRow>(withEmpty)) << std::get<std::string>(withEmpty);
}

namespace {
// Marks a part of a zip file as packed by another method, in its local header
// and in the central directory (its bytes stay as they are).
bool setPacking(const QString& path, const QByteArray& part, quint16 method)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray zip = f.readAll();
    const auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    const auto put16 = [&](qsizetype at, quint16 v) {
        zip[at] = char(v & 0xFF);
        zip[at + 1] = char(v >> 8);
    };
    int marked = 0;
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, u16(at + 28)) != part)
            continue;
        const qsizetype local = qsizetype(quint32(u16(at + 42)) | quint32(u16(at + 44)) << 16);
        put16(at + 10, method);
        put16(local + 8, method);
        ++marked;
    }
    return marked == 1 && f.seek(0) && f.write(zip) == zip.size();
}
} // namespace

// A part packed by a method the reader does not unpack is refused with the
// method's name, whether it holds the list of sheets or a sheet.
TEST(WorkbookReader, APackingNotReadIsNamed)
{
    QTemporaryDir dir;
    struct Case {
        const char* part;
        quint16 method;
        const char* reason;
    };
    const Case cases[] = {
        {"xl/workbook.xml", 14, "xl/workbook.xml以LZMA方式压缩"},
        {"xl/worksheets/sheet1.xml", 12, "xl/worksheets/sheet1.xml以bzip2方式压缩"},
        {"xl/worksheets/sheet1.xml", 93, "以Zstandard方式压缩"},
        {"xl/worksheets/sheet1.xml", 13, "以第13种方式压缩"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const QString path = dir.filePath("packed.xlsx");
        QFile::remove(path);
        ASSERT_TRUE(writeWorkbook(path, {Sheet{{QVariant("x")}}}));
        ASSERT_TRUE(setPacking(path, c.part, c.method));
        const auto read = lastRow(path);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_TRUE(QString::fromStdString(std::get<std::string>(read)).contains(QString::fromUtf8(c.reason)))
            << std::get<std::string>(read);
    }
}


namespace {
// A row of one inline text on a line of its own (line 3 of its sheet's part:
// the text starts in column 43).
QByteArray inlineRow(const QByteArray& text)
{
    return "\n<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
}
} // namespace

// A character XML does not allow is refused with the part, the line and the
// column where it stands, in the operator's words, wherever it stands: a
// control character written as it is, one a character reference names, and
// whatever else the XML reader finds wrong, said by its cause.
TEST(WorkbookReader, CharactersXmlForbidsAreRefusedWhereTheyStand)
{
    QTemporaryDir dir;
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml的XML内容有误（");
    const QString shared = QStringLiteral("xl/sharedStrings.xml的XML内容有误（");
    struct Case {
        const char* what;
        QByteArray rows, sharedPart;
        QString reason;
    };
    const QByteArray ok = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    const Case cases[] = {
        {"a NUL in a text", inlineRow(QByteArray("a\0b", 3)), {}, sheet + "第3行第44列：含有XML不允许的控制字符0x00）"},
        {"after characters of several bytes", inlineRow("张三\x01"), {}, sheet + "第3行第45列：含有XML不允许的控制字符0x01）"},
        {"in an attribute", "\n<row r=\"1\"><c r=\"A1\" s=\"\x1f\"><v>1</v></c></row>", {},
         sheet + "第3行第25列：含有XML不允许的控制字符0x1F）"},
        {"in a comment", "\n<!--x\x0by-->" + ok, {}, sheet + "第3行第6列：含有XML不允许的控制字符0x0B）"},
        {"in a section", inlineRow("<![CDATA[\x08]]>"), {}, sheet + "第3行第52列：含有XML不允许的控制字符0x08）"},
        {"in a text too long to be kept", inlineRow(QByteArray(600, 'a') + QByteArray(1, '\0')), {},
         sheet + "第3行第643列：含有XML不允许的控制字符0x00）"},
        {"on a later line", "\n" + ok + inlineRow("\x0c"), {}, sheet + "第4行第43列：含有XML不允许的控制字符0x0C）"},
        {"a reference to NUL", inlineRow("a&#0;"), {}, sheet + "第3行第44列：字符引用“&#0;”指向XML不允许的字符）"},
        {"in hexadecimal", inlineRow("&#x1F;"), {}, sheet + "第3行第43列：字符引用“&#x1F;”指向XML不允许的字符）"},
        {"to U+FFFE", inlineRow("&#xFFFE;"), {}, sheet + "第3行第43列：字符引用“&#xFFFE;”指向XML不允许的字符）"},
        {"to a surrogate", inlineRow("&#xD800;"), {}, sheet + "第3行第43列：字符引用“&#xD800;”指向XML不允许的字符）"},
        {"past the last character", inlineRow("&#1114112;"), {},
         sheet + "第3行第43列：字符引用“&#1114112;”指向XML不允许的字符）"},
        {"with leading zeros", inlineRow("&#000000000;"), {},
         sheet + "第3行第43列：字符引用“&#000000000;”指向XML不允许的字符）"},
        {"in an attribute's value", "\n<row r=\"1\"><c r=\"A1\" s=\"&#2;\"><v>1</v></c></row>", {},
         sheet + "第3行第25列：字符引用“&#2;”指向XML不允许的字符）"},
        {"in the shared texts", ok, "<sst>\n<si><t>a&#0;</t></si>\n</sst>",
         shared + "第2行第9列：字符引用“&#0;”指向XML不允许的字符）"},
        {"a NUL in the shared texts", ok, QByteArray("<sst>\n<si><t>\0</t></si>\n</sst>", 30),
         shared + "第2行第8列：含有XML不允许的控制字符0x00）"},
        // What the XML reader finds, where it finds it.
        {"U+FFFE written as it is", inlineRow("ab\xEF\xBF\xBE"), {}, sheet + "第3行第45列：含有XML不允许的字符U+FFFE）"},
        {"a byte that is no UTF-8", inlineRow("a\xFF"), {}, sheet + "第3行第44列：含有不符合UTF-8编码的字节）"},
        {"a character cut short", inlineRow("a\xE5\xBC</t>"), {}, sheet + "第3行第44列：含有不符合UTF-8编码的字节）"},
        {"a surrogate written as it is", inlineRow("\xED\xA0\x80"), {}, sheet + "第3行第43列：含有不符合UTF-8编码的字节）"},
        {"a character written too long", inlineRow("\xC0\xBC"), {}, sheet + "第3行第43列：含有不符合UTF-8编码的字节）"},
        {"a tag closed by another's end", "\n<row r=\"1\"><c r=\"A1\"><v>1</v></c></rw>", {},
         sheet + "第3行第38列：开始标记与结束标记不一致）"},
        {"an entity never declared", inlineRow("&nbsp;"), {}, sheet + "第3行第48列：引用了没有声明的实体“nbsp”）"},
        {"content after the end", ok, "<sst><si><t>a</t></si></sst><sst/>", shared + "第1行第34列：文档结束之后还有内容）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readWithin(craftedBook(dir, c.rows, c.sharedPart));
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read), c.reason.toStdString());
    }
}

// Every character XML allows is read, written as it is or by a reference.
TEST(WorkbookReader, CharactersXmlAllowsAreRead)
{
    QTemporaryDir dir;
    const auto read = readWithin(craftedBook(
        dir, inlineRow("\t&#9;&#xA;&#65;&#x10FFFF;&#xFFFD;&#xe000;&#x20;&#0000066;&#xD7FF;\xEF\xBF\xBD")));
    ASSERT_TRUE(std::holds_alternative<SheetRow>(read)) << std::get<std::string>(read);
    ASSERT_EQ(std::get<SheetRow>(read).size(), 1u);
    EXPECT_EQ(std::get<SheetRow>(read)[0].toString(),
              QStringLiteral("\t\t\nA\U0010FFFF\uFFFD\uE000 B\uD7FF\uFFFD"));
}
