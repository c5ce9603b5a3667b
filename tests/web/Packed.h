#pragma once
// Bytes packed as a server packs a page it sends compressed: gzip (window
// bits 31), zlib's deflate (15) or bare deflate (-15), and brotli, for the
// tests of compressed pages.

#include <QByteArray>
#include <brotli/encode.h>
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

// Packed as a server packs a page that it sends as it makes it: the first
// `flushed` bytes of data flushed out (Z_SYNC_FLUSH) before the rest, so that
// the packed stream's first *flushedAt bytes unpack to exactly them.
inline QByteArray packedFlushed(const QByteArray& data, qsizetype flushed, qsizetype* flushedAt, int windowBits = 31)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    z.avail_in = uInt(flushed);
    deflate(&z, Z_SYNC_FLUSH);
    *flushedAt = qsizetype(z.total_out);
    z.avail_in = uInt(data.size() - flushed);
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

inline QByteArray brotliPacked(const QByteArray& data)
{
    std::size_t size = BrotliEncoderMaxCompressedSize(std::size_t(data.size()));
    QByteArray out(qsizetype(size), '\0');
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, std::size_t(data.size()),
                          reinterpret_cast<const std::uint8_t*>(data.constData()), &size,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(qsizetype(size));
    return out;
}

} // namespace ost::test
