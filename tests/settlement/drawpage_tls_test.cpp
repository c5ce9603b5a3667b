// The results page over TLS: loaded where the site's certificate holds for the
// host it is asked of, and not otherwise.

#include "settlement/DrawPage.h"
#include "settlement/PageServer.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <gtest/gtest.h>

using namespace ost;

namespace {

// A certificate for localhost and 127.0.0.1 that nobody vouches for, valid
// from 2000 to 2199, and its key: the site's.
constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBWjCCAQGgAwIBAgIUOXs7AJ5qk4J6FefiqG6nOh53GXUwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTAwMDEwMTAwMDAwMFoYDzIxOTkxMjMx
MDAwMDAwWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATfJB0KAkIaVCMKTMD1YgXrjxwkSRbTNF7ll5QfppXq9I1pA3ZZ/cPF
U7JPm7e3IICTwepHF20SUF8xlMUETaEVoy8wLTAaBgNVHREEEzARgglsb2NhbGhv
c3SHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBEAiBhHGNf
3H5ANt5MfTNnp5T6Mg9PdkvnOuwds0Ol7k7zaQIgbBEoFgM/qRLIQgA4Sw0PorRS
NRw7qOCcNmN6hm0UwVk=
-----END CERTIFICATE-----
)";
constexpr char kKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgh4Eqz4UZgFFoViUq
NIqPP3pDpjMSzdWY83Szdd+v2U2hRANCAATfJB0KAkIaVCMKTMD1YgXrjxwkSRbT
NF7ll5QfppXq9I1pA3ZZ/cPFU7JPm7e3IICTwepHF20SUF8xlMUETaEV
-----END PRIVATE KEY-----
)";

constexpr char kPage[] = "<html><body><table id=\"main\"><tr><th>期数</th></tr>"
                         "<tr><td>2026</td><td>018期</td><td>03 , 17 , 22 , 31 , 40 , 45</td><td>08</td></tr>"
                         "</table></body></html>";

} // namespace

TEST(DrawPageTls, APageIsLoadedWhereItsCertificateHolds)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library here";
    QSslConfiguration site = QSslConfiguration::defaultConfiguration();
    site.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    site.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
    const ost::test::PageServer server({{"/85122/kj/2026.html", kPage}}, site);
    EXPECT_FALSE(fetchPage(drawPageUrl(server.base("localhost"), 2026), 3000).has_value()); // nobody vouches for it

    // Trusted for this test alone, by the name and by the address it is for.
    struct Trusting {
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        Trusting()
        {
            QSslConfiguration trusting = before;
            trusting.addCaCertificate(QSslCertificate(QByteArray(kCertificate)));
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
        ~Trusting() { QSslConfiguration::setDefaultConfiguration(before); }
    } const trusting;
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        const auto page = fetchPage(drawPageUrl(server.base(QString::fromLatin1(host)), 2026), 3000);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(proposeDraw(readDrawCells(*page), 2026).special.value_or("-"), "08");
    }
}
