// Packing of answer bodies for the HTTP front: zstd or gzip, as the client
// accepts, for bodies big enough to gain from it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kestro::server {

struct PackedBody
{
    QByteArray encoding; // the Content-Encoding value; empty: the body as it was
    QByteArray body;
};

// Bodies below this size travel as they are.
inline constexpr qsizetype PackFromBytes = 1400;

// Picks zstd when `acceptEncoding` (the request's Accept-Encoding) names it,
// else gzip, else nothing.
PackedBody packBody(QByteArray body, QByteArrayView acceptEncoding);

} // namespace kestro::server
