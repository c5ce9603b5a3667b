#pragma once
// A page's body as its server packed it, unpacked from the content codings
// its Content-Encoding names (gzip or x-gzip, deflate, br; identity packs
// nothing), the last one applied unpacked first, as a browser unpacks it:
// gzip and deflate with zlib's inflate, br with the brotli decoder. A packed
// stream must reach its own end (gzip's and zlib's with their checksums): one
// that stops short is no body, however cleanly the transfer around it ended,
// since the page it unpacks to stops wherever the stream did. The page fetch
// (web/HttpFetch.cpp) unpacks through it; it knows nothing of the ledger.

#include <QByteArray>
#include <optional>

namespace ost {

// The codings a request offers in its Accept-Encoding: those unpackBody unpacks.
constexpr char kAcceptedCodings[] = "gzip, deflate, br";

// The body unpacked; nothing when a coding is not one of kAcceptedCodings, a
// packed stream is damaged or does not reach its end, or the body as unpacked
// would be larger than maxBytes. Bytes after the end of a packed stream are
// not read.
std::optional<QByteArray> unpackBody(const QByteArray& body, const QByteArray& contentEncoding, qint64 maxBytes);

} // namespace ost
