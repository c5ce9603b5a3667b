#pragma once
// Bytes packed as a server packs a page it sends compressed: gzip (window
// bits 31) or zlib's deflate (15), for the tests of compressed pages.

#include <QByteArray>
#include <zlib.h>

namespace ost::test {

inline QByteArray packed(const QByteArray& data, int windowBits = 31)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace ost::test
