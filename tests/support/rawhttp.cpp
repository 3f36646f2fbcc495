/*
 * Speaks HTTP/1.1 by hand over a QTcpSocket, so tests send exactly the bytes they choose and see
 * the status, headers and body as they arrived. rawRequest does one exchange and parses it, and
 * rawCall shapes a method call and passes it to rawRequest.
 */
#include "rawhttp.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QUrl>

namespace kestro::test {

QByteArray RawAnswer::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

RawAnswer rawRequest(const QString &host, int port, const QByteArray &method, const QByteArray &path,
                     const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body, int timeoutMs)
{
    RawAnswer a;
    QTcpSocket s;
    s.connectToHost(host, quint16(port));
    if (!s.waitForConnected(timeoutMs))
        return a;
    // Connection: close makes the server end the link after its answer, which is what ends the
    // read loop below.
    QByteArray req = method + ' ' + path + " HTTP/1.1\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n";
    for (const auto &h : headers)
        req += h.first + ": " + h.second + "\r\n";
    if (method == "POST")
        req += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    req += "\r\n" + body;
    s.write(req);
    QByteArray in;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The wait is at least 1 ms, since -1 would mean waiting without a time limit.
        if (s.bytesAvailable() || s.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            in += s.readAll();
        if (s.state() != QAbstractSocket::ConnectedState) {
            in += s.readAll();
            break;
        }
    }
    const int end = in.indexOf("\r\n\r\n");
    // Status stays 0 when the connect failed, nothing came, or the headers never ended.
    if (end < 0)
        return a;
    const QList<QByteArray> lines = in.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    a.status = first.value(1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            a.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // The body is the raw rest, neither cut to Content-Length nor de-chunked.
    a.body = in.mid(end + 4);
    return a;
}

RawAnswer rawCall(const QString &host, int port, const QString &method, const QByteArray &parameters,
                  const QByteArray &token, const QByteArray &idempotencyKey)
{
    QList<QPair<QByteArray, QByteArray>> h = {{"Content-Type", "application/json; charset=utf-8"}};
    if (!token.isEmpty())
        h.append({"Authorization", "Bearer " + token});
    if (!idempotencyKey.isEmpty())
        h.append({"Idempotency-Key", idempotencyKey});
    // E.g. method KargoVer with parameters 5,"A" posts {"_parameters":[5,"A"]} to
    // .../TServerMethods1/%22KargoVer%22.
    return rawRequest(host, port, "POST",
                      "/datasnap/rest/TServerMethods1/%22" + QUrl::toPercentEncoding(method) + "%22", h,
                      "{\"_parameters\":[" + parameters + "]}");
}

} // namespace kestro::test
