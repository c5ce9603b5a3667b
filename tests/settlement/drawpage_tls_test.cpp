// The results page over TLS: loaded where the site's certificate holds for the
// host it is asked of, and not otherwise.

#include "settlement/DrawPage.h"
#include "web/PageServer.h"
#include "web/TestCertificate.h"

#include <QSslSocket>
#include <gtest/gtest.h>

using namespace ost;

namespace {
constexpr char kPage[] = "<html><body><table id=\"main\"><tr><th>期数</th></tr>"
                         "<tr><td>2026</td><td>018期</td><td>03 , 17 , 22 , 31 , 40 , 45</td><td>08</td></tr>"
                         "</table></body></html>";
} // namespace

TEST(DrawPageTls, APageIsLoadedWhereItsCertificateHolds)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library here for the test's site";
    const ost::test::PageServer server({{"/85122/kj/2026.html", kPage}}, ost::test::testSite());
    EXPECT_FALSE(fetchPage(drawPageUrl(server.base("localhost"), 2026), 3000).has_value()); // nobody vouches for it

    const ost::test::TrustingTheTestCertificate trusting;
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        const auto page = fetchPage(drawPageUrl(server.base(QString::fromLatin1(host)), 2026), 3000);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(proposeDraw(readDrawCells(*page), 2026).special.value_or("-"), "08");
    }
}
