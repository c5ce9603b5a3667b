#pragma once
// One page fetched over http or https with libcurl, as a browser fetches it:
// redirects followed to any host over http or https, the proxy that the
// environment names (http_proxy, https_proxy, all_proxy, no_proxy, as libcurl
// reads them), compressed answers unpacked (web/ContentCoding.h), every
// address of a host tried (IPv6 and IPv4 side by side), the site's
// certificate verified against the system's store (or SSL_CERT_FILE /
// SSL_CERT_DIR when they are set, as OpenSSL reads them). One deadline covers
// the whole load, the look-up included; a stop asked ends it within a few tens
// of milliseconds. Nothing is kept beyond its bounds: kMaxHeadBytes of one
// answer's status line and headers, and the request's bound on the body, as
// sent and as unpacked. A body cut short (a connection reset, fewer bytes than
// its Content-Length, a chunked body without its last chunk, a packed stream
// that stops before its end) or a part of a page (206 Partial Content) is a
// failure, never taken for a whole page. A body cut where HTTP cannot tell (a
// connection closed cleanly where the body has no length, a length that
// counts only what was sent) arrives as sent: whoever reads the page checks
// that what it reads is whole. The results page loader
// (settlement/DrawPageLoad.cpp) asks through it; it knows nothing of the
// ledger.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace ost {

// Whether a load is to stop now; asked every few tens of milliseconds.
using StopAsked = std::function<bool()>;

// The most that one answer's status line and headers may take together.
constexpr qint64 kMaxHeadBytes = 64 * 1024;

struct WebRequest {
    QString url;          // http or https
    int timeoutMs = 5000; // the whole load, look-ups, redirects and bodies included
    qint64 maxBytes = 0;  // the most of the body kept, as sent and as unpacked
    int maxRedirects = 5; // followed, to http or https only
    StopAsked stop;       // may be empty
};

// A page as its server sent it.
struct WebPage {
    QByteArray body;        // unpacked
    QByteArray contentType; // the Content-Type of the last answer, as sent
};

// Loads the address. Nothing on any failure: not http or https, no answer in
// time or a stop asked, a certificate that does not hold, a status other than
// a success (2xx) once the redirects are followed, or 206 Partial Content (a
// part of the page: the request asks for no range), a redirect too many or to
// another scheme, a head or body larger than its bound, a body cut short, a
// packing other than gzip, deflate and br.
std::optional<WebPage> httpFetch(const WebRequest& request);

} // namespace ost
