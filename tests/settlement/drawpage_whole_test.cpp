// A draw is proposed only from a results table that arrived whole, read as a
// browser reads it: its rows in the order of the table's rows collection, the
// page in the character set a browser for a Chinese reader chooses. Pages are
// sent byte for byte by a server, as a site sends them, cut where HTTP cannot
// tell.

#include "settlement/DrawPage.h"
#include "web/Packed.h"
#include "web/ScriptedServer.h"

#include <QStringEncoder>
#include <algorithm>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::ScriptedServer;

namespace {

const QByteArray kHead = "<tr><th>年份</th><th>期数</th><th>平码</th><th>特码</th></tr>";
const QByteArray kLatest = "<tr><td>2026</td><td>061期</td><td>05 , 12 , 19 , 26 , 33 , 45</td><td>37 (鸡)</td></tr>";
const QByteArray kOlder = "<tr><td>2026</td><td>060期</td><td>02 , 09 , 14 , 28 , 41 , 46</td><td>11 (狗)</td></tr>";
const QByteArray kFirst = "<tr><td>2026</td><td>001期</td><td>01 , 02 , 03 , 04 , 05 , 06</td><td>07 (羊)</td></tr>";

// The year's page around the given table, with text after it.
QByteArray page(const QByteArray& table)
{
    return "<!DOCTYPE html><html><head><title>2026年开奖记录</title></head><body><h1>开奖记录</h1>" + table
        + "<p>以上结果仅供参考</p></body></html>";
}
const QByteArray kWhole = page("<table id=\"main\">" + kHead + kLatest + kOlder + "</table>");

// The page up to (not including) the given text, and n characters of it.
QByteArray cutAt(const QByteArray& p, const char* text, qsizetype n = 0) { return p.left(p.indexOf(text) + n); }

const QByteArray kInSpecial = cutAt(kWhole, "<td>37", 5);       // "<td>3": the special number 3
const QByteArray kInOrdinary = cutAt(kWhole, "<td>05", 4 + 11); // "05 , 12 , 1"
const QByteArray kAfterTable = cutAt(kWhole, "<p>以上", 5);

bool proposesNothing(const DrawProposal& p)
{
    return !p.qihao && !p.special && std::none_of(p.ordinary.begin(), p.ordinary.end(), [](const auto& o) { return o.has_value(); });
}

// Whether the proposal is the latest draw's, 2026061: 05 12 19 26 33 45 + 37.
bool proposesTheLatest(const DrawProposal& p)
{
    const char* ordinary[] = {"05", "12", "19", "26", "33", "45"};
    for (int i = 0; i < 6; ++i)
        if (p.ordinary[i].value_or("-") != ordinary[i])
            return false;
    return p.qihao.value_or("-") == "2026061" && p.special.value_or("-") == "37";
}

QByteArray closedWithoutLength(const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8")
{
    return "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\n\r\n" + body;
}

QByteArray withLength(const QByteArray& body, const QByteArray& more = {},
                      const QByteArray& status = "200 OK")
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n" + more
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray partial(const QByteArray& body)
{
    return withLength(body, "Content-Range: bytes 0-" + QByteArray::number(body.size() - 1) + "/"
                                + QByteArray::number(kWhole.size()) + "\r\n",
                      "206 Partial Content");
}

// The page packed with gzip as a server packs it while it sends, cut where the
// page is cut inside the special number's cell: the transfer itself complete.
QByteArray gzipCutInTheTable()
{
    qsizetype at = 0;
    const QByteArray packed = ost::test::packedFlushed(kWhole, kInSpecial.size(), &at);
    return withLength(packed.left(at), "Content-Encoding: gzip\r\n");
}

// The page with its full-width separators, in the given encoding.
QByteArray fullWidth(const char* encoding)
{
    const QString text = QString::fromUtf8(kWhole).replace(" , ", QString::fromUtf8(" ， "));
    return QStringEncoder(encoding)(text);
}

DrawProposal proposedFrom(const QByteArray& answer)
{
    ScriptedServer server(answer);
    const auto got = fetchPage(QStringLiteral("http://127.0.0.1:%1/85122/kj/2026.html").arg(server.port()), 3000);
    return got ? proposeDraw(readDrawCells(*got), 2026) : DrawProposal{};
}

} // namespace

// A page that stops inside the results table proposes nothing, however
// cleanly its transfer ended: a closed connection without a length, a length
// that counts only what was sent, a packed stream cut in the table. Nor does a
// partial answer (206) to a request for the whole page, even one that holds
// the whole table or the whole page. A page cut after the table, a table
// whose cells, rows and body leave their end tags out, a footer written before
// the body, and a page that names no character set, in GBK or in UTF-8,
// propose the latest draw.
TEST(DrawPageWhole, OnlyAWholeTableProposesADraw)
{
    const struct {
        const char* what;
        QByteArray answer;
        bool proposed;
    } cases[] = {
        {"whole", withLength(kWhole), true},
        {"closed without a length, in the special number", closedWithoutLength(kInSpecial), false},
        {"closed without a length, in the ordinary numbers", closedWithoutLength(kInOrdinary), false},
        {"its length, in the special number", withLength(kInSpecial), false},
        {"its length, in the ordinary numbers", withLength(kInOrdinary), false},
        {"206, in the special number", partial(kInSpecial), false},
        {"206, after the table", partial(kAfterTable), false},
        {"206, the whole page", partial(kWhole), false},
        {"gzip cut in the table", gzipCutInTheTable(), false},
        {"closed without a length, after the table", closedWithoutLength(kAfterTable), true},
        {"its length, after the table", withLength(kAfterTable), true},
        {"end tags left out",
         withLength(page("<table id=\"main\"><thead><tr><th>年份<th>期数<th>平码<th>特码<tbody>"
                         "<tr><td>2026<td>061期<td>05 , 12 , 19 , 26 , 33 , 45<td>37 (鸡)"
                         "<tr><td>2026<td>060期<td>02 , 09 , 14 , 28 , 41 , 46<td>11 (狗)</table>")),
         true},
        {"a footer before the body",
         withLength(page("<table id=\"main\"><thead>" + kHead + "</thead><tfoot>" + kFirst + "</tfoot><tbody>" + kLatest
                         + kOlder + "</tbody></table>")),
         true},
        {"GBK, named nowhere", closedWithoutLength(fullWidth("GBK"), "text/html"), true},
        {"UTF-8, named nowhere", closedWithoutLength(fullWidth("UTF-8"), "text/html"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawProposal p = proposedFrom(c.answer);
        if (c.proposed)
            EXPECT_TRUE(proposesTheLatest(p)) << p.qihao.value_or("-").toStdString() << " + "
                                              << p.special.value_or("-").toStdString();
        else
            EXPECT_TRUE(proposesNothing(p)) << p.special.value_or("-").toStdString();
    }
}

// Wherever the page stops before the table's own end tag, nothing is proposed:
// in row 1, in the row after it, within the end tag, after a table nested in
// the results table; once the end tag is there (in whatever case) the table is
// read, whatever follows it or does not.
TEST(DrawPageWhole, TheTableEndsInThePageOrProposesNothing)
{
    const QByteArray nested = page("<table id=\"main\">" + kHead + kLatest.chopped(5)
                                   + "<td><table><tr><td>详情</td></tr></table></td></tr>" + kOlder + "</table>");
    const struct {
        const char* what;
        QByteArray html;
        bool proposed;
    } cases[] = {
        {"in the special number", kInSpecial, false},
        {"in the ordinary numbers", kInOrdinary, false},
        {"after row 1", cutAt(kWhole, "<tr><td>2026</td><td>060"), false},
        {"in the row after", cutAt(kWhole, "060期"), false},
        {"within its end tag", cutAt(kWhole, "</table>", 7), false},
        {"after a nested table's end", cutAt(nested, "</table>", 8), false},
        {"right after its end tag", cutAt(kWhole, "</table>", 8), true},
        {"after the table", kAfterTable, true},
        {"its end tag in capitals", QByteArray(kWhole).replace("</table>", "</TABLE >"), true},
        {"with a nested table", nested, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawProposal p = proposeDraw(readDrawCells(QString::fromUtf8(c.html)), 2026);
        EXPECT_EQ(proposesTheLatest(p), c.proposed);
        EXPECT_EQ(proposesNothing(p), !c.proposed);
    }
}

// Row 1 is counted as a browser's rows collection counts: the head's rows,
// then the table's own and its bodies' in the order of the page, then the
// foot's, wherever the page writes the head and the foot; a nested table's
// rows are not the table's.
TEST(DrawPageWhole, RowsAreCountedAsTheRowsCollectionCountsThem)
{
    const QByteArray nestedRows = "<tr><th>年份</th><th><table>" + kFirst + kFirst + "</table></th><th>平码</th></tr>";
    const struct {
        const char* what;
        QByteArray table;
    } cases[] = {
        {"a footer before the body", "<thead>" + kHead + "</thead><tfoot>" + kFirst + "</tfoot><tbody>" + kLatest
                                         + "</tbody>"},
        {"a footer before bare rows", "<tfoot>" + kFirst + kFirst + "</tfoot>" + kHead + kLatest},
        {"a head after the body", "<tbody>" + kLatest + kOlder + "</tbody><thead>" + kHead + "</thead>"},
        {"two bodies", "<tbody>" + kHead + "</tbody><tfoot>" + kFirst + "</tfoot><tbody>" + kLatest + "</tbody>"},
        {"a nested table's rows", nestedRows + kLatest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray html = page("<table id=\"main\">" + c.table + "</table>");
        EXPECT_TRUE(proposesTheLatest(proposeDraw(readDrawCells(QString::fromUtf8(html)), 2026)));
    }
}
