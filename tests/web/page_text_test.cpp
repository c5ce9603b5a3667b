// A page's text in the character set a browser for a Chinese reader reads it
// in: its byte order mark, else its Content-Type, else its <meta>, else UTF-8
// where its bytes are UTF-8 and GB18030 where not.

#include "web/PageText.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace ost;

namespace {

// The results row as a site in China writes it: full-width separators
// between the numbers, Chinese around them.
const QString kRow = QString::fromUtf8("<td>018期</td><td>03，17，22，31，40，45</td><td>08（鸡）</td>");

QByteArray encoded(const char* encoding, const QString& text)
{
    QStringEncoder encode(encoding);
    return encode(text);
}

QByteArray withMeta(const QByteArray& meta, const QByteArray& body)
{
    return "<!DOCTYPE html><html><head>" + meta + "<title>开奖</title></head><body>" + body + "</body></html>";
}

} // namespace

// The byte order mark, the Content-Type and the <meta> name the character set,
// in that order. A page that names none (or one nothing decodes) is read as
// UTF-8 when its bytes are UTF-8, a last character cut by the page's end
// aside, and as GB18030 (which holds GBK and GB2312) when they are not; a page
// that names UTF-8 is read as UTF-8 whatever its bytes.
TEST(PageText, TheCharacterSetIsFoundAsABrowserFindsIt)
{
    const QByteArray gbk = encoded("GBK", kRow), big5 = encoded("Big5", QString::fromUtf8("<td>期數</td>"));
    const QByteArray utf8 = kRow.toUtf8();
    const QString beyondGbk = QString::fromUtf8("<td>期</td><td>03，17</td><td>\xf0\xa0\x80\x80</td>");
    const struct {
        const char* what;
        QByteArray page;
        QByteArray contentType;
        QString expected; // contained in the text
    } cases[] = {
        {"GBK by the Content-Type", gbk, "text/html; charset=GBK", kRow},
        {"gb2312 by the Content-Type, quoted", gbk, "text/html;charset=\"gb2312\"", kRow},
        {"GB18030 by the Content-Type", encoded("GB18030", kRow), "text/html; charset=gb18030", kRow},
        {"Big5 by the Content-Type", big5, "text/html; charset=big5", QString::fromUtf8("期數")},
        {"GB2312 by <meta http-equiv>",
         withMeta("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", gbk), "text/html", kRow},
        {"GBK by <meta charset>", withMeta("<META CHARSET=gbk>", gbk), "", kRow},
        {"the Content-Type before the <meta>", withMeta("<meta charset=\"big5\">", gbk), "text/html; charset=gbk", kRow},
        {"UTF-8 when nothing is named", utf8, "text/html", kRow},
        {"UTF-8 for a name nothing decodes", utf8, "text/html; charset=no-such-set", kRow},
        {"a byte order mark before all", "\xef\xbb\xbf" + withMeta("<meta charset=gbk>", utf8), "text/html; charset=gbk",
         kRow},
        {"UTF-16 by its mark", "\xff\xfe" + encoded("UTF-16LE", kRow), "text/html; charset=gbk", kRow},
        {"UTF-16 big-endian by its mark", "\xfe\xff" + encoded("UTF-16BE", kRow), "", kRow},
        {"UTF-16 by the Content-Type", encoded("UTF-16LE", kRow), "text/html; charset=utf-16", kRow},
        {"a <meta> that names UTF-16 reads as UTF-8", withMeta("<meta charset=utf-16>", utf8), "", kRow},
        {"UTF-8 named nowhere, cut in its last character", utf8 + "<p>\xe6\x9c", "", kRow + "<p>"},
        {"plain ASCII named nowhere", "<td>08</td>", "", QStringLiteral("<td>08</td>")},
        {"GBK named nowhere", gbk, "text/html", kRow},
        {"GBK with a <meta> of another kind", withMeta("<meta name=charset content=gbk>", gbk), "", kRow},
        {"GBK named as nothing decodes", gbk, "text/html; charset=no-such-set", kRow},
        {"GB18030 beyond GBK named nowhere", encoded("GB18030", beyondGbk), "", beyondGbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = pageText(c.page, c.contentType);
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
        EXPECT_FALSE(text.startsWith(QChar(0xfeff))); // the mark is no text
    }
    EXPECT_TRUE(pageText(gbk, "text/html; charset=utf-8").contains(QChar(0xfffd)));
}

// Only a <meta> of the page's head counts: one in a comment, in a script, in
// the body or past the first 64 KiB does not.
TEST(PageText, OnlyAMetaOfTheHeadNamesTheCharacterSet)
{
    const QByteArray meta = "<meta charset=gbk>";
    const struct {
        const char* what;
        QByteArray page;
        const char* expected;
    } cases[] = {
        {"in the head", withMeta(meta, ""), "gbk"},
        {"after a long comment", withMeta("<!-- " + QByteArray(2000, 'x') + " -->" + meta, ""), "gbk"},
        {"single-quoted http-equiv",
         withMeta("<meta content='text/html; charset=GB2312' http-equiv='content-type'>", ""), "gb2312"},
        {"in a comment", withMeta("<!-- " + meta + " -->", ""), ""},
        {"in a script", withMeta("<script>var m = '" + meta + "';</script>", ""), ""},
        {"in the body", withMeta("", meta), ""},
        {"past the first 64 KiB", withMeta("<!-- " + QByteArray(kMetaScanBytes, 'x') + " -->" + meta, ""), ""},
        {"a meta of another kind", withMeta("<meta name=charset content=gbk>", ""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(charsetOfMeta(c.page).toLower(), QByteArray(c.expected));
    }
    EXPECT_EQ(charsetOfContentType("text/html; charset=UTF-8; x=1"), "UTF-8");
    EXPECT_EQ(charsetOfContentType("text/html"), "");
}
