// A page fetched as a browser fetches it: along redirects to any host over http
// or https, through the environment's proxy, compressed, from whichever
// address of its host answers; and never a page cut short taken for a whole.

#include "web/HttpFetch.h"

#include "store/PeakMemory.h"

#include "PeakReset.h"
#include "Sanitizers.h"
#include "web/Packed.h"
#include "web/PageServer.h"
#include "web/ProxyServer.h"
#include "web/ScriptedServer.h"
#include "web/TestCertificate.h"

#include <QSslSocket>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <vector>

using namespace ost;
using ost::test::packed;
using ost::test::PageServer;
using ost::test::ScriptedServer;

namespace {

constexpr char kPage[] = "<html><body><table id=\"main\"><tr><td>页</td></tr></table></body></html>";

std::optional<WebPage> fetch(const QString& url, qint64 maxBytes = 1024 * 1024, int timeoutMs = 3000)
{
    return httpFetch(WebRequest{url, timeoutMs, maxBytes, 5, {}});
}

QString at(const ScriptedServer& s) { return QStringLiteral("http://127.0.0.1:%1/page").arg(s.port()); }

// An environment variable set while this lives, and put back after.
class Env {
public:
    Env(const char* name, const QByteArray& value)
        : name_(name), before_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~Env()
    {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray before_;
    bool had_;
};

QByteArray answer(const QByteArray& headers, const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n" + headers + "\r\n"
        + body;
}

} // namespace

// A redirect is followed as a browser follows it: to another name of the host,
// another port, from http to https, up to five times; never to a scheme other
// than http and https, nor round in a circle.
TEST(HttpFetch, RedirectsAreFollowedToAnyHostOverHttpOrHttps)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library here for the test's https site";
    const ost::test::TrustingTheTestCertificate trusting;
    PageServer site({{QByteArray("/p"), kPage}});
    PageServer other({{QByteArray("/p"), kPage}});
    PageServer secure({{"/p", kPage}}, ost::test::testSite());
    site.redirect("/same", "/p");
    site.redirect("/other-name", "http://localhost:{port}/p");
    site.redirect("/other-port", other.base().toLatin1() + "/p");
    site.redirect("/to-https", secure.base("localhost").toLatin1() + "/p");
    site.redirect("/to-file", "file:///etc/passwd");
    site.redirect("/to-ftp", "ftp://127.0.0.1:{port}/p");
    site.redirect("/circle", "/circle");
    for (int hop = 1; hop <= 6; ++hop)
        site.redirect("/hop" + QByteArray::number(hop), hop == 1 ? "/p" : "{base}/hop" + QByteArray::number(hop - 1));
    const struct {
        const char* path;
        bool loaded;
    } cases[] = {
        {"/same", true},     {"/other-name", true}, {"/other-port", true}, {"/to-https", true},
        {"/to-file", false}, {"/to-ftp", false},    {"/circle", false},    {"/hop5", true},
        {"/hop6", false},    {"/missing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto page = fetch(site.base() + c.path);
        ASSERT_EQ(page.has_value(), c.loaded);
        if (c.loaded)
            EXPECT_EQ(page->body, kPage);
    }
    EXPECT_FALSE(fetch("file:///etc/passwd").has_value());
}

// The proxy is the one the environment names, for http and for https (through
// a tunnel), and no_proxy names the hosts reached directly.
TEST(HttpFetch, ThePageComesThroughTheEnvironmentsProxy)
{
    ost::test::ProxyServer proxy(kPage);
    {
        const Env through("http_proxy", proxy.address());
        const auto page = fetch("http://results.invalid/85122/kj/2026.html");
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->body, kPage);
        EXPECT_TRUE(proxy.requests().value(0).startsWith("GET http://results.invalid/85122/kj/2026.html HTTP/"))
            << proxy.requests().value(0).data();
        const Env direct("no_proxy", "results.invalid");
        EXPECT_FALSE(fetch("http://results.invalid/85122/kj/2026.html").has_value()); // no such host
        EXPECT_EQ(proxy.requests().size(), 1);
    }
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library here for the test's https site";
    const ost::test::TrustingTheTestCertificate trusting;
    PageServer secure({{"/p", "<p>tunnelled</p>"}}, ost::test::testSite());
    const Env through("https_proxy", proxy.address());
    const auto page = fetch(secure.base("localhost") + "/p");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->body, "<p>tunnelled</p>");
    EXPECT_TRUE(proxy.requests().value(1).startsWith("CONNECT localhost:")) << proxy.requests().value(1).data();
}

// A compressed page is unpacked, and its bound holds for the page as
// unpacked: a small answer that unpacks to 64 MiB is refused at the bound,
// its memory never held.
TEST(HttpFetch, ACompressedPageIsUnpackedWithinItsBound)
{
    const QByteArray page = QByteArray(kPage).repeated(200);
    ScriptedServer gzip(answer("Content-Encoding: gzip\r\n", packed(page, 31)));
    ScriptedServer deflated(answer("Content-Encoding: deflate\r\n", packed(page, 15)));
    for (const ScriptedServer* s : {&gzip, &deflated}) {
        const auto got = fetch(at(*s));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->body, page);
    }

    const QByteArray bomb = packed(QByteArray(64 * 1024 * 1024, ' '), 31);
    ASSERT_LT(bomb.size(), 256 * 1024);
    ScriptedServer bombing(answer("Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size())
                                      + "\r\n",
                                  bomb));
    malloc_trim(0);
    const bool measured = !ost::test::kSanitizer && ost::test::resetPeakResident();
    const long before = peakResidentKiB();
    EXPECT_FALSE(fetch(at(bombing), 4 * 1024 * 1024).has_value());
    if (measured)
        EXPECT_LT(peakResidentKiB() - before, 24 * 1024) << "KiB held while unpacking";
}

// A page cut short is no page: a connection reset in its middle, a body shorter
// than its Content-Length, a chunked body without its last chunk. Nor is a part
// of a page (206 Partial Content) to a request that asked for no range,
// whatever range it says it holds, the whole page's too. A page whose end is
// the end of the connection is whole when the connection ends cleanly.
TEST(HttpFetch, APageCutShortIsAFailure)
{
    using End = ScriptedServer::End;
    const QByteArray half = "<table id=\"main\"><tr><td>03 , 17";
    const auto part = [](const QByteArray& body, qsizetype whole) {
        return "HTTP/1.1 206 Partial Content\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
               "Content-Range: bytes 0-"
            + QByteArray::number(body.size() - 1) + '/' + QByteArray::number(whole)
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const struct {
        const char* what;
        QByteArray answer;
        End end;
        bool whole;
    } cases[] = {
        {"reset before its length", answer("Content-Length: 500\r\n", half), End::Reset, false},
        {"closed before its length", answer("Content-Length: 500\r\n", half), End::Close, false},
        {"chunked, no last chunk", answer("Transfer-Encoding: chunked\r\n", "20\r\n" + half.left(32) + "\r\n"),
         End::Close, false},
        {"chunked, reset", answer("Transfer-Encoding: chunked\r\n", "20\r\n" + half.left(32) + "\r\n"), End::Reset,
         false},
        {"no length, reset", answer("", half), End::Reset, false},
        {"206, its first part", part(half, 500), End::Close, false},
        {"206, the whole page in its range", part(half, half.size()), End::Close, false},
        {"no length, closed", answer("", half), End::Close, true},
        {"chunked, whole", answer("Transfer-Encoding: chunked\r\n", "20\r\n" + half.left(32) + "\r\n0\r\n\r\n"),
         End::Close, true},
        {"length, whole", answer("Content-Length: " + QByteArray::number(half.size()) + "\r\n", half), End::Reset,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(c.answer, c.end);
        const auto got = fetch(at(server));
        ASSERT_EQ(got.has_value(), c.whole);
        if (c.whole)
            EXPECT_EQ(got->body, half.left(c.answer.contains("chunked") ? 32 : half.size()));
    }
}

// A packed page is whole only where its packed stream reaches its own end:
// gzip, deflate (in zlib's wrapper or bare) or brotli, one packing over
// another, that stops short in its data or before its closing checksum, or
// whose checksum does not hold, is no page, though the transfer ended cleanly
// with all its Content-Length. A packing other than those offered is no page.
TEST(HttpFetch, APackedStreamThatStopsShortIsAFailure)
{
    const QByteArray page = QByteArray(kPage).repeated(50);
    const QByteArray gzip = packed(page, 31), zlib = packed(page, 15), bare = packed(page, -15);
    const QByteArray br = ost::test::brotliPacked(page), brOverGzip = ost::test::brotliPacked(gzip);
    QByteArray badChecksum = gzip;
    badChecksum[badChecksum.size() - 5] = char(badChecksum[badChecksum.size() - 5] ^ 1); // the CRC-32's last byte
    const auto sent = [](const QByteArray& codings, const QByteArray& body) {
        return answer("Content-Encoding: " + codings + "\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\n",
                      body);
    };
    const struct {
        const char* what;
        QByteArray answer;
        bool whole;
    } cases[] = {
        {"gzip", sent("gzip", gzip), true},
        {"x-gzip", sent("X-Gzip", gzip), true},
        {"deflate", sent("deflate", zlib), true},
        {"bare deflate", sent("deflate", bare), true},
        {"brotli", sent("br", br), true},
        {"brotli over gzip", sent("gzip, br", brOverGzip), true},
        {"identity", sent("identity", page), true},
        {"gzip cut in its data", sent("gzip", gzip.left(gzip.size() / 2)), false},
        {"gzip cut in its checksum", sent("gzip", gzip.chopped(6)), false},
        {"gzip without its length at the end", sent("gzip", gzip.chopped(1)), false},
        {"gzip whose checksum does not hold", sent("gzip", badChecksum), false},
        {"deflate cut", sent("deflate", zlib.chopped(2)), false},
        {"bare deflate cut", sent("deflate", bare.left(bare.size() / 2)), false},
        {"brotli cut", sent("br", br.left(br.size() / 2)), false},
        {"brotli without its last byte", sent("br", br.chopped(1)), false},
        {"gzip cut under brotli", sent("gzip, br", ost::test::brotliPacked(gzip.chopped(4))), false},
        {"nothing for gzip", sent("gzip", ""), false},
        {"a packing not offered", sent("compress", gzip), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(c.answer);
        const auto got = fetch(at(server));
        EXPECT_EQ(got.has_value(), c.whole);
        if (c.whole && got)
            EXPECT_EQ(got->body, page);
    }
}

namespace {

// A listening socket on 127.0.0.1:port whose queue is full, so that a new
// connection to it waits unanswered as one over a dead route does; -1 where
// it cannot be made here. The sockets that fill its queue are kept in held.
int deadIpv4(quint16 port, std::vector<int>& held)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 0) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    for (int i = 0; i < 4; ++i) { // more than the queue holds
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&at), sizeof at);
        held.push_back(c);
    }
    return fd;
}

} // namespace

// Every address of the host is tried, IPv4 and IPv6 side by side: one that
// never answers (here the first, 127.0.0.1 of localhost) does not use up the
// load's time while another answers.
TEST(HttpFetch, AnAddressThatNeverAnswersDoesNotHoldTheLoad)
{
    // The IPv6 server's port may be another program's on 127.0.0.1: another port then.
    std::unique_ptr<ScriptedServer> server;
    std::vector<int> held;
    int dead = -1;
    for (int tries = 0; tries < 20 && dead < 0; ++tries) {
        server = std::make_unique<ScriptedServer>(answer("Content-Length: 4\r\n", "live"), ScriptedServer::End::Close,
                                                  ScriptedServer::Family::V6);
        if (!server->listening())
            GTEST_SKIP() << "no IPv6 loopback here";
        dead = deadIpv4(server->port(), held);
    }
    ASSERT_GE(dead, 0);
    ScriptedServer& live = *server;
    EXPECT_FALSE(fetch(QStringLiteral("http://127.0.0.1:%1/page").arg(live.port()), 1024, 500).has_value());
    const auto got = fetch(QStringLiteral("http://localhost:%1/page").arg(live.port()), 1024, 2000);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->body, "live");
    for (const int fd : held)
        ::close(fd);
    ::close(dead);
}

// The answer's Content-Type comes with the page, for its character set.
TEST(HttpFetch, TheContentTypeComesWithThePage)
{
    PageServer site({{QByteArray("/p"), kPage}});
    site.type("/p", "text/html; charset=GBK");
    const auto got = fetch(site.base() + "/p");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->contentType, "text/html; charset=GBK");
}
