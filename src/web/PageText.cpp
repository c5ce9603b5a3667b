// A page's character set, found as a browser finds it, and the page decoded
// by the toolkit's decoders (ICU's tables for the Chinese sets).

#include "web/PageText.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace ost {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

QByteArray unquoted(QByteArray s)
{
    s = s.trimmed();
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.mid(1, s.size() - 2).trimmed();
    return s;
}

// The charset of a "type; charset=..." text, as in a Content-Type header or
// the content attribute of a <meta http-equiv>.
QByteArray charsetParameter(const QByteArray& text)
{
    const QByteArray lower = text.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf("charset", at)) >= 0) {
        qsizetype i = at + 7;
        while (i < lower.size() && isBlank(lower[i]))
            ++i;
        if (i < lower.size() && lower[i] == '=') {
            QByteArray value = text.mid(i + 1);
            const qsizetype end = value.indexOf(';');
            if (end >= 0)
                value.truncate(end);
            return unquoted(value);
        }
        at = i;
    }
    return {};
}

// The encoding a browser reads a character set's name as.
struct Label {
    std::string_view name;
    const char* decoder;
};
constexpr std::array kLabels{
    Label{"utf-8", "UTF-8"},          Label{"utf8", "UTF-8"},           Label{"unicode-1-1-utf-8", "UTF-8"},
    Label{"gbk", "GB18030"},          Label{"gb2312", "GB18030"},       Label{"gb_2312", "GB18030"},
    Label{"gb_2312-80", "GB18030"},   Label{"x-gbk", "GB18030"},        Label{"chinese", "GB18030"},
    Label{"csgb2312", "GB18030"},     Label{"iso-ir-58", "GB18030"},    Label{"csiso58gb231280", "GB18030"},
    Label{"gb18030", "GB18030"},      Label{"big5", "Big5-HKSCS"},      Label{"big5-hkscs", "Big5-HKSCS"},
    Label{"cn-big5", "Big5-HKSCS"},   Label{"csbig5", "Big5-HKSCS"},    Label{"x-x-big5", "Big5-HKSCS"},
    Label{"utf-16", "UTF-16LE"},      Label{"utf-16le", "UTF-16LE"},    Label{"unicode", "UTF-16LE"},
    Label{"ucs-2", "UTF-16LE"},       Label{"utf-16be", "UTF-16BE"},    Label{"iso-8859-1", "windows-1252"},
    Label{"latin1", "windows-1252"},  Label{"us-ascii", "windows-1252"}, Label{"ascii", "windows-1252"},
};

// A decoder for a character set's name; an invalid one for a name nothing
// decodes.
QStringDecoder decoderFor(const QByteArray& charset)
{
    const QByteArray name = charset.trimmed().toLower();
    const std::string_view n(name.constData(), std::size_t(name.size()));
    const auto known = std::find_if(kLabels.begin(), kLabels.end(), [&](const Label& l) { return l.name == n; });
    if (known != kLabels.end())
        return QStringDecoder(known->decoder);
    return name.isEmpty() ? QStringDecoder() : QStringDecoder(name.constData());
}

bool isUtf16(const QByteArray& charset)
{
    const QByteArray name = charset.trimmed().toLower();
    return name.startsWith("utf-16") || name == "unicode" || name == "ucs-2";
}

// The attributes of the tag whose name ends at i, up to its '>' (i is left
// there), in a page already in lower case.
struct Attribute {
    QByteArray name, value;
};
std::vector<Attribute> attributes(const QByteArray& page, qsizetype& i, qsizetype end)
{
    std::vector<Attribute> out;
    while (i < end && page[i] != '>') {
        while (i < end && (isBlank(page[i]) || page[i] == '/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < end && !isBlank(page[i]) && page[i] != '=' && page[i] != '>' && page[i] != '/')
            ++i;
        Attribute a{page.mid(nameStart, i - nameStart), {}};
        while (i < end && isBlank(page[i]))
            ++i;
        if (i < end && page[i] == '=') {
            ++i;
            while (i < end && isBlank(page[i]))
                ++i;
            if (i < end && (page[i] == '"' || page[i] == '\'')) {
                const char quote = page[i];
                const qsizetype close = page.indexOf(quote, i + 1);
                const qsizetype stop = close < 0 || close > end ? end : close;
                a.value = page.mid(i + 1, stop - i - 1);
                i = stop + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < end && !isBlank(page[i]) && page[i] != '>')
                    ++i;
                a.value = page.mid(valueStart, i - valueStart);
            }
        }
        if (!a.name.isEmpty())
            out.push_back(std::move(a));
    }
    return out;
}

// The charset a <meta> tag's attributes name, empty for none.
QByteArray metaCharset(const std::vector<Attribute>& attrs)
{
    QByteArray charset, content;
    bool contentType = false;
    for (const Attribute& a : attrs) {
        if (a.name == "charset" && charset.isEmpty())
            charset = unquoted(a.value);
        else if (a.name == "content" && content.isEmpty())
            content = a.value;
        else if (a.name == "http-equiv")
            contentType = a.value.trimmed() == "content-type";
    }
    if (!charset.isEmpty())
        return charset;
    return contentType ? charsetParameter(content) : QByteArray();
}

// A page that names no character set, as a browser set up for a Chinese
// reader reads it: UTF-8 when its bytes are UTF-8, else GB18030 (which holds
// GBK and GB2312). A last character that the page's end cuts off does not
// make UTF-8 bytes other than UTF-8: the decoder holds it back unread.
QString undeclaredText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QStringDecoder("GB18030")(bytes);
}

} // namespace

QByteArray charsetOfContentType(const QByteArray& contentType) { return charsetParameter(contentType); }

QByteArray charsetOfMeta(const QByteArray& whole)
{
    // Names, attributes and character sets are read whatever their case.
    const QByteArray page = whole.left(kMetaScanBytes).toLower();
    const qsizetype end = page.size();
    qsizetype i = 0;
    while ((i = page.indexOf('<', i)) >= 0 && i < end) {
        if (page.mid(i, 4) == "<!--") {
            const qsizetype close = page.indexOf("-->", i + 4);
            if (close < 0)
                return {};
            i = close + 3;
            continue;
        }
        qsizetype p = i + 1;
        const bool closing = p < end && page[p] == '/';
        if (closing)
            ++p;
        const qsizetype nameStart = p;
        while (p < end && std::isalnum(static_cast<unsigned char>(page[p])))
            ++p;
        const QByteArray name = page.mid(nameStart, p - nameStart);
        if (name.isEmpty()) { // "<!doctype", "<?", a lone "<"
            i = p;
            continue;
        }
        if (!closing && name == "body")
            return {};
        const std::vector<Attribute> attrs = attributes(page, p, end);
        i = p;
        if (!closing && name == "meta") {
            const QByteArray charset = metaCharset(attrs);
            if (!charset.isEmpty() && decoderFor(charset).isValid())
                return isUtf16(charset) ? QByteArray("utf-8") : charset; // a page that names UTF-16 is ASCII here
        } else if (!closing && (name == "script" || name == "style" || name == "title" || name == "textarea")) {
            const qsizetype close = page.indexOf("</" + name, i);
            if (close < 0)
                return {};
            i = close;
        }
    }
    return {};
}

QString pageText(const QByteArray& page, const QByteArray& contentType)
{
    QByteArrayView bytes(page);
    QStringDecoder decode;
    if (bytes.startsWith("\xef\xbb\xbf")) {
        decode = QStringDecoder(QStringDecoder::Utf8);
        bytes = bytes.sliced(3);
    } else if (bytes.startsWith("\xff\xfe")) {
        decode = QStringDecoder(QStringDecoder::Utf16LE);
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xfe\xff")) {
        decode = QStringDecoder(QStringDecoder::Utf16BE);
        bytes = bytes.sliced(2);
    } else {
        decode = decoderFor(charsetOfContentType(contentType));
        if (!decode.isValid())
            decode = decoderFor(charsetOfMeta(page));
        if (!decode.isValid())
            return undeclaredText(bytes);
    }
    return decode(bytes);
}

} // namespace ost
