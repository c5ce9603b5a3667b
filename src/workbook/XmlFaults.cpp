#include "workbook/ReaderParts.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ost {

namespace {

// A fault of the XML reader in its own words (before its translations), and
// the cause as the operator reads it; %1 in the cause takes what the reader's
// text named at its placeholder number arg (0: none).
struct ReaderFault {
    const char* words;
    const char* cause;
    int arg;
};

// Every fault the reader can name here, as its context "QXmlStream" writes
// them. It never says "Invalid document." (only its raiseError() without a
// message does, which this reader never calls), "Expected character data."
// (only its readElementText() does, never called here) nor "Unexpected
// character '%1' in public id literal." (its check of a public identifier
// refuses each such character before, as "%1 is an invalid PUBLIC identifier.").
constexpr ReaderFault kFaults[] = {
    {"Opening and ending tag mismatch.", "开始标记与结束标记不一致", 0},
    {"Extra content at end of document.", "文档结束之后还有内容", 0},
    {"Invalid character reference.", "字符引用无效，或引用了XML不允许的字符", 0},
    {"Invalid XML character.", "含有XML不允许的字符", 0},
    {"Unexpected '%1'.", "此处不应出现%1", 1},
    {"Expected %1, but got '%2'.", "此处的写法不符合XML的规定", 0},
    {"Entity '%1' not declared.", "引用了没有声明的实体%1", 1},
    {"Reference to unparsed entity '%1'.", "引用了外部实体%1", 1},
    {"Reference to external entity '%1' in attribute value.", "属性值引用了外部实体%1", 1},
    {"Self-referencing entity detected.", "实体引用了它自己", 0},
    {"Entity expands to more characters than the entity expansion limit.", "实体展开后的文字过长", 0},
    {"Invalid entity value.", "实体的值有误", 0},
    {"Attribute '%1' redefined.", "属性%1出现了两次", 1},
    {"Namespace prefix '%1' not declared", "命名空间前缀%1没有声明", 1},
    {"Illegal namespace declaration.", "命名空间的声明有误", 0},
    {"Encountered incorrectly encoded content.", "含有不符合文档编码的字节", 0},
    {"Sequence ']]>' not allowed in content.", "文字中不能出现“]]>”", 0},
    {"Start tag expected.", "缺少开始标记", 0},
    {"XML declaration not at start of document.", "XML声明不在文档开头", 0},
    {"Invalid XML version string.", "XML声明的版本有误", 0},
    {"Unsupported XML version.", "XML声明的版本无法读取", 0},
    {"Encoding %1 is unsupported", "无法读取以%1编码的内容", 1},
    {"%1 is an invalid encoding name.", "编码名称%1无效", 1},
    {"Invalid attribute in XML declaration.", "XML声明中的属性有误", 0},
    {"The standalone pseudo attribute must appear after the encoding.", "XML声明中的standalone应写在encoding之后", 0},
    {"Standalone accepts only yes or no.", "XML声明中的standalone只能是yes或no", 0},
    {"%1 is an invalid processing instruction name.", "处理指令的名称%1无效", 1},
    {"Invalid processing instruction name.", "处理指令的名称无效", 0},
    {"NDATA in parameter entity declaration.", "参数实体的声明中不能有NDATA", 0},
    {"%1 is an invalid PUBLIC identifier.", "公共标识符%1含有不允许的字符", 1},
    {"Invalid XML name.", "元素的名称无效", 0},
};

// A character named as the reader gave it: in quotes, or by its code where
// XML does not allow it or it shows nothing.
QString named(const QString& text)
{
    const QList<uint> codes = text.toUcs4();
    if (codes.size() == 1 && !isXmlCharacter(codes[0]))
        return notXmlCharacterText(codes[0]);
    if (codes.size() == 1 && codes[0] == ' ')
        return QStringLiteral("空格");
    return QStringLiteral("“%1”").arg(text.left(20));
}

// What the reader's text named at its placeholder arg, when the text is
// that fault's as the reader's translations give it.
std::optional<QString> matched(const QString& said, const ReaderFault& fault)
{
    const QString words = QCoreApplication::translate("QXmlStream", fault.words);
    static const QRegularExpression placeholder(QStringLiteral("%([12])"));
    if (!words.contains(placeholder))
        return said == words ? std::optional<QString>(QString()) : std::nullopt;
    QString pattern = QStringLiteral("^");
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(words); it.hasNext();) {
        const auto m = it.next();
        pattern += QRegularExpression::escape(words.mid(from, m.capturedStart() - from));
        pattern += QStringLiteral("(?<p%1>.*)").arg(m.captured(1));
        from = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(words.mid(from)) + QStringLiteral("$");
    const auto m = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(said);
    if (!m.hasMatch())
        return std::nullopt;
    return fault.arg == 0 ? QString() : m.captured(QStringLiteral("p%1").arg(fault.arg));
}

} // namespace

QString xmlFaultCause(const QXmlStreamReader& xml)
{
    const QString said = xml.errorString();
    for (const ReaderFault& fault : kFaults)
        if (const auto arg = matched(said, fault))
            return fault.arg == 0 ? QString::fromUtf8(fault.cause) : QString::fromUtf8(fault.cause).arg(named(*arg));
    return QStringLiteral("不是格式正确的XML");
}

} // namespace ost
