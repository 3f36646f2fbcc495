// Sign-in and search over HTTPS against plain HTTP on loopback: two real
// kestro-server processes on copies of one database, one with a certificate
// made for the run. A cold sign-in opens a new link (TCP, and for HTTPS the
// handshake); a warm one reuses the kept link, as the client does within 20 s.
//
//   bench_tls [stocks] [rounds]
#include "connection.h"
#include "proxy.h"
#include "testcertificates.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestro;

namespace {

struct Figures
{
    double median = 0, p95 = 0;
};

Figures measure(int rounds, const std::function<void()> &f)
{
    std::vector<double> ms;
    f(); // the first round warms caches on both sides
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

void row(const char *what, const Figures &plain, const Figures &tls)
{
    std::printf("%-34s %9.2f %9.2f %9.2f %9.2f %7.2fx\n", what, plain.median, plain.p95, tls.median, tls.p95,
                plain.median > 0 ? tls.median / plain.median : 0.0);
}

struct Side
{
    test::TestServer *server;
    TSonucBilgisi user;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int stocks = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;

    test::TestCertificates certs;
    if (!certs.make())
        qFatal("%s", qPrintable(certs.error()));
    test::TestServer::Options o;
    o.seedStocks = stocks;
    test::TestServer plain(o);
    o.tlsCert = certs.serverCert();
    o.tlsKey = certs.serverKey();
    o.tlsCaFile = certs.caCert();
    test::TestServer tls(o);
    for (test::TestServer *s : {&plain, &tls}) {
        if (!s->start() || !s->registerMachine(QStringLiteral("BENCH-PC"), QStringLiteral("BAYI")))
            qFatal("server: %s", qPrintable(s->lastError()));
    }

    Side sides[2] = {{&plain, {}}, {&tls, {}}};
    Figures cold[2], warm[2], narrow[2], broad[2];
    qsizetype rows[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Side &side = sides[i];
        ServerConnection c;
        c.acceptEncoding.clear(); // the same bytes on both links
        const auto signIn = [&] { side.user = side.server->signIn(c, QStringLiteral("BENCH-PC"), QStringLiteral("BAYI")); };
        cold[i] = measure(rounds, [&] {
            ServerConnection::dropThreadLinks();
            signIn();
        });
        warm[i] = measure(rounds, signIn);
        const auto search = [&](const QString &text) {
            c.open();
            TServerMethods1Client proxy(c);
            rows[i] = proxy.StokAraGetirVosk(text, side.user.kopyasi()).rowCount();
            c.close();
        };
        narrow[i] = measure(rounds, [&] { search(QStringLiteral("FILTRE")); });
        const qsizetype narrowRows = rows[i];
        broad[i] = measure(std::max(5, rounds / 5), [&] { search(QStringLiteral("A")); });
        if (i == 0)
            std::printf("%d stocks; search FILTRE: %lld rows, search A: %lld rows\n\n", stocks,
                        static_cast<long long>(narrowRows), static_cast<long long>(rows[i]));
    }
    std::printf("%-34s %9s %9s %9s %9s %8s\n", "ms per operation", "http med", "http p95", "https med", "https p95",
                "ratio");
    row("sign-in, new link", cold[0], cold[1]);
    row("sign-in, kept link", warm[0], warm[1]);
    row("search FILTRE, kept link", narrow[0], narrow[1]);
    row("search A (large answer), kept link", broad[0], broad[1]);
    return 0;
}
