// Each coding unpacked whole into a buffer that grows a step at a time, up to
// one byte past the bound (which tells that the bound is passed).

#include "web/ContentCoding.h"

#include <QList>
#include <algorithm>
#include <brotli/decode.h>
#include <climits>
#include <cstdint>
#include <memory>
#include <zlib.h>

namespace ost {

namespace {

constexpr qint64 kGrowth = 256 * 1024; // the unpacked body grows by this much at a time

// What one call of a decoder came to.
enum class Step { Going, Ended, Failed };

// Runs a decoder, which writes into the room it is given and leaves in room
// what it did not fill, until its stream ends; nothing when it fails or its
// output passes maxBytes.
template <typename Decode>
std::optional<QByteArray> drained(qint64 maxBytes, Decode decode)
{
    QByteArray out;
    for (;;) {
        const qsizetype had = out.size();
        const qint64 room = std::min(kGrowth, maxBytes + 1 - had);
        if (room <= 0)
            return std::nullopt;
        out.resize(had + qsizetype(room));
        std::size_t left = std::size_t(room);
        const Step step = decode(reinterpret_cast<std::uint8_t*>(out.data() + had), left);
        out.resize(had + qsizetype(room) - qsizetype(left));
        if (step == Step::Failed)
            return std::nullopt;
        if (step == Step::Ended)
            return out.size() > maxBytes ? std::nullopt : std::optional<QByteArray>(std::move(out));
    }
}

// A deflate stream as inflate reads it: windowBits 15 for zlib's wrapper, -15
// for none, 15 + 32 for gzip's or zlib's, whichever it begins with. inflate
// ends with Z_STREAM_END only past the stream's last block and its checksum;
// with room to write and nothing left to read it says Z_BUF_ERROR: the stream
// stops short.
std::optional<QByteArray> inflated(const QByteArray& in, int windowBits, qint64 maxBytes)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return std::nullopt;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&z, &inflateEnd);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    return drained(maxBytes, [&z](std::uint8_t* to, std::size_t& room) {
        z.next_out = to;
        z.avail_out = uInt(room);
        const int r = inflate(&z, Z_NO_FLUSH);
        room = z.avail_out;
        return r == Z_STREAM_END ? Step::Ended : r == Z_OK ? Step::Going : Step::Failed;
    });
}

// Whether a deflate body begins with zlib's two-byte header (RFC 1950): deflate
// packing, and a check that makes the pair a multiple of 31. Some servers send
// the deflate stream bare, as browsers read it too.
bool hasZlibHeader(const QByteArray& in)
{
    if (in.size() < 2)
        return false;
    const unsigned cmf = std::uint8_t(in[0]), flg = std::uint8_t(in[1]);
    return (cmf & 0x0f) == 8 && (cmf * 256 + flg) % 31 == 0;
}

// A brotli stream as BrotliDecoderDecompressStream reads it: it says
// BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT when the input stops before the
// stream's last block.
std::optional<QByteArray> unbrotlied(const QByteArray& in, qint64 maxBytes)
{
    const std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state)
        return std::nullopt;
    std::size_t inLeft = std::size_t(in.size());
    const auto* next = reinterpret_cast<const std::uint8_t*>(in.constData());
    return drained(maxBytes, [&](std::uint8_t* to, std::size_t& room) {
        switch (BrotliDecoderDecompressStream(state.get(), &inLeft, &next, &room, &to, nullptr)) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            return Step::Ended;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            return Step::Going;
        default:
            return Step::Failed;
        }
    });
}

} // namespace

std::optional<QByteArray> unpackBody(const QByteArray& body, const QByteArray& contentEncoding, qint64 maxBytes)
{
    QByteArray out = body;
    const QList<QByteArray> codings = contentEncoding.split(',');
    for (auto c = codings.crbegin(); c != codings.crend(); ++c) {
        const QByteArray coding = c->trimmed().toLower();
        if (coding.isEmpty() || coding == "identity")
            continue;
        if (out.size() > qsizetype(UINT_MAX)) // more than inflate reads at once; never a page
            return std::nullopt;
        std::optional<QByteArray> next;
        if (coding == "gzip" || coding == "x-gzip")
            next = inflated(out, 15 + 32, maxBytes);
        else if (coding == "deflate")
            next = inflated(out, hasZlibHeader(out) ? 15 : -15, maxBytes);
        else if (coding == "br")
            next = unbrotlied(out, maxBytes);
        if (!next)
            return std::nullopt;
        out = std::move(*next);
    }
    if (out.size() > maxBytes)
        return std::nullopt;
    return out;
}

} // namespace ost
