#include "settlement/DrawPage.h"
#include "settlement/PageServer.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::PageServer;

namespace {

const char* kWorkedPage = R"(<html><body>
<table id="main">
  <tr><th>年份</th><th>期数</th><th>平码</th><th>特码</th></tr>
  <tr><td>2006</td><td>018期 <b>周二</b></td>
      <td><span>03</span> , 17 , 22 , 31 , 40 , 45</td><td>08 (鸡)</td></tr>
</table></body></html>)";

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
