/*
 * Packs an answer body for the HTTP front. packBody first checks the body's size and the
 * Accept-Encoding header, using accepts to read the header. It then tries zstd, then gzip, and
 * otherwise returns the body unchanged. Both packers work at level 1 and return an empty array on
 * failure, which packBody reads as the cue to try the next coding.
 */
#include "compress.h"

#include <QList>

#include <zlib.h>
#include <zstd.h>

namespace kestro::server {

namespace {

// Whether `coding` is listed with a non-zero quality.
bool accepts(QByteArrayView header, QByteArrayView coding)
{
    const QList<QByteArray> items = header.toByteArray().split(',');
    for (const QByteArray &raw : items) {
        const QByteArray item = raw.trimmed();
        const qsizetype semi = item.indexOf(';');
        const QByteArray name = (semi < 0 ? item : item.left(semi)).trimmed();
        // Names are compared without regard to case, and surrounding spaces are ignored. For
        // example, " GZIP ;q=0.5" matches "gzip".
        if (name.compare(coding, Qt::CaseInsensitive) != 0)
            continue;
        // A coding listed without parameters counts as accepted.
        if (semi < 0)
            return true;
        const QByteArray param = item.mid(semi + 1).trimmed().toLower();
        // Only the text after the first ';' is looked at. A parameter other than q= leaves the
        // coding accepted.
        if (!param.startsWith("q="))
            return true;
        bool ok = false;
        const double q = param.mid(2).toDouble(&ok);
        // A quality of zero, or one that does not parse, refuses the coding. For example,
        // "gzip;q=0, zstd" accepts zstd but refuses gzip.
        return ok && q > 0;
    }
    return false;
}

// Level 1: table answers repeat themselves so much that higher levels gain
// little and cost several times the time.
QByteArray zstdPack(const QByteArray &in)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(in.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress(out.data(), size_t(out.size()), in.constData(), size_t(in.size()), 1);
    if (ZSTD_isError(n))
        return {};
    out.truncate(qsizetype(n));
    return out;
}

QByteArray gzipPack(const QByteArray &in)
{
    z_stream z{};
    // Window bits of 15 + 16 make deflate write a gzip header and trailer instead of a raw zlib
    // stream.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The output buffer is sized for the whole result up front, so a single deflate call with
    // Z_FINISH can end the stream. Any other outcome is treated as failure.
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype n = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        return {};
    out.truncate(n);
    return out;
}

} // namespace

PackedBody packBody(QByteArray body, QByteArrayView acceptEncoding)
{
    // The upper bound keeps the size inside the uInt counts that gzipPack hands to zlib.
    if (body.size() < PackFromBytes || acceptEncoding.isEmpty() || body.size() > qsizetype(UINT32_MAX / 2))
        return {{}, std::move(body)};
    if (accepts(acceptEncoding, "zstd")) {
        QByteArray packed = zstdPack(body);
        if (!packed.isEmpty())
            return {"zstd", std::move(packed)};
    }
    if (accepts(acceptEncoding, "gzip")) {
        QByteArray packed = gzipPack(body);
        if (!packed.isEmpty())
            return {"gzip", std::move(packed)};
    }
    return {{}, std::move(body)};
}

} // namespace kestro::server
