#pragma once
// One GET of a page over HTTP/1.1, plain or over TLS, on a socket of its own
// on the calling thread: the results page loader (DrawPageLoad.cpp) asks
// through it. Every step waits at most until one deadline, the name's look-up,
// the connection, the TLS handshake, the request, the status line and headers
// and the body alike, and waits in slices of a few tens of milliseconds,
// asking between them whether to stop: a load is broken off at once. It needs
// no event loop, so it ends even while the application object is being
// destroyed (when the toolkit delivers no more events). Nothing of an answer is
// read beyond its bounds: kMaxHeadBytes of status line and headers, and the
// body's own bound.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QUrl>
#include <functional>
#include <optional>

namespace ost {

// Whether a load is to stop now; asked between the waits.
using StopAsked = std::function<bool()>;

// One answer of a server.
struct HttpAnswer {
    int status = 0;
    QByteArray location;    // the Location header, as sent
    QByteArray contentType; // the Content-Type header
    QByteArray body;        // read for a success (2xx) only
};

// The most that an answer's status line and headers may take together.
constexpr qint64 kMaxHeadBytes = 64 * 1024;

// Asks once for an http or https address, following no redirect, for the body
// as it is (no compression) and the connection closed after it. Nothing when
// the answer is not whole before the deadline or a stop was asked, when it
// fails (no connection, a certificate that does not hold, not HTTP), or when
// its head is longer than kMaxHeadBytes or its body longer than maxBody or
// sent encoded.
std::optional<HttpAnswer> httpGet(const QUrl& url, const QDeadlineTimer& deadline, qint64 maxBody,
                                  const StopAsked& stop = {});

} // namespace ost
