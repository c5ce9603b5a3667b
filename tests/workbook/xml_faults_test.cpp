#include "workbook/Workbook.h"

#include "CraftedBook.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>
#include <string>
#include <variant>

using namespace ost;
using ost::test::craftedBook;
using ost::test::lastRow;

namespace {

// A document written in UTF-16 (little-endian, with its mark), whose
// characters the byte filter leaves to the XML reader; raw is put in as it is
// between the two halves.
QByteArray utf16(const QString& before, const QByteArray& raw = {}, const QString& after = {})
{
    const auto bytes = [](const QString& s) {
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    return QByteArray("\xFF\xFE", 2) + bytes(before) + raw + bytes(after);
}

// One fault of the XML reader: a shared-texts part that makes the reader say
// it, and the cause the operator is told.
struct Fault {
    const char* words; // what the reader says, in its own words
    QByteArray part;
    const char* cause;
};

// Every fault the XML reader can name in a workbook's part, each made by a
// document of its own. The shared texts are read with the reader's namespaces
// on, as every part but a sheet is.
std::vector<Fault> faults()
{
    const QByteArray ok = "<si><t>a</t></si>";
    // Entities that expand to 10 000 characters, more than the reader's limit.
    const QByteArray expanding = "<!DOCTYPE sst [<!ENTITY a \"" + QByteArray(100, 'x')
        + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
          "<sst><si><t>&c;</t></si></sst>";
    return {
        {"Opening and ending tag mismatch.", "<sst><si><t>a</s></si></sst>", "开始标记与结束标记不一致"},
        {"Extra content at end of document.", "<sst>" + ok + "</sst><sst/>", "文档结束之后还有内容"},
        {"Invalid character reference.", "<sst><si><t>&#xZZ;</t></si></sst>", "字符引用无效，或引用了XML不允许的字符"},
        {"Invalid XML character.", utf16("<sst><!--", QByteArray("\x01\x00", 2), "--></sst>"), "含有XML不允许的字符"},
        {"Unexpected '%1'.", "<sst><si><t x=\"<\">a</t></si></sst>", "此处不应出现“<”"},
        {"Expected %1, but got '%2'.", "<sst></></sst>", "此处的写法不符合XML的规定"},
        {"Entity '%1' not declared.", "<sst><si><t>&nbsp;</t></si></sst>", "引用了没有声明的实体“nbsp”"},
        {"Reference to unparsed entity '%1'.",
         "<!DOCTYPE sst [<!ENTITY e SYSTEM \"e.bin\" NDATA n>]><sst><si><t>&e;</t></si></sst>", "引用了外部实体“e”"},
        {"Reference to external entity '%1' in attribute value.",
         "<!DOCTYPE sst [<!ENTITY e SYSTEM \"e.xml\">]><sst count=\"&e;\">" + ok + "</sst>", "属性值引用了外部实体“e”"},
        {"Self-referencing entity detected.", "<!DOCTYPE sst [<!ENTITY e \"&e;\">]><sst><si><t>&e;</t></si></sst>",
         "实体引用了它自己"},
        {"Entity expands to more characters than the entity expansion limit.", expanding, "实体展开后的文字过长"},
        {"Invalid entity value.", "<!DOCTYPE sst [<!ENTITY e \"<si>\">]><sst>&e;</sst>", "实体的值有误"},
        {"Attribute '%1' redefined.", "<sst count=\"1\" count=\"1\">" + ok + "</sst>", "属性“count”出现了两次"},
        {"Namespace prefix '%1' not declared", "<x:sst>" + ok + "</x:sst>", "命名空间前缀“x”没有声明"},
        {"Illegal namespace declaration.", "<sst xmlns:x=\"\">" + ok + "</sst>", "命名空间的声明有误"},
        {"Encountered incorrectly encoded content.",
         utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst><si><t>a</t></si></sst>"), "含有不符合文档编码的字节"},
        {"Sequence ']]>' not allowed in content.", "<sst><si><t>a]]>b</t></si></sst>", "文字中不能出现“]]>”"},
        {"Start tag expected.", "shared texts", "缺少开始标记"},
        {"XML declaration not at start of document.", " <?xml version=\"1.0\"?><sst>" + ok + "</sst>",
         "XML声明不在文档开头"},
        {"Invalid XML version string.", "<?xml version=\"1 0\"?><sst>" + ok + "</sst>", "XML声明的版本有误"},
        {"Unsupported XML version.", "<?xml version=\"2.0\"?><sst>" + ok + "</sst>", "XML声明的版本无法读取"},
        {"Encoding %1 is unsupported", "<?xml version=\"1.0\" encoding=\"no-such-code\"?><sst>" + ok + "</sst>",
         "无法读取以“no-such-code”编码的内容"},
        {"%1 is an invalid encoding name.", "<?xml version=\"1.0\" encoding=\"8bit\"?><sst>" + ok + "</sst>",
         "编码名称“8bit”无效"},
        {"Invalid attribute in XML declaration.", "<?xml version=\"1.0\" lang=\"zh\"?><sst>" + ok + "</sst>",
         "XML声明中的属性有误"},
        {"The standalone pseudo attribute must appear after the encoding.",
         "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><sst>" + ok + "</sst>",
         "XML声明中的standalone应写在encoding之后"},
        {"Standalone accepts only yes or no.", "<?xml version=\"1.0\" standalone=\"1\"?><sst>" + ok + "</sst>",
         "XML声明中的standalone只能是yes或no"},
        {"%1 is an invalid processing instruction name.", "<sst><?\xC2\xB7x y?>" + ok + "</sst>",
         "处理指令的名称“\xC2\xB7x”无效"},
        {"Invalid processing instruction name.", "<sst><?xml?>" + ok + "</sst>", "处理指令的名称无效"},
        {"NDATA in parameter entity declaration.",
         "<!DOCTYPE sst [<!ENTITY % e SYSTEM \"e\" NDATA n>]><sst>" + ok + "</sst>", "参数实体的声明中不能有NDATA"},
        {"%1 is an invalid PUBLIC identifier.", "<!DOCTYPE sst PUBLIC \"a{b\" \"sst.dtd\"><sst>" + ok + "</sst>",
         "公共标识符“a{b”含有不允许的字符"},
        {"Invalid XML name.", "<sst><\xC2\xB7si/></sst>", "元素的名称无效"},
    };
}

// The reason a workbook whose shared texts are that part is refused with.
std::string refusal(const QTemporaryDir& dir, const QByteArray& part)
{
    const auto read = lastRow(craftedBook(dir, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", part));
    return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : std::string("read");
}

void expectEveryCause(const QTemporaryDir& dir)
{
    const QString at = QStringLiteral("xl/sharedStrings.xml的XML内容有误（第");
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.words);
        const QString reason = QString::fromStdString(refusal(dir, f.part));
        EXPECT_TRUE(reason.startsWith(at)) << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(QStringLiteral("：%1）").arg(QString::fromUtf8(f.cause)))) << reason.toStdString();
    }
}

} // namespace

// Each fault the XML reader names is told to the operator by its own cause,
// with the part, line and column, never in the reader's words: in its own
// English and in the toolkit's Chinese that the program loads. A message the
// reader rewords falls back to the general cause and fails here.
TEST(WorkbookReader, EachFaultOfTheXmlReaderIsToldByItsCause)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("the reader's own words");
        expectEveryCause(dir);
    }
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "the toolkit's Chinese texts (qt6-translations-l10n)";
    ASSERT_TRUE(QCoreApplication::installTranslator(&chinese));
    {
        SCOPED_TRACE("the toolkit's Chinese");
        expectEveryCause(dir);
    }
    QCoreApplication::removeTranslator(&chinese);
}
