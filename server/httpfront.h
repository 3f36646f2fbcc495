// The HTTP front: routes method calls and web pages on one port.
//
// Event-driven (libmicrohttpd on epoll): a few event threads hold every open
// connection, idle, slow or busy, and only a complete request reaches a
// worker; a connection that takes longer than `requestTimeoutSecs` to deliver
// its next complete request (idle keep-alive, slow headers, a stalled body) is
// closed. Plain HTTP, or HTTPS when a certificate and key are given.
#pragma once

#include "core.h"

#include <QString>

namespace kestro::server {

struct ListenOptions
{
    QString address = QStringLiteral("127.0.0.1");
    int port = 9090;
    int threads = 8;      // workers running method calls and pages
    int eventThreads = 2; // threads watching the connections
    int requestTimeoutSecs = 30;
    int maxConnections = 20000;
    size_t maxBody = 4 * 1024 * 1024;
    QString tlsCert; // PEM files; both empty: plain HTTP
    QString tlsKey;
};

// Serves until the process ends; answers a non-zero exit code when it cannot listen.
int serveHttp(const ListenOptions &opt, const Methods &methods, const Settings &settings);

} // namespace kestro::server
