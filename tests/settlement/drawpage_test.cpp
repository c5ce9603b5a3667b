#include "settlement/DrawPage.h"
#include "web/EndlessServer.h"
#include "web/Packed.h"
#include "web/PageServer.h"
#include "web/ScriptedServer.h"
#include "web/TestCertificate.h"

#include <QSslSocket>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;
using ost::test::Endless;
using ost::test::EndlessServer;
using ost::test::PageServer;
using ost::test::ScriptedServer;

namespace {

const char* kWorkedPage = R"(<html><body>
<table id="main">
  <tr><th>年份</th><th>期数</th><th>平码</th><th>特码</th></tr>
  <tr><td>2006</td><td>018期 <b>周二</b></td>
      <td><span>03</span> , 17 , 22 , 31 , 40 , 45</td><td>08 (鸡)</td></tr>
</table></body></html>)";

QByteArray repeated(const char* piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The worked page with its table placed inside the given markup.
QByteArray wrapped(const QByteArray& before, const QByteArray& after = {})
{
    return "<html><body>" + before + QByteArray(kWorkedPage).mid(12) + after;
}

// A year's results page as a site sends it: its menus of links left unclosed,
// its scripts, and a table of the year's 150 draws, the latest first.
QByteArray yearPage()
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>2026年开奖记录</title>";
    for (int i = 0; i < 60; ++i)
        page += "<script>var menu" + QByteArray::number(i) + " = [" + repeated("'<li><a href=#>x</a></li>',", 80)
            + "];</script>";
    page += "</head><body><div class=nav>" + repeated("<a href=\"/85122/kj/\"><font color=red>往期", 300) + "</div>";
    page += "<table id=\"main\"><tr><th>年份</th><th>期数</th><th>平码</th><th>特码</th><th>生肖</th></tr>";
    for (int draw = 150; draw >= 1; --draw) {
        const QByteArray n = QByteArray::number(draw).rightJustified(3, '0');
        page += "<tr><td>2026</td><td>" + n + "期</td><td>03 , 17 , 22 , 31 , 40 , 45</td><td>08 (鸡)</td>"
            + "<td><a href=\"/d/" + n + "\">详情</a>" + repeated("<span class=ball>&nbsp;</span>", 64) + "</td></tr>";
    }
    page += "</table><div class=foot>" + repeated("<p>说明文字 ", 400) + "</div></body></html>";
    return page;
}

} // namespace

TEST(DrawPage, WorkedPageProposesPeriodAndNumbers)
{
    const DrawProposal p = proposeDraw(readDrawCells(kWorkedPage), 2006);
    EXPECT_EQ(p.qihao.value_or("-"), "2006018");
    EXPECT_EQ(p.special.value_or("-"), "08");
    const char* expected[] = {"03", "17", "22", "31", "40", "45"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.ordinary[i].value_or("-"), expected[i]) << i;
}

TEST(DrawPage, CellsThatDoNotFit)
{
    // A letter in the sequence keeps the period box; a short cell 2 fills what it has.
    DrawCells cells{QString("0a8期"), QString("03 , 17 , 2"), QString("8")};
    const DrawProposal p = proposeDraw(cells, 2026);
    EXPECT_FALSE(p.qihao.has_value());
    EXPECT_EQ(*p.ordinary[0], "03");
    EXPECT_EQ(*p.ordinary[1], "17");
    EXPECT_EQ(*p.ordinary[2], "2");
    EXPECT_EQ(*p.ordinary[3], "");
    EXPECT_EQ(*p.special, "8");
    EXPECT_FALSE(proposeDraw(DrawCells{QString("中18")}, 2026).qihao.has_value());
}

// A period is proposed only from a sequence number written in digits: a sign,
// a point or an exponent in the first three characters proposes none.
TEST(DrawPage, OnlyDigitsProposeAPeriod)
{
    const struct {
        const char* cell1;
        const char* period; // "-" for none
    } cases[] = {
        {"018期", "2026018"}, {"18 期", "2026018"}, {"999期", "2026999"}, {"000期", "2026000"},
        {"1e5期", "-"},       {"-10期", "-"},       {"0.5期", "-"},       {"+12期", "-"},
        {"1.期", "-"},        {".5期", "-"},        {"1E2", "-"},         {"0x1期", "-"},
        {"１８期", "-"},      {"", "-"},            {"   ", "-"},
    };
    for (const auto& c : cases) {
        const DrawProposal p = proposeDraw(DrawCells{QString::fromUtf8(c.cell1), QString("03 , 17"), QString("08")},
                                           2026);
        EXPECT_EQ(p.qihao.value_or("-"), QString::fromUtf8(c.period)) << c.cell1;
        EXPECT_EQ(p.special.value_or("-"), "08") << c.cell1; // the numbers are proposed all the same
    }
}

TEST(DrawPage, PageOfAnotherLayoutProposesNothing)
{
    for (const char* html : {"<html><body><p>维护中</p></body></html>",
                             "<div id=\"main\"><table><tr><td>1</td></tr></table></div>",
                             "<table id=\"main\"><tr><td>only one row</td></tr></table>", ""}) {
        const DrawProposal p = proposeDraw(readDrawCells(html), 2026);
        EXPECT_FALSE(p.qihao || p.special || p.ordinary[0]) << html;
    }
}

TEST(DrawPage, AddressFromTheSetting)
{
    EXPECT_EQ(drawPageUrl("", 2026), "");
    EXPECT_EQ(drawPageUrl("http://example.test/", 2026), "http://example.test/85122/kj/2026.html");
}

TEST(DrawPage, LoadedFromALocalServer)
{
    PageServer server({{"/85122/kj/2026.html", kWorkedPage}, {"/big", QByteArray(4096, 'x')}});
    const auto page = fetchPage(drawPageUrl(server.base(), 2026), 3000);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(proposeDraw(readDrawCells(*page), 2026).qihao.value_or("-"), "2026018");

    EXPECT_FALSE(fetchPage(server.base() + "/85122/kj/1999.html", 3000).has_value()); // 404
    EXPECT_FALSE(fetchPage(server.base() + "/big", 3000, 1024).has_value());          // too large
    EXPECT_FALSE(fetchPage("file:///etc/passwd", 3000).has_value());
}

TEST(DrawPage, UnreachableAddressGivesNothing)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    } // closed again: nothing listens there now
    EXPECT_FALSE(fetchPage(QStringLiteral("http://127.0.0.1:%1/x").arg(port), 2000).has_value());
}

// Markup that a browser shows is read as a browser reads it: links, fonts and
// paragraphs left unclosed by the hundred, elements nested a thousand deep.
// A page larger than a results page is, or one that would hold the parser
// beyond its time, proposes nothing.
TEST(DrawPage, MarkupABrowserShowsIsReadAndABombIsNot)
{
    const struct {
        const char* what;
        QByteArray html;
        bool read;
    } cases[] = {
        {"300 unclosed links", wrapped(repeated("<a href=\"#\">menu ", 300)), true},
        {"300 unclosed fonts", wrapped(repeated("<font color=red>news ", 300)), true},
        {"300 unclosed paragraphs", wrapped(repeated("<p>text ", 300)), true},
        {"20000 unclosed b", wrapped(repeated("<b>", 20000)), true},
        {"1000 levels of div", wrapped(repeated("<div>", 1000), repeated("</div>", 1000)), true},
        {"b closed across a div", wrapped(repeated("<b><div></b>", 400)), true},
        {"hidden in comments and scripts", wrapped("<script>var s = '" + repeated("<b>", 900) + "';</script>"
                                                   + "<!-- " + repeated("<div>", 900) + " -->"),
         true},
        {"800000 levels of div", wrapped(repeated("<div>", 800000)), false}, // past its time or its memory
        {"larger than a results page", wrapped("<!-- " + QByteArray(kMaxPageBytes, 'x') + " -->"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParseBounds bounds{kMaxParseBytes, QDeadlineTimer(c.read ? 5000 : 1000), {}};
        const DrawProposal p = proposeDraw(readDrawCells(QString::fromUtf8(c.html), bounds), 2006);
        EXPECT_EQ(p.qihao.value_or("-"), c.read ? "2006018" : "-");
        EXPECT_EQ(p.special.value_or("-"), c.read ? "08" : "-");
    }
}

// The site may send its page from another of its hosts, and over https: the
// page is followed there.
TEST(DrawPage, RedirectedToAnotherHostOverHttpsThePageIsRead)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library here for the test's https site";
    const ost::test::TrustingTheTestCertificate trusting;
    PageServer secure({{QByteArray("/85122/kj/2026.html"), kWorkedPage}}, ost::test::testSite());
    PageServer site({});
    site.redirect("/85122/kj/2026.html", secure.base("localhost").toLatin1() + "/85122/kj/2026.html");
    const auto page = fetchPage(drawPageUrl(site.base(), 2026), 3000);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(proposeDraw(readDrawCells(*page), 2026).qihao.value_or("-"), "2026018");
}

// A chain of redirects reaches the page, up to the limit; one
// longer, or one that comes back on itself, loads nothing.
TEST(DrawPage, RedirectChainsWithinTheSiteReachThePageUpToTheirLimit)
{
    const QByteArray page = "/85122/kj/2026.html";
    PageServer server({{page, kWorkedPage}});
    for (int hop = 1; hop <= kMaxPageRedirects + 1; ++hop)
        server.redirect("/hop" + QByteArray::number(hop),
                        hop == 1 ? page : "{base}/hop" + QByteArray::number(hop - 1));
    server.redirect("/circle", "/circle");
    for (int hops = 1; hops <= kMaxPageRedirects + 1; ++hops) {
        SCOPED_TRACE(hops);
        const auto got = fetchPage(server.base() + "/hop" + QString::number(hops), 3000);
        if (hops <= kMaxPageRedirects) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(proposeDraw(readDrawCells(*got), 2026).qihao.value_or("-"), "2026018");
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
    EXPECT_FALSE(fetchPage(server.base() + "/circle", 3000).has_value());
}

// A page that never ends is refused, however it is sent: at the largest page
// read, or at the time limit when it comes too slowly. The loader hangs up long
// before the server has sent all it has.
TEST(DrawPage, AnEndlessPageIsRefusedAtItsCapOrItsTime)
{
    const struct {
        const char* what;
        Endless how;
        int timeoutMs;
    } cases[] = {
        {"chunked", Endless::Chunked, 60000},
        {"longer than sent", Endless::LongerThanSent, 60000},
        {"until the connection closes", Endless::UntilClosed, 60000},
        {"a byte at a time", Endless::Dripping, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessServer server(c.how);
        EXPECT_FALSE(fetchPage(server.url(), c.timeoutMs).has_value());
        EXPECT_FALSE(server.sentAll());
    }
}

// What a browser does not show proposes nothing: hidden text inside a cell is
// left out of it, and a cell that is not shown, or sits in a row or table that
// is not, gives nothing.
TEST(DrawPage, TextABrowserDoesNotShowProposesNothing)
{
    const struct {
        const char* what;
        QByteArray special; // the markup of cell 3
        const char* expected;
    } cases[] = {
        {"shown", "<td>08 (鸡)</td>", "08"},
        {"display:none before", "<td><span style=\"display:none\">49</span>08</td>", "08"},
        {"display:none spaced, important", "<td><i style=\"color:red; DISPLAY : none !important\">49</i>08</td>", "08"},
        {"display:none then shown again", "<td><i style=\"display:none;display:inline\">4</i>9</td>", "49"},
        {"hidden attribute", "<td><b hidden>49</b>08</td>", "08"},
        {"noscript", "<td><noscript>49</noscript>08</td>", "08"},
        {"script", "<td><script>document.write('49')</script>08</td>", "08"},
        {"template", "<td><template>49</template>08</td>", "08"},
        {"the cell hidden", "<td style=\"display:none\">08</td>", "-"},
        {"the cell hidden by attribute", "<td hidden>08</td>", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray html = "<table id=\"main\"><tr><th>a</th></tr><tr><td>2006</td><td>018期</td>"
                                "<td>03 , 17 , 22 , 31 , 40 , 45</td>" + c.special + "</tr></table>";
        EXPECT_EQ(proposeDraw(readDrawCells(html), 2006).special.value_or("-"), c.expected);
    }
    for (const QByteArray around : {"<div style=\"display: none\">", "<noscript>", "<div hidden>"}) {
        SCOPED_TRACE(around.toStdString());
        const DrawProposal p = proposeDraw(readDrawCells(wrapped(around)), 2006);
        EXPECT_FALSE(p.qihao || p.special || p.ordinary[0]);
    }
}

// A page is read in the character set its server or its <meta> names, as a
// browser reads it: numbers set apart by full-width separators keep their
// places in GBK and GB2312 as in UTF-8 and UTF-16.
TEST(DrawPage, APageIsReadInItsOwnCharacterSet)
{
    const QString text = QString::fromUtf8(kWorkedPage).replace(" , ", QString::fromUtf8(" ， "));
    const auto encoded = [&](const char* e, const QString& t) { return QByteArray(QStringEncoder(e)(t)); };
    const QString withMeta = QString(text).replace(
        "<html>", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>");
    PageServer server({{"/gbk", encoded("GBK", text)},
                       {"/gb2312", encoded("GB18030", withMeta)},
                       {"/le", encoded("UTF-16LE", text)},
                       {"/be", "\xfe\xff" + encoded("UTF-16BE", text)},
                       {"/utf8", text.toUtf8()}});
    server.type("/gbk", "text/html; charset=GBK");
    server.type("/gb2312", "text/html");
    server.type("/le", "text/html; charset=UTF-16LE");
    server.type("/be", "text/html");
    for (const char* path : {"/gbk", "/gb2312", "/le", "/be", "/utf8"}) {
        SCOPED_TRACE(path);
        const auto page = fetchPage(server.base() + path, 3000);
        ASSERT_TRUE(page.has_value());
        const DrawProposal p = proposeDraw(readDrawCells(*page), 2006);
        EXPECT_EQ(p.qihao.value_or("-"), "2006018");
        const char* expected[] = {"03", "17", "22", "31", "40", "45"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p.ordinary[i].value_or("-"), expected[i]) << i;
    }
}

// A year's page as a site sends it, a few hundred kilobytes of menus, scripts
// and every draw of the year, compressed, is read; cut short by a dropped
// connection, it proposes nothing, not the half that came.
TEST(DrawPage, AYearsPageIsReadWholeOrNotAtAll)
{
    const QByteArray page = yearPage();
    ASSERT_GT(page.size(), 400 * 1024);
    const DrawProposal direct = proposeDraw(readDrawCells(QString::fromUtf8(page)), 2026);
    EXPECT_EQ(direct.qihao.value_or("-"), "2026150");
    EXPECT_EQ(direct.special.value_or("-"), "08");

    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n";
    ScriptedServer gzip(head + "Content-Encoding: gzip\r\n\r\n" + ost::test::packed(page));
    const auto got = fetchPage(QStringLiteral("http://127.0.0.1:%1/85122/kj/2026.html").arg(gzip.port()), 3000);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(proposeDraw(readDrawCells(*got), 2026).qihao.value_or("-"), "2026150");

    const qsizetype cut = page.indexOf("<td>150期</td>") + 40; // after the period and the first numbers
    ScriptedServer dropped(head + "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page.left(cut),
                           ScriptedServer::End::Reset);
    EXPECT_FALSE(fetchPage(QStringLiteral("http://127.0.0.1:%1/85122/kj/2026.html").arg(dropped.port()), 3000));
}

TEST(DrawPage, ProposedLaterWithinItsTime)
{
    PageServer server({{QByteArray("/85122/kj/2026.html"), kWorkedPage}});
    QTcpServer silent; // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentUrl = QStringLiteral("http://127.0.0.1:%1/85122/kj/2026.html").arg(silent.serverPort());

    QObject receiver;
    std::vector<DrawProposal> got;
    proposeDrawLater(drawPageUrl(server.base(), 2026), 2026, 3000, &receiver,
                     [&](const DrawProposal& p) { got.push_back(p); });
    EXPECT_TRUE(got.empty()); // nothing waits for the page
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 5000));
    EXPECT_EQ(got[0].qihao.value_or("-"), "2026018");

    got.clear();
    proposeDrawLater(silentUrl, 2026, 300, &receiver, [&](const DrawProposal& p) { got.push_back(p); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 5000));
    EXPECT_FALSE(got[0].qihao || got[0].special || got[0].ordinary[0]); // too late: nothing

    // A receiver that is gone by the time the page arrives hears nothing.
    bool heard = false;
    {
        auto gone = std::make_unique<QObject>();
        proposeDrawLater(drawPageUrl(server.base(), 2026), 2026, 3000, gone.get(),
                         [&](const DrawProposal&) { heard = true; });
    }
    QTest::qWait(500);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(waitForDrawLoads(5000));
}
