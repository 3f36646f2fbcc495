// One HTTP/1.1 request written by hand over a fresh loopback connection, for
// what the client would never send (chosen headers, repeated idempotency keys,
// malformed bodies). Blocking, with a time-out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kestro::test {

struct RawAnswer
{
    int status = 0; // 0: no answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray &name) const;
};

RawAnswer rawRequest(const QString &host, int port, const QByteArray &method, const QByteArray &path,
                     const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body, int timeoutMs = 10000);

// POST of a method call: body {"_parameters":[...]} given as its inner text.
RawAnswer rawCall(const QString &host, int port, const QString &method, const QByteArray &parameters,
                  const QByteArray &token = {}, const QByteArray &idempotencyKey = {});

} // namespace kestro::test
